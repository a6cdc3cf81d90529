/*
 * Provides a host window for roster screens, a small set of teams and riders, and short readers
 * for query results. The readers build on the base fixture's queries, and the seeding calls return
 * the new ids for use in later steps.
 */
#include "RosterFixture.h"
#include "TestFixture.h"

#include "data/Db.h"

#include <stdexcept>

RosterFixture::RosterFixture() : m_host(new QWidget) {
    m_host->setObjectName("Host");
    // Closing the host deletes it; the guarded pointer then reads null, and so does host().
    m_host->setAttribute(Qt::WA_DeleteOnClose);
    m_host->resize(800, 520);
}

int RosterFixture::count(const QString& sql, const QVariantList& binds) {
    // A result that is not a number converts to 0.
    return TestFixture::value(sql, binds).toInt();
}

QStringList RosterFixture::column(const QString& sql, const QVariantList& binds) {
    QStringList out;
    for (const Db::Row& r : TestFixture::rows(sql, binds))
        out << r.value(0).toString();
    return out;
}

RosterFixture::ThreeTeams RosterFixture::addThreeTeams() {
    ThreeTeams t;
    t.oak = addTeam("Oakwood", "B");
    t.elm = addTeam("Elm", "A");
    t.pine = addTeam("Pine", "C");
    // The numbers sort differently as text (10, 2, 9) and as numbers (2, 9, 10), and neither is
    // the adding order.
    addRider("9", "Nia", "Nine", t.oak);
    addRider("10", "Ted", "Ten", t.oak);
    addRider("2", "Tia", "Two", t.oak);
    addRider("1", "Ona", "O'Neil", t.elm);
    return t;
}

int RosterFixture::addCoach(int team, const QString& first, const QString& last,
                            const QString& position) {
    const Db::Result r = Db::insert(
        "INSERT INTO TblCoach (FirstName, LastName, Position, TeamCode) VALUES (?, ?, ?, ?)",
        {first, last, position, team});
    // Throws so that a test does not go on with a coach that was not stored.
    if (!r.ok)
        throw std::runtime_error(r.message().toStdString());
    return r.insertedId();
}
