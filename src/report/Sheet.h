#pragma once

#include "report/ReportData.h"
#include "report/ReportDefinition.h"
#include "report/ReportDocument.h"
#include "report/ReportPreview.h"

#include <QString>
#include <functional>
#include <optional>

class CommandSource;
class QWidget;
class ReportCommand;

namespace Report {

// One printed sheet. build() lays out the definition over freshly read data; preview()
// shows exactly that document, so a test of build() reads what the button prints.
//
//   class CoachListSheet : public Report::Sheet {
//   public:
//       Report::Definition definition() const override;
//   protected:
//       Report::Read read() override;
//   };
//   CoachListSheet().preview(owner);                 // the button
//   auto doc = CoachListSheet().build();             // the test
class Sheet {
public:
    virtual ~Sheet() = default;

    // The sheet as designed, with the changes this request makes (captions, visibility).
    virtual Definition definition() const = 0;
    // For sheets that are tables: the rows just read as headings and typed cells, in the
    // order the sheet prints them. build() keeps it in the document for the spreadsheet.
    virtual std::optional<Table> table(const Data& data) const;

    // The laid-out sheet, or nothing (and error() set) when its data could not be read or
    // its definition names a section, element or field it lacks.
    std::optional<Document> build();
    const QString& error() const { return m_error; }

    // Builds the sheet and shows it above owner; closeStep runs when the preview goes.
    // A failed read is told through the preview's error reporter, nothing opens, and null
    // is returned (closeStep does not run).
    ReportPreview* preview(QWidget* owner = nullptr, ReportPreview::CloseStep closeStep = {});
    // The same for an activity, whose close step must run either way: when the sheet cannot
    // be shown, closeStep runs at once. beforeShowing runs once the sheet is laid out, just
    // before its preview opens (for a note the user reads first).
    ReportPreview* previewOrClose(QWidget* owner, const ReportPreview::CloseStep& closeStep,
                                  const std::function<void()>& beforeShowing = {});

    // For sheets fed by a reporting command, and the helpers their reads share: opens the
    // command over source and copies its rows, or says that the <what> could not be read.
    // The command keeps its rows until releaseCommand's step runs.
    static Read readCommand(const QString& command, const CommandSource& source,
                            const QString& what);
    static Read readCommand(ReportCommand& command, const CommandSource& source,
                            const QString& what);
    // The same over the command's design source.
    static Read readCommand(ReportCommand& command, const QString& what);
    static std::function<void()> releaseCommand(const QString& command);

protected:
    // Reads the rows, or says what could not be read.
    virtual Read read() = 0;
    // Runs when the preview goes, before the caller's close step (a reporting command
    // lets go of its rows here).
    virtual std::function<void()> release() { return {}; }
    // Runs each time the preview prints or saves the document this request built (a sheet
    // that notes its making sets one).
    virtual ReportPreview::MadeStep made() { return {}; }

private:
    ReportPreview* show(QWidget* owner, ReportPreview::CloseStep closeStep,
                        const std::function<void()>& beforeShowing);

    QString m_error;
};

} // namespace Report
