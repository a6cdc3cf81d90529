#include "report/Sheet.h"

#include "report/ReportConnection.h"
#include "report/ReportLayout.h"

namespace Report {

std::optional<Document> Sheet::build() {
    m_error.clear();
    Data data;
    if (!read(data, m_error))
        return std::nullopt;
    Document document = layout(definition(), data);
    document.table = table(data);
    if (document.table && document.table->title.isEmpty())
        document.table->title = document.caption;
    return document;
}

std::optional<Table> Sheet::table(const Data&) const {
    return std::nullopt;
}

namespace {

bool keepRows(const ReportCommand& cmd, bool opened, Data& data, QString& error,
              const QString& what) {
    if (!opened) {
        error =
            QString("The %1 could not be read from the database.\n%2").arg(what, cmd.lastError());
        return false;
    }
    data = cmd.data();
    return true;
}

} // namespace

bool Sheet::readCommand(const QString& command, const CommandSource& source, Data& data,
                        QString& error, const QString& what) {
    return readCommand(ReportConnection::instance().command(command), source, data, error, what);
}

bool Sheet::readCommand(ReportCommand& command, const CommandSource& source, Data& data,
                        QString& error, const QString& what) {
    return keepRows(command, command.open(source), data, error, what);
}

bool Sheet::readCommand(ReportCommand& command, Data& data, QString& error, const QString& what) {
    return keepRows(command, command.open(), data, error, what);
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
    if (beforeShowing)
        beforeShowing();
    std::function<void()> own = release();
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
