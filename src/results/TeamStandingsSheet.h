#pragma once

#include "data/ClassCatalogue.h"
#include "results/ResultsSheet.h"

#include <QHash>

// "Team Standings" of one meet: a landscape grid of the teams by division with their places
// and points in each of the 17 classes under the class heading images, and their total.
class TeamStandingsSheet : public ResultsSheet {
public:
    static constexpr const char* Name = SheetsMade::TeamStandingsName;

    // Grid of the page, in twips from the report's left edge.
    static constexpr int Width = 14256;
    static constexpr int NameWidth = 2016; // division and team name
    static constexpr int ColumnWidth = 675;
    static constexpr int TotalLeft = NameWidth + ClassCatalogue::ClassCount * ColumnWidth; // 13491
    static int columnLeft(int classNumber) { return NameWidth + ColumnWidth * (classNumber - 1); }

    explicit TeamStandingsSheet(int meet);

    Report::Definition design() const override;
    // One line per team: its places and points in each class, then its total.
    std::optional<Report::Table> table(const Report::Data& data) const override;
    // Known after a read: the meet has no placing of a rider of an existing team.
    bool noPlacings() const { return m_noPlacings; }
    // "There are currently no placings for Meet 2."
    static QString noPlacingsText(int meet);

protected:
    Report::Read readResults() override;
    // At the foot of every page.
    NotePlace notePlace() const override;

private:
    int m_meet;
    bool m_noPlacings = false;
    QHash<int, QString> m_pictures; // class number -> report heading image that can be read
};
