#include "RosterFixture.h"

#include "CompositionRoot.h"
#include "app/Activities.h"
#include "data/Schema.h"
#include "report/Report.h"
#include "ui/ActivityScreen.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

namespace {

// A small season: one team in ring 1 of meet 1 with a coach, two riders entered, a relay
// pair and a placing, so every screen and sheet has something to read.
void seed(RosterFixture& fx) {
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addCoach(oak, "Jo", "Smith", "Head Coach");
    fx.addRider("12", "Ann", "Lee", oak);
    fx.addRider("13", "Bo", "Berg", oak);
    fx.exec("INSERT INTO TblRing (RingNumber, Week, TeamCode) VALUES (1, 1, ?)", {oak});
    fx.exec("INSERT INTO TblEntry (ClassNumber, RiderNumber, Week) VALUES (1, '12', 1), "
            "(17, '12', 1)");
    fx.exec("INSERT INTO TblPairing (Week, RiderNumber, PartnerNumber, PartnerFirst, "
            "PartnerLast) VALUES (1, '12', '13', 'Bo', 'Berg')");
    fx.exec("INSERT INTO TblPlacing (ClassNumber, Place, Ring, Week, RiderNumber, Points) "
            "VALUES (1, 1, 1, 1, '12', 8)");
}

QList<ReportPreview*> previews() {
    QList<ReportPreview*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible())
            out << p;
    return out;
}

// The boxes shown that do not name the missing table as what could not be read.
QStringList unnamed(const QList<Messages::Record>& shown, const QString& table) {
    QStringList out;
    for (const Messages::Record& r : shown)
        if (r.title != Messages::AppTitle || !r.text.contains(table))
            out << r.title + "|" + r.text;
    return out;
}

// Runs the report activity over the seeded season after sabotage: every box names what is
// gone, and a report that shows nothing says why and closes the activity.
void runDamaged(int activity, const QString& sabotage, const QString& gone) {
    RosterFixture fx;
    CompositionRoot::registerActivities(); // the fixture starts from an empty table
    seed(fx);
    fx.exec(sabotage);
    int closed = 0;
    fx.host()->show();
    const Activities::ReportAction* report = Activities::report(activity);
    QVERIFY(report);
    (*report)(1, fx.host(), [&] { ++closed; });
    Ui::settle();
    const QList<Messages::Record> shown = Messages::takeRecords();
    QCOMPARE(unnamed(shown, gone), QStringList());
    if (previews().isEmpty()) {
        QCOMPARE(shown.size(), 1); // nothing shown without a word
        QCOMPARE(closed, 1);
    }
}
} // namespace

class TestFailedReads : public QObject {
    Q_OBJECT
private slots:
    void reportsWithATableGone_data();
    void reportsWithATableGone();
    void reportsWithAColumnGone_data();
    void reportsWithAColumnGone();
    void screensWithATableGone_data();
    void screensWithATableGone();
};

void TestFailedReads::reportsWithATableGone_data() {
    QTest::addColumn<int>("activity");
    QTest::addColumn<QString>("table");
    for (int activity = 1; activity <= Activities::Count; ++activity)
        if (Activities::traits(activity).kind == Activities::Kind::Report)
            for (const Schema::Table& t : Schema::tables())
                QTest::addRow("%d without %s", activity, qPrintable(t.name)) << activity << t.name;
}

// A season file that lacks a table is never repaired: each sheet either shows what it can
// read without the table or says what could not be read. It never ends the program.
void TestFailedReads::reportsWithATableGone() {
    QFETCH(int, activity);
    QFETCH(QString, table);
    runDamaged(activity, "DROP TABLE " + table, table);
}

void TestFailedReads::reportsWithAColumnGone_data() {
    QTest::addColumn<int>("activity");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    for (int activity = 1; activity <= Activities::Count; ++activity)
        if (Activities::traits(activity).kind == Activities::Kind::Report)
            for (const Schema::Table& t : Schema::tables())
                for (const Schema::Field& f : t.fields)
                    if (!f.key) // SQLite cannot drop a key column
                        QTest::addRow("%d without %s.%s", activity, qPrintable(t.name),
                                      qPrintable(f.name))
                            << activity << t.name << f.name;
}

// The same with one column gone: read by name, it fails the read; never a thrown name error.
void TestFailedReads::reportsWithAColumnGone() {
    QFETCH(int, activity);
    QFETCH(QString, table);
    QFETCH(QString, column);
    runDamaged(activity, QString("ALTER TABLE %1 DROP COLUMN [%2]").arg(table, column), column);
}

void TestFailedReads::screensWithATableGone_data() {
    QTest::addColumn<int>("activity");
    QTest::addColumn<QString>("table");
    for (int activity = 1; activity <= Activities::Count; ++activity)
        if (Activities::traits(activity).kind == Activities::Kind::Screen)
            for (const Schema::Table& t : Schema::tables())
                QTest::addRow("%d without %s", activity, qPrintable(t.name)) << activity << t.name;
}

namespace {
// Opens the screen over a season without `dropped` (none when empty), presses each of its
// buttons once as a user would, and returns every box it showed, as "title|text".
QStringList pressEverything(int activity, const QString& damage) {
    RosterFixture fx;
    CompositionRoot::registerActivities(); // the fixture starts from an empty table
    Messages::setStrict(false);            // questions nobody scripted are answered No
    seed(fx);
    if (!damage.isEmpty())
        fx.exec(damage);
    fx.host()->show();
    const Activities::ScreenFactory* factory = Activities::screen(activity);
    if (!factory)
        return {"no screen registered"};
    QPointer<ActivityScreen> screen = (*factory)(fx.host());
    if (Activities::traits(activity).toldMeet)
        screen->setMeet(1);
    screen->show();
    screen->becameActive();
    Ui::settle();
    QStringList names;
    for (QPushButton* b : screen->findChildren<QPushButton*>())
        if (!b->objectName().isEmpty())
            names << b->objectName();
    for (const QString& name : names) {
        if (!screen)
            break;
        if (auto* b = screen->findChild<QPushButton*>(name); b && b->isVisible() && b->isEnabled())
            b->click();
        Ui::settle();
    }
    QStringList shown;
    for (const Messages::Record& r : Messages::takeRecords())
        shown << r.title + "|" + r.text;
    return shown;
}

// The boxes of the whole season, once per screen.
QStringList wholeSeason(int activity) {
    static QHash<int, QStringList> seen;
    if (!seen.contains(activity))
        seen.insert(activity, pressEverything(activity, {}));
    return seen.value(activity);
}

// The boxes the damage adds that do not name what could not be read.
QStringList unexplained(int activity, const QString& damage, const QString& named) {
    const QStringList whole = wholeSeason(activity);
    QStringList added;
    for (const QString& box : pressEverything(activity, damage))
        if (!whole.contains(box) &&
            !(box.startsWith(Messages::AppTitle + "|") && box.contains(named)))
            added << box;
    return added;
}

} // namespace

// Every screen opened over a file without the table and each of its buttons pressed once:
// nothing is thrown, and every box the missing table adds names it as what could not be read.
void TestFailedReads::screensWithATableGone() {
    QFETCH(int, activity);
    QFETCH(QString, table);
    QCOMPARE(unexplained(activity, "DROP TABLE " + table, table), QStringList());
}

QTEST_MAIN(TestFailedReads)
#include "tst_failed_reads.moc"
