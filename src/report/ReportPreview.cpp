/*
 * Shows a laid-out report in a window of its own and sends it to a PDF, a spreadsheet or the
 * printer. Opening lays out the data if needed, finds or makes the window registered under the
 * lower-cased definition name, and hands it the document. Paging, zooming and resizing all end in
 * showPage, which passes the page and zoom to the PageView for painting. The outputs work from the
 * same stored document, and a successful one passes through made. Closing takes the window off the
 * register before its close step runs, so that step can open the same report again.
 */
#include "report/ReportPreview.h"

#include "data/Seam.h"
#include "data/Twips.h"
#include "report/ReportLayout.h"
#include "report/ReportPrinter.h"
#include "report/SpreadsheetWriter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLibrary>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWindow>

namespace Report {

// Paints one page of the preview's document at its zoom.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) {
        setObjectName("PageView");
        // Qt does not clear the background for this widget, so paintEvent has to cover the whole
        // rectangle itself, even without a document.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Keeps a borrowed pointer: the preview passes its own m_document, whose address stays the
    // same when a new document is moved into it. At zoom 1.0 a pixel is 15 twips (1440 / 96), so a
    // page 12240 twips wide gives 816 pixels plus the two gaps of 12, 840 in all.
    void show(const Document* document, int page, double zoom) {
        m_document = document;
        m_page = page;
        m_zoom = zoom;
        const QSize paper = document ? document->pageSize : QSize(LetterWidth, LetterHeight);
        setFixedSize(int(paper.width() * zoom / 15.0) + 2 * Gap,
                     int(paper.height() * zoom / 15.0) + 2 * Gap);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        if (!m_document)
            return;
        const QRectF paper(Gap, Gap, width() - 2 * Gap, height() - 2 * Gap);
        painter.fillRect(paper, Qt::white);
        // Moving before scaling keeps the gap at 12 pixels whatever the zoom; after both steps
        // paintPage can draw in twips.
        painter.translate(Gap, Gap);
        painter.scale(m_zoom / 15.0, m_zoom / 15.0);
        paintPage(painter, *m_document, m_page);
    }

private:
    static constexpr int Gap = 12;
    const Document* m_document = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
};

} // namespace Report

namespace {

// When this is unset, printReport leaves the request's chooser empty and the printing module opens
// its own print dialog.
Seam<bool(QWidget* parent, QPrinter& printer)> printerChooser("ReportPreview::printerChooser");
Seam<QString()> printModuleFolder("ReportPreview::printModuleFolder");

// State shared by all previews. A screen size of 0 means none was given, and open then measures
// the primary screen.
struct PreviewSeams {
    int screenWidth = 0;
    int screenHeight = 0;
    ReportPreview::SaveDialog saveDialog;
    ReportPreview::ErrorReporter errorReporter;
};

PreviewSeams& seams() {
    static PreviewSeams s;
    return s;
}

// Open previews by lower-cased definition name. The QPointer turns null when its window is
// deleted, so a leftover entry reads as "not open" rather than dangling.
QHash<QString, QPointer<ReportPreview>>& openPreviews() {
    static QHash<QString, QPointer<ReportPreview>> previews;
    return previews;
}

// The zoom box is filled from this array in order, so an item's index is also the index here. The
// page width entry must stay first, because setZoom searches from index 1.
const double ZoomSteps[] = {0.0, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0}; // 0: the page's width
constexpr int DefaultZoomIndex = 0;

QString chooseSave(QWidget* parent, const QString& caption, const QString& suggested,
                   const QString& filter, QString* selectedFilter) {
    if (seams().saveDialog)
        return seams().saveDialog(parent, caption, suggested, filter, selectedFilter);
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter, selectedFilter);
}

QString chooseFile(QWidget* parent, const QString& suggested) {
    return chooseSave(parent, "Save as PDF", suggested, "PDF files (*.pdf)", nullptr);
}

