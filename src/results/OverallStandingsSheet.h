#pragma once

#include "results/ResultsSheet.h"

// "Overall Standings Report": one line per team with its points at each meet and in total,
// the teams by division and total.
class OverallStandingsSheet : public ResultsSheet {
public:
    static constexpr const char* Name = SheetsMade::OverallStandingsName;
    static constexpr int Width = 8655;

    OverallStandingsSheet() : ResultsSheet(SheetsMade::Sheet::OverallStandings, 0) {}

    Report::Definition design() const override;
    // One line per team with its points at each meet and its total, as printed.
    std::optional<Report::Table> table(const Report::Data& data) const override;

protected:
    Report::Read readResults() override;
    // At the foot of every page.
    NotePlace notePlace() const override;
};
