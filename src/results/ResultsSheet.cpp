/*
 * Wraps the reading, design and printing of a results sheet so that the foot of its pages carries
 * the results state and the time of the read. A read has to come before definition() and made(),
 * because it fills the state, the time and the trail position that those two use. The derived
 * sheet supplies the placings, the bare design and the place of the note.
 */
#include "results/ResultsSheet.h"

#include "data/Clock.h"
#include "data/PlacingTrail.h"
#include "ui/Messages.h"

#include <QLocale>

#include <cmath>

namespace {

const QString ResultsState = QStringLiteral("results state");

} // namespace

QString ResultsSheet::madeText(const QDateTime& at) {
    return "Made " + QLocale(QLocale::English, QLocale::UnitedStates)
                         .toString(at.toLocalTime(), QStringLiteral("MMM d, yyyy, HH:mm"));
}

// A point is 20 twips and a line is taken as 1.25 times the font size, rounded up so the last line
// is not cut short: four lines at 15.75 points give 15.75 * 20 * 1.25 * 4 = 1575.
int ResultsSheet::linesHeight(const Report::Font& font, int lines) {
    return int(std::ceil(font.points * 20 * 1.25 * lines));
}

// For a width of 10083, four lines at 15.75 points and a time at 12 points, madeWidth is 3360, the
// note is 10083 - 3360 - 120 = 6603 wide and the footer 90 + 1575 + 60 = 1725 high.
ResultsSheet::NotePlace ResultsSheet::footerPlace(int width, const Report::Font& font, int lines,
                                                  const Report::Font& madeFont) {
    constexpr int Top = 90;
    const int madeWidth = int(std::ceil(madeFont.points * 20 * 14)); // "Made Dec 19, 2026, 17:25"
    NotePlace place;
    place.section = FooterSection;
    place.box = {0, Top, width - madeWidth - 120, linesHeight(font, lines)};
    place.font = font;
    place.madeBox = {width - madeWidth, Top, madeWidth, 0};
    place.madeFont = madeFont;
    place.footerHeight = Top + place.box.height + 60;
    return place;
}

Report::Definition ResultsSheet::definition() const {
    Report::Definition def = design();
    const NotePlace place = notePlace();
    Report::Section& footer = def.section(place.section);
    // A footer designed taller keeps its height; the room is reserved even when the note is empty.
    footer.setHeight(qMax(footer.height(), place.footerHeight));
    const QString note = m_status.note();
    if (!note.isEmpty())
        footer.label(NoteElement, place.box, note, place.font, place.align);
    if (m_madeAt.isValid())
        footer.label(MadeElement, place.madeBox, madeText(m_madeAt), place.madeFont,
                     Report::Align::Right);
    return def;
}

Report::Read ResultsSheet::read() {
    // Cleared first, so a read that fails early leaves no state of an earlier one to print.
    m_status = {};
    const SheetsMade::Position position = SheetsMade::trailPosition();
    if (!position.ok())
        return Report::Read::failed(ResultsState, position.result);
    m_position = position.changeNumber;
    m_madeAt = Clock::nowUtc();
    Report::Read results = readResults();
    if (!results.ok())
        return results;
    m_status = m_meet > 0 ? ResultsStatus::ofMeet(m_meet) : ResultsStatus::ofSeason();
    if (!m_status.ok())
        return Report::Read::failed(ResultsState, m_status.result);
    return results;
}

ReportPreview::MadeStep ResultsSheet::made() {
    // The values are captured by copy, so the step needs no sheet when it runs and a later read
    // does not change what it notes.
    return [kind = m_kind, meet = m_meet, position = m_position,
            at = m_madeAt](QWidget* parent, Report::Output how) {
        // Noted with the time it prints, so the list of sheets out of date names it so.
        const Db::Result noted =
            SheetsMade::note(kind, meet, position, how, at.isValid() ? at : Clock::nowUtc());
        if (!noted.ok)
            Messages::tell(parent, Messages::AppTitle,
                           "The sheet left the program, but it could not be noted in the "
                           "database, so the list of sheets out of date will not show it.\n" +
                               noted.message(),
                           Messages::Icon::Exclamation);
    };
}