// The dialog offers both spreadsheet kinds and gives a name typed without an ending the one
// of the kind chosen.
QString chooseSpreadsheet(QWidget* parent, const QString& suggested) {
    const QString xlsx = "Excel workbooks (*.xlsx)";
    const QString csv = "CSV files (*.csv)";
    // Starts as the workbook filter, so a dialog that leaves it untouched still gives ".xlsx". A
    // name "Herd" typed under the CSV filter becomes "Herd.csv".
    QString chosen = xlsx;
    QString path = chooseSave(parent, "Save as Spreadsheet", suggested, xlsx + ";;" + csv, &chosen);
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += chosen == csv ? ".csv" : ".xlsx";
    return path;
}

// The printing module beside the program, loaded on first use and kept loaded; not ok with
// the loader's reason.
Db::ReadOf<ReportPrinter::Print> printerModule() {
    const QString folder =
        printModuleFolder ? printModuleFolder() : QCoreApplication::applicationDirPath();
    // Destroying a QLibrary does not unload the module, so the function pointer returned below
    // stays valid after this local is gone.
    QLibrary module(QDir(folder).filePath(ReportPrinter::ModuleFile));
    // resolve loads the module if needed and gives null both when loading fails and when the entry
    // point is absent. The compiler cannot check the cast: the exported function must keep exactly
    // the signature of ReportPrinter::Print.
    const auto print =
        reinterpret_cast<ReportPrinter::Print>(module.resolve(ReportPrinter::EntryPoint));
    if (!print)
        return {nullptr, Db::failure(QString("The printing module %1 could not be loaded.\n%2")
                                         .arg(QDir::toNativeSeparators(module.fileName()),
                                              module.errorString()))};
    return {print, Db::success()};
}

void tellError(QWidget* parent, const QString& text) {
    if (seams().errorReporter)
        seams().errorReporter(parent, text);
    else
        qWarning("%s", qPrintable(text));
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Outside a dialog a push button does not react to Enter by default; this lets Enter press the
    // focused one.
    b->setAutoDefault(true);
    // The bar must fit the narrowest preview (an 800 pixel screen): a button may shrink
    // from the style's width to its caption's.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(caption) + 16);
    // The arrow captions share one width, measured from ">|", so the four page buttons line up.
    // The fixed width replaces the minimum set above.
    if (caption.size() <= 2)
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(">|") + 20);
    return b;
}

} // namespace

void ReportPreview::setScreenSize(int widthTwips, int heightTwips) {
    seams().screenWidth = widthTwips;
    seams().screenHeight = heightTwips;
}

// Works in twips and converts at the end: a screen of 15360 by 11520 gives a window of 15260 by
// 10920 twips. A screen smaller than the margins gives 0, not a negative size.
QRect ReportPreview::geometryFor(int screenWidthTwips, int screenHeightTwips) {
    return QRect(Twips::toPixels(50), Twips::toPixels(50),
                 Twips::toPixels(qMax(0, screenWidthTwips - 100)),
                 Twips::toPixels(qMax(0, screenHeightTwips - 600)));
}

void ReportPreview::setSaveDialog(SaveDialog dialog) {
    seams().saveDialog = std::move(dialog);
}

void ReportPreview::setPrinterChooser(PrinterChooser chooser) {
    printerChooser.set(std::move(chooser));
}

void ReportPreview::setPrintModuleFolder(std::function<QString()> folder) {
    printModuleFolder.set(std::move(folder));
}

void ReportPreview::reportError(QWidget* parent, const QString& text) {
    tellError(parent, text);
}

void ReportPreview::setErrorReporter(ErrorReporter reporter) {
    seams().errorReporter = std::move(reporter);
}

ReportPreview* ReportPreview::find(const QString& definitionName) {
    return openPreviews().value(definitionName.toLower()).data();
}

// The layout is computed as an argument, so if it throws, the other overload has not started and
// an open preview keeps its document.
ReportPreview* ReportPreview::open(const Report::Definition& definition, const Report::Data& data,
                                   QWidget* owner, CloseStep closeStep) {
    return open(Report::layout(definition, data), owner, std::move(closeStep));
}

