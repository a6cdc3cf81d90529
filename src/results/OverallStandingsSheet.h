#pragma once

#include "report/Sheet.h"

// "Overall Standings Report": one line per team with its points at each meet and in total,
// the teams by division and total.
class OverallStandingsSheet : public Report::Sheet {
public:
    static constexpr const char* Name = "RptOverallStandings";
    static constexpr int Width = 8655;

    Report::Definition definition() const override;
    // One line per team with its points at each meet and its total, as printed.
    std::optional<Report::Table> table(const Report::Data& data) const override;

protected:
    bool read(Report::Data& data, QString& error) override;
};
