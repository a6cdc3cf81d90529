#pragma once

#include "report/Report.h"
#include "report/Sheet.h"

// "Complete Rider's List": riders grouped by division and team, in rider-number order.
// The separated list prints each group on a page of its own headed "Rider's List".
// Fed by the reporting command RiderListReports_Grouping.
class RiderListSheet : public Report::Sheet {
public:
    static constexpr const char* Name = "RptRiderList";
    static constexpr const char* Command = "RiderListReports_Grouping";

    enum class Kind { Complete, Separated };
    explicit RiderListSheet(Kind kind = Kind::Complete) : m_kind(kind) {}

    // The design, changed for the separated list; each request starts from the design.
    Report::Definition definition() const override;
    // One line per rider in the printed order; the same for both lists.
    std::optional<Report::Table> table(const Report::Data& data) const override;
    static Report::Definition designed();
    static CommandSource source();
    // Declares the command on the reporting connection.
    static ReportCommand& command();

protected:
    Report::Read read() override;
    std::function<void()> release() override;

private:
    Kind m_kind;
};