ReportPreview* ReportPreview::open(Report::Document document, QWidget* owner, CloseStep closeStep) {
    // The name is read here and in find before the document is moved away further down.
    const QString key = document.name.toLower();
    ReportPreview* preview = find(document.name);
    if (!preview) {
        // Has no parent and is not deleted here: the window deletes itself when closed.
        preview = new ReportPreview;
        openPreviews().insert(key, preview);
        int w = seams().screenWidth, h = seams().screenHeight;
        if (w <= 0 || h <= 0) {
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            w = Twips::fromPixels(screen.width());
            h = Twips::fromPixels(screen.height());
        }
        const QRect g = geometryFor(w, h);
        preview->move(g.topLeft());
        preview->resize(g.size());
    }
    // The earlier request's close step belongs to rows the new request has just reopened.
    preview->m_closeStep = std::move(closeStep);
    // The made step belonged to the replaced document; the caller sets a new one on the returned
    // preview.
    preview->m_madeStep = nullptr;
    // A new window is not yet shown, so a page width zoom worked out here may be provisional; the
    // viewport's resize event brings it up to date through eventFilter.
    preview->setDocument(std::move(document));
    preview->setOwner(owner);
    // A minimised preview would take the new sheet out of sight.
    preview->setWindowState(preview->windowState() & ~Qt::WindowMinimized);
    preview->QWidget::show();
    preview->raise();
    preview->activateWindow();
    return preview;
}

