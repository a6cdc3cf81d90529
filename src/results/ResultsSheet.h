#pragma once

#include "report/Sheet.h"
#include "standings/ResultsStatus.h"
#include "standings/SheetsMade.h"

// What the three results sheets share beside their placings: the results state they were
// read in and when they were read, which each sheet prints at the foot of every page (the
// state at least as large and bold as its team names: "Final", "Provisional: class 7 in ring
// 2 not yet checked", nothing while no meet is ridden; beside it "Made Dec 19, 2026, 17:25"),
// and the note of each printing or saving, with the trail position the placings were read at.
// The page footer is empty as designed, so nothing designed moves.
class ResultsSheet : public Report::Sheet {
public:
    // The sheet as designed, without the state.
    virtual Report::Definition design() const = 0;
    // The design, with the state and the time it was made in its page footer.
    Report::Definition definition() const override;

    // Known after a read.
    const ResultsStatus::Status& status() const { return m_status; }
    int trailPosition() const { return m_position; }
    QDateTime madeAt() const { return m_madeAt; } // UTC

    // Where the note of the state and the time made stand: in the page footer, the note at
    // the left wrapping over `box`'s lines, the time on its first line at the right.
    struct NotePlace {
        QString section;
        Report::Box box;
        Report::Font font;
        Report::Align align = Report::Align::Left;
        Report::Box madeBox;
        Report::Font madeFont;
        int footerHeight = 0;
    };
    static constexpr const char* NoteElement = "LblProvisional";
    static constexpr const char* MadeElement = "LblMade";
    static constexpr const char* FooterSection = "PageFooter";
    // "Made Dec 19, 2026, 17:25", in local time.
    static QString madeText(const QDateTime& at);
    // The height of `lines` lines of `font`, in twips.
    static int linesHeight(const Report::Font& font, int lines);
    // A footer of `width` twips: the note in `font` over `lines` lines, the time at the right
    // in `madeFont`.
    static NotePlace footerPlace(int width, const Report::Font& font, int lines,
                                 const Report::Font& madeFont);

protected:
    // meet: the one meet the sheet shows, 0 for every meet.
    ResultsSheet(SheetsMade::Sheet kind, int meet) : m_kind(kind), m_meet(meet) {}

    // The placings as the sheet shows them.
    virtual Report::Read readResults() = 0;
    virtual NotePlace notePlace() const = 0;

    // The trail position first, then the placings, then the state: a change made meanwhile
    // makes the sheet count as older than it is, never as newer.
    Report::Read read() final;
    ReportPreview::MadeStep made() final;

private:
    SheetsMade::Sheet m_kind;
    int m_meet;
    int m_position = 0;
    QDateTime m_madeAt;
    ResultsStatus::Status m_status;
};
