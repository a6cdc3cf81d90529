#pragma once

#include "report/Sheet.h"
#include "standings/ResultsStatus.h"
#include "standings/SheetsMade.h"

// What the three results sheets share beside their placings: the results state they were
// read in, which a provisional sheet prints in a free space of its header ("Provisional: 6
// classes not yet checked"; nothing when final, so a final sheet is the sheet as designed),
// and the note of each printing or saving, with the trail position the placings were read at.
class ResultsSheet : public Report::Sheet {
public:
    // The sheet as designed, without the state.
    virtual Report::Definition design() const = 0;
    // The design, with the note of a provisional state in its place.
    Report::Definition definition() const override;

    // Known after a read.
    const ResultsStatus::Status& status() const { return m_status; }
    int trailPosition() const { return m_position; }

    // Where the note of a provisional state stands.
    struct NotePlace {
        QString section;
        Report::Box box;
        Report::Font font;
        Report::Align align = Report::Align::Left;
    };
    static constexpr const char* NoteElement = "LblProvisional";

protected:
    // meet: the one meet the sheet shows, 0 for every meet.
    ResultsSheet(SheetsMade::Sheet kind, int meet) : m_kind(kind), m_meet(meet) {}

    // The placings as the sheet shows them.
    virtual bool readResults(Report::Data& data, QString& error) = 0;
    virtual NotePlace notePlace() const = 0;

    // The trail position first, then the placings, then the state: a change made meanwhile
    // makes the sheet count as older than it is, never as newer.
    bool read(Report::Data& data, QString& error) final;
    ReportPreview::MadeStep made() final;

private:
    SheetsMade::Sheet m_kind;
    int m_meet;
    int m_position = 0;
    ResultsStatus::Status m_status;
};