ReportPreview::ReportPreview() : QWidget(nullptr, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    // An open preview does not count as a window that keeps the program running once the others
    // have closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName("ReportPreview");

    m_first = button(this, "CmdFirstPage", "|<");
    m_previous = button(this, "CmdPreviousPage", "<");
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName("LblPage");
    m_next = button(this, "CmdNextPage", ">");
    m_last = button(this, "CmdLastPage", ">|");
    m_first->setAccessibleName("First Page");
    m_previous->setAccessibleName("Previous Page");
    m_next->setAccessibleName("Next Page");
    m_last->setAccessibleName("Last Page");

    auto* zoomLabel = new QLabel("Zoom", this);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName("CbZoom");
    zoomLabel->setBuddy(m_zoom);
    for (double z : ZoomSteps)
        m_zoom->addItem(z == 0.0 ? QString("Page Width") : QString("%1%").arg(int(z * 100)));
    m_zoom->setCurrentIndex(DefaultZoomIndex);

    QPushButton* print = button(this, "CmdPrint", "Print");
    QPushButton* save = button(this, "CmdSavePdf", "Save as PDF");
    m_saveSpreadsheet = button(this, "CmdSaveSpreadsheet", "Save as Spreadsheet...");
    QPushButton* close = button(this, "CmdClose", "Close");

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_first);
    bar->addWidget(m_previous);
    bar->addWidget(m_pageLabel);
    bar->addWidget(m_next);
    bar->addWidget(m_last);
    bar->addSpacing(16);
    bar->addWidget(zoomLabel);
    bar->addWidget(m_zoom);
    bar->addStretch();
    bar->addWidget(print);
    bar->addWidget(save);
    bar->addWidget(m_saveSpreadsheet);
    bar->addWidget(close);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName("PageArea");
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new Report::PageView(m_scroll);
    m_scroll->setWidget(m_view);
    // The resize events that matter arrive at the viewport, not at the scroll area, so the filter
    // is installed there.
    m_scroll->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QPushButton::clicked, this, [this] { showPage(0); });
    // No range check is needed in these handlers, because showPage clamps the index.
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { showPage(m_document.pageCount() - 1); });
    // activated fires for a user's choice but not for setCurrentIndex, which is why setZoom calls
    // zoomChosen itself.
    connect(m_zoom, &QComboBox::activated, this, &ReportPreview::zoomChosen);
    connect(print, &QPushButton::clicked, this, [this] { printReport(); });
    connect(save, &QPushButton::clicked, this, [this] { saveAsPdf(); });
    connect(m_saveSpreadsheet, &QPushButton::clicked, this, [this] { saveAsSpreadsheet(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Previews have no parent: at the program's end they close, so their close steps run.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QWidget::close);
}

// Covers a preview deleted without a close event. After closeEvent both calls find nothing left to
// do.
ReportPreview::~ReportPreview() {
    unregister();
    runCloseStep();
}

// A closed preview waits for its deletion; the next request must get a new one.
void ReportPreview::unregister() {
    auto& previews = openPreviews();
    // Matches by pointer instead of by name and drops null entries along the way. erase returns
    // the next position, so the iterator advances only when nothing was removed.
    for (auto it = previews.begin(); it != previews.end();) {
        if (it.value().isNull() || it.value() == this)
            it = previews.erase(it);
        else
            ++it;
    }
}

// The page goes back to the first before zoomChosen shows it. The zoom choice is kept from the
// previous document.
void ReportPreview::setDocument(Report::Document document) {
    m_document = std::move(document);
    setWindowTitle(m_document.caption);
    m_saveSpreadsheet->setVisible(m_document.table.has_value());
    m_page = 0;
    zoomChosen(m_zoom->currentIndex());
}

void ReportPreview::setOwner(QWidget* owner) {
    // Without this, the destruction of an earlier owner would clear the new one. Disconnecting the
    // empty connection of a first call does nothing.
    disconnect(m_ownerWatch);
    m_owner = owner;
    QWidget* top = owner ? owner->window() : nullptr;
    winId(); // the platform window exists from here on, so it can be kept above another
    // Calling winId on the owner's top-level window creates its platform window, so windowHandle
    // has something to return. Without an owner the link is cleared.
    if (QWindow* self = windowHandle())
        self->setTransientParent(top && top->winId() ? top->windowHandle() : nullptr);
    if (owner)
        // Reports stay open beside the window that asked for them.
        m_ownerWatch = connect(owner, &QObject::destroyed, this, [this] {
            m_owner = nullptr;
            if (QWindow* self = windowHandle())
                self->setTransientParent(nullptr);
        });
}

// For page width the 24 pixels are PageView's two gaps. A viewport 1044 wide leaves 1020, and a
// page of 12240 twips gives 1020 * 15 / 12240 = 1.25. The inner qMax prevents division by zero
// when the page has no width, and the outer one keeps the zoom at 0.1 or more in a tiny window.
double ReportPreview::zoom() const {
    const double z = ZoomSteps[qBound(0, m_zoom->currentIndex(), int(std::size(ZoomSteps)) - 1)];
    if (z > 0)
        return z;
    const int room = m_scroll->viewport()->width() - 24;
    return qMax(0.1, room * 15.0 / qMax(1, m_document.pageSize.width()));
}

// Picks the nearest fixed step: 1.1 gives 1.0, and 5.0 gives 2.0. A tie keeps the smaller step, so
// 1.75 gives 1.5. Page width cannot be chosen here.
void ReportPreview::setZoom(double zoom) {
    int best = 1;
    for (int i = 1; i < int(std::size(ZoomSteps)); ++i)
        if (qAbs(ZoomSteps[i] - zoom) < qAbs(ZoomSteps[best] - zoom))
            best = i;
    m_zoom->setCurrentIndex(best);
    zoomChosen(best);
}

// The index is ignored because zoom() reads the box itself, so the box must hold the new choice
// before this runs.
void ReportPreview::zoomChosen(int) {
    showPage(m_page);
}

// Clamps to the existing pages. The inner qMax keeps the upper bound at 0 for a document without
// pages, as qBound needs its bounds in order.
void ReportPreview::showPage(int pageIndex) {
    m_page = qBound(0, pageIndex, qMax(0, m_document.pageCount() - 1));
    m_view->show(&m_document, m_page, zoom());
    updatePageControls();
}

void ReportPreview::updatePageControls() {
    const int pages = m_document.pageCount();
    m_pageLabel->setText(QString("Page %1 of %2").arg(m_page + 1).arg(pages));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    // On page index 2 of 3, 2 + 1 < 3 is false, so Next and Last are disabled while First and
    // Previous stay enabled.
    m_next->setEnabled(m_page + 1 < pages);
    m_last->setEnabled(m_page + 1 < pages);
}

// Takes the title, then the caption, then the definition name; text made up of spaces counts as
// missing.
QString ReportPreview::suggestedName() const {
    for (const QString& title : {m_document.title, m_document.caption})
        if (!title.trimmed().isEmpty())
            return Report::fileNameFor(title);
    return Report::fileNameFor(m_document.name);
}

bool ReportPreview::saveAsPdf() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the platform reports no documents folder.
    if (folder.isEmpty())
        folder = QDir::homePath();
    QString path = chooseFile(this, QDir(folder).filePath(suggestedName() + ".pdf"));
    if (path.isEmpty())
        return false;
    // A name typed without its ending still gives a file that opens as a PDF.
    if (QFileInfo(path).suffix().isEmpty())
        path += ".pdf";
    return saveAsPdf(path);
}

// The made step runs only after the whole file was written; a failure is told here, so callers
// need not report it again.
bool ReportPreview::saveAsPdf(const QString& path) {
    const Db::Result written = Report::writePdf(m_document, path);
    if (written.ok)
        return made(Report::Output::Pdf);
    tellError(this, Db::failureText("report", "saved as " + QDir::toNativeSeparators(path),
                                    written.message()));
    return false;
}

bool ReportPreview::saveAsSpreadsheet() {
    // The button is hidden for such sheets, but this method is public and can be called without
    // it.
    if (!m_document.table)
        return false;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QString path = chooseSpreadsheet(this, QDir(folder).filePath(suggestedName() + ".xlsx"));
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += ".xlsx";
    return saveAsSpreadsheet(path);
}

bool ReportPreview::saveAsSpreadsheet(const QString& path) {
    // A missing table becomes an ordinary failure, so it is told in the same way as a write error.
    const Db::Result written = m_document.table ? SpreadsheetWriter::write(*m_document.table, path)
                                                : Db::failure("This sheet has no table to save.");
    if (written.ok)
        return made(QFileInfo(path).suffix().compare("csv", Qt::CaseInsensitive) == 0
                        ? Report::Output::Csv
                        : Report::Output::Xlsx);
    tellError(this, Db::failureText("report", "saved as " + QDir::toNativeSeparators(path),
                                    written.message()));
    return false;
}

bool ReportPreview::printReport() {
    const Db::ReadOf<ReportPrinter::Print> module = printerModule();
    const ReportPrinter::Print print = module.value;
    const QString why = module.ok() ? QString() : module.message();
    // Starting as Failed sends a module that did not load down the same error path as a failed
    // print, with the loader's reason added. Cancelling returns false without a message.
    ReportPrinter::Printed printed = ReportPrinter::Printed::Failed;
    if (print) {
        ReportPrinter::Request request;
        request.parent = this;
        request.documentName = m_document.caption;
        request.orientation = Report::pageOrientation(m_document);
        if (printerChooser)
            request.chooser = [](QWidget* parent, QPrinter& printer) {
                return printerChooser(parent, printer);
            };
        // The module calls this back during print, passing the printer and its resolution, so the
        // pages are painted from this preview's document while it still exists.
        request.paint = [this](QPagedPaintDevice& device, double dpi) {
            return Report::print(m_document, device, dpi);
        };
        printed = print(request);
    }
    if (printed == ReportPrinter::Printed::Done)
        return made(Report::Output::Print);
    if (printed == ReportPrinter::Printed::Failed)
        tellError(this, why.isEmpty() ? QString("The report could not be printed.")
                                      : "The report could not be printed.\n" + why);
    return false;
}

// "Page Width" follows the visible area whenever it changes size.
bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize &&
        ZoomSteps[m_zoom->currentIndex()] == 0.0)
        showPage(m_page);
    // The event is passed on, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// The order matters: once unregistered, this window is no longer found by open, so a close step
// asking for the same report gets a new one.
void ReportPreview::closeEvent(QCloseEvent* event) {
    event->accept();
    unregister();
    runCloseStep();
}

void ReportPreview::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown:
        showPage(m_page + 1);
        break;
    case Qt::Key_PageUp:
        showPage(m_page - 1);
        break;
    case Qt::Key_Home:
        // Home and End without Ctrl do nothing here and are not passed on to the base class.
        if (event->modifiers() & Qt::ControlModifier)
            showPage(0);
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier)
            showPage(m_document.pageCount() - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

// The output itself succeeded; what the step does with it is its own to tell.
bool ReportPreview::made(Report::Output how) {
    if (m_madeStep)
        m_madeStep(this, how);
    return true;
}

// The step is moved out and the member emptied before the call, so the destructor, or a close
// caused by the step itself, cannot run it twice.
void ReportPreview::runCloseStep() {
    CloseStep step = std::move(m_closeStep);
    m_closeStep = nullptr;
    if (step)
        step();
}
