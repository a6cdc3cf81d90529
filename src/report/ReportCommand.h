#pragma once

#include "report/CommandSource.h"
#include "report/ReportData.h"

#include <QString>

// A named report command. Opening runs its source over the reporting connection and keeps
// the rows in memory, every query read to its end, so nothing open blocks a save.
class ReportCommand {
public:
    explicit ReportCommand(QString name) : m_name(std::move(name)) {}

    bool isOpen() const { return m_open; }

    void setDesign(const CommandSource& design) { m_design = design; }
    // Runs the design source, or the given one (new text and bound values). An open
    // command is closed first. Not ok when a query fails; nothing is kept.
    [[nodiscard]] Db::Result open();
    [[nodiscard]] Db::Result open(const CommandSource& source);
    void close();
    // The rows of the open command; an empty source when closed.
    const Report::Data& data() const { return m_data; }

private:
    QString m_name;
    CommandSource m_design;
    Report::Data m_data;
    bool m_open = false;
};
