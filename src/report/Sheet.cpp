/*
 * Turns freshly read rows into a laid-out document and puts that document on screen. build() reads
 * first, then lays out and adds the table, leaving the text of a failure in m_error; show() calls
 * build() and either reports that text or opens the preview. Both public preview calls go through
 * show() and differ in what becomes of the close step when nothing opens. The static helpers open
 * a reporting command and hand over its rows.
 */
#include "report/Sheet.h"

#include "report/ReportConnection.h"
#include "report/ReportLayout.h"

namespace Report {

std::optional<Document> Sheet::build() {
    m_error.clear();
    // A definition or its data naming what they lack is a fault of the program: it is told
    // like a failed read, never let out of the slot that asked for the sheet.
    try {
        // Reading stands inside the try as well, so a NameError thrown by read() also ends up in
        // m_error.
        const Read data = read();
        if (!data.ok()) {
            m_error = data.message();
            return std::nullopt;
        }
        Document document = layout(definition(), data.data);
        // One read feeds both the page and the table, so a change in the database cannot set the
        // two apart.
        document.table = table(data.data);
        if (document.table && document.table->title.isEmpty())
            document.table->title = document.caption;
        return document;
    } catch (const NameError& fault) {
        m_error = Db::failureText("sheet", "laid out", QString::fromStdString(fault.what()));
        return std::nullopt;
    }
}

std::optional<Table> Sheet::table(const Data&) const {
    return std::nullopt;
}

namespace {

// The callers run open() while passing its result in, so cmd.data() here already reads the opened
// rows.
Read keepRows(const ReportCommand& cmd, const Db::Result& opened, const QString& what) {
    if (!opened.ok)
        return Read::failed(what, opened);
    return {cmd.data()};
}

} // namespace

Read Sheet::readCommand(const QString& command, const CommandSource& source, const QString& what) {
    return readCommand(ReportConnection::instance().command(command), source, what);
}

Read Sheet::readCommand(ReportCommand& command, const CommandSource& source, const QString& what) {
    return keepRows(command, command.open(source), what);
}

Read Sheet::readCommand(ReportCommand& command, const QString& what) {
    return keepRows(command, command.open(), what);
}

std::function<void()> Sheet::releaseCommand(const QString& command) {
    return ReportConnection::instance().closer(command);
}

ReportPreview* Sheet::preview(QWidget* owner, ReportPreview::CloseStep closeStep) {
    return show(owner, std::move(closeStep), {});
}

ReportPreview* Sheet::previewOrClose(QWidget* owner, const ReportPreview::CloseStep& closeStep,
                                     const std::function<void()>& beforeShowing) {
    ReportPreview* shown = show(owner, closeStep, beforeShowing);
    // A null from show() means build() failed before the close step was handed on, so running it
    // here cannot run it twice.
    if (!shown && closeStep)
        closeStep();
    return shown;
}

ReportPreview* Sheet::show(QWidget* owner, ReportPreview::CloseStep closeStep,
                           const std::function<void()>& beforeShowing) {
    std::optional<Document> document = build();
    if (!document) {
        ReportPreview::reportError(owner, m_error);
        return nullptr;
    }
    // This waits for a successful build(), so the step can ask the sheet about the data just read.
    if (beforeShowing)
        beforeShowing();
    std::function<void()> own = release();
    // Both steps are held by value, because the sheet may be a temporary that is gone before the
    // preview closes.
    ReportPreview::CloseStep both = [own = std::move(own), closeStep = std::move(closeStep)] {
        if (own)
            own();
        if (closeStep)
            closeStep();
    };
    ReportPreview* preview = ReportPreview::open(std::move(*document), owner, std::move(both));
    preview->setMadeStep(made());
    return preview;
}

} // namespace Report
