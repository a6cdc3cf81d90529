#pragma once

#include "booth/ClassSheet.h"
#include "results/report/Sheet.h"

// The class sheet of every class but the relay: the riders of the class in the ring, one
// line each, with a time column for the timed classes. Fed by ClassEntryReports.
class RptClassEntries : public Report::Sheet {
public:
    static constexpr const char* Name = "RptClassEntries";
    static constexpr const char* Command = "ClassEntryReports";
    static constexpr int Width = 8655;

    explicit RptClassEntries(ClassSheet::Request request) : m_request(std::move(request)) {}

    // The sheet as designed: no captions, the time column hidden.
    static Report::Definition design();
    // The design with the request's titles, and the time column for a timed class.
    Report::Definition definition() const override;
    // One line per rider as printed; a timed class keeps its blank time column first.
    std::optional<Report::Table> table(const Report::Data& data) const override;

protected:
    bool read(Report::Data& data, QString& error) override;
    std::function<void()> release() override;

private:
    ClassSheet::Request m_request;
};
