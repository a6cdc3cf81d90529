#pragma once

#include "report/ReportData.h"
#include "report/ReportDefinition.h"
#include "report/ReportDocument.h"

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;

namespace Report {
class PageView;
}

// The preview window: one per report definition, created on first use and reused while
// it is open; not modal. A new request replaces its document and raises it.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    // Runs once when the preview goes away, however it goes (close box, Close button,
    // program end). A later request for the same preview replaces it without running it.
    using CloseStep = std::function<void()>;
    // Asks for the file to write (start-up hands in the screen toolkit's chooser); the chosen
    // path, or an empty text when the user cancelled. selectedFilter gets the filter chosen.
    using SaveDialog =
        std::function<QString(QWidget* parent, const QString& caption, const QString& suggested,
                              const QString& filter, QString* selectedFilter)>;
    // Sets up the printer (usually a print dialog); false when the user cancelled.
    using PrinterChooser = std::function<bool(QWidget* parent, QPrinter& printer)>;
    // Shows a failure to the user (the program installs its message box).
    using ErrorReporter = std::function<void(QWidget* parent, const QString& text)>;
    // Runs each time the shown document has been printed or saved whole (parent: the
    // preview), so the sheet can note that it left the program.
    using MadeStep = std::function<void(QWidget* parent, Report::Output how)>;

    // Lays out the definition over the data and shows it. `owner`: the window it is kept
    // above while that window exists; the preview stays open when the owner closes.
    // Layout faults (NameError) reach the caller before any window changes.
    static ReportPreview* open(const Report::Definition& definition, const Report::Data& data,
                               QWidget* owner = nullptr, CloseStep closeStep = {});
    static ReportPreview* open(Report::Document document, QWidget* owner = nullptr,
                               CloseStep closeStep = {});
    // The open preview of a definition, or null.
    static ReportPreview* find(const QString& definitionName);

    // Start-up gives the screen size in twips; new previews are placed by it.
    static void setScreenSize(int widthTwips, int heightTwips);
    // 50 twips from the left and top, 100 twips narrower and 600 less high: in pixels.
    static QRect geometryFor(int screenWidthTwips, int screenHeightTwips);

    // Seams: tests replace the printer chooser; the program installs its file chooser and
    // its message box.
    static void setSaveDialog(SaveDialog dialog);
    static void setPrinterChooser(PrinterChooser chooser);
    // The folder the printing module is loaded from (the program's own when none is set).
    static void setPrintModuleFolder(std::function<QString()> folder);
    static void setErrorReporter(ErrorReporter reporter);
    // Tells a failure through the installed reporter (a warning when none is installed).
    static void reportError(QWidget* parent, const QString& text);

    ~ReportPreview() override;

    const Report::Document& document() const { return m_document; }
    int currentPage() const { return m_page; } // from 0
    double zoom() const;                       // 1.0: the paper at its size on a 96 dpi screen
    QWidget* owner() const { return m_owner; }
    // The step for the document now shown; a new request starts without one.
    void setMadeStep(MadeStep step) { m_madeStep = std::move(step); }

    void showPage(int pageIndex);
    void setZoom(double zoom);
    // Asks for a file (the chooser) and writes the PDF there; false on cancel or failure
    // (the failure told through the error reporter).
    bool saveAsPdf();
    bool saveAsPdf(const QString& path);
    // For sheets that are tables: asks for a file and writes the table there, as CSV when
    // the name ends in ".csv" and as XLSX otherwise; false on cancel or failure (told).
    bool saveAsSpreadsheet();
    bool saveAsSpreadsheet(const QString& path);
    // Asks for a printer (the chooser) and prints every page.
    bool printReport();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReportPreview();
    void setDocument(Report::Document document);
    void setOwner(QWidget* owner);
    void runCloseStep();
    bool made(Report::Output how);
    // The sheet's title as a file name, for the save dialogs.
    QString suggestedName() const;
    void unregister();
    void updatePageControls();
    void zoomChosen(int index);

    Report::Document m_document;
    int m_page = 0;
    CloseStep m_closeStep;
    MadeStep m_madeStep;
    QPointer<QWidget> m_owner;
    QMetaObject::Connection m_ownerWatch;

    Report::PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_last = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoom = nullptr;
    QPushButton* m_saveSpreadsheet = nullptr;
};
