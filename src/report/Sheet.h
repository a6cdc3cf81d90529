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
//       bool read(Report::Data& data, QString& error) override;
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

    // The laid-out sheet, or nothing (and error() set) when its data could not be read.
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
    // command over source and copies its rows into data; false with "The <what> could not be
    // read from the database." and the reason. The command keeps its rows until
    // releaseCommand's step runs.
    static bool readCommand(const QString& command, const CommandSource& source, Data& data,
                            QString& error, const QString& what);
    static bool readCommand(ReportCommand& command, const CommandSource& source, Data& data,
                            QString& error, const QString& what);
    // The same over the command's design source.
    static bool readCommand(ReportCommand& command, Data& data, QString& error,
                            const QString& what);
    static std::function<void()> releaseCommand(const QString& command);

protected:
    // Reads the rows; false with a message naming what could not be read.
    virtual bool read(Data& data, QString& error) = 0;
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
