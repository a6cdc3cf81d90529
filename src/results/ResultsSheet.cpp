#include "results/ResultsSheet.h"

#include "ui/Messages.h"

namespace {

const QString StateUnread = QStringLiteral("The results state could not be read from the "
                                           "database.\n");

} // namespace

Report::Definition ResultsSheet::definition() const {
    Report::Definition def = design();
    const QString note = m_status.note();
    if (!note.isEmpty()) {
        const NotePlace place = notePlace();
        def.section(place.section).label(NoteElement, place.box, note, place.font, place.align);
    }
    return def;
}

bool ResultsSheet::read(Report::Data& data, QString& error) {
    m_status = {};
    const SheetsMade::Position position = SheetsMade::trailPosition();
    if (!position.ok()) {
        error = StateUnread + position.read.message();
        return false;
    }
    m_position = position.changeNumber;
    if (!readResults(data, error))
        return false;
    m_status = m_meet > 0 ? ResultsStatus::ofMeet(m_meet) : ResultsStatus::ofSeason();
    if (!m_status.ok()) {
        error = StateUnread + m_status.read.message();
        return false;
    }
    return true;
}

ReportPreview::MadeStep ResultsSheet::made() {
    return
        [kind = m_kind, meet = m_meet, position = m_position](QWidget* parent, Report::Output how) {
            const Db::Result noted = SheetsMade::note(kind, meet, position, how);
            if (!noted.ok)
                Messages::tell(parent, Messages::AppTitle,
                               "The sheet left the program, but it could not be noted in the "
                               "database, so the list of sheets out of date will not show it.\n" +
                                   noted.message(),
                               Messages::Icon::Exclamation);
        };
}
