/*
 * Tests how a team's entry form is saved for one meet: the rows are checked, then the team's
 * stored entries and relay pairs are replaced, or nothing changes at all. EntrySave::save() gets
 * the meet and the rows but no team, so the tests pass a row for each Oakwood rider, even one with
 * nothing ticked. Most tests build an EntriesFixture, seed two teams, save, and compare the tables
 * as sorted text such as "10:3" for rider and class or "20>10 First10 Last10" for a pair. Refusals
 * and failed writes are checked by comparing everything stored before and after.
 */
#include "EntriesFixture.h"

#include "booth/EntrySave.h"

#include <QtTest>

namespace {

// Classes are the numbers used directly as indexes into ticked. Class 17 is the relay, the one
// that needs a partner; the partner stays empty unless given.
EntryRow row(const QString& number, const QList<int>& classes, const QString& partner = {}) {
    EntryRow r;
    r.riderNumber = number;
    for (int c : classes)
        r.ticked[c] = true;
    r.partner = partner;
    return r;
}

// Team 1 "Oakwood" with riders 10, 20, 30; team 2 "Birch Hill" with 40 and 2x; stored rows
// of both teams in meets 1 and 2.
int seedTwoTeams() {
    const int oak = EntriesFixture::addTeam("Oakwood");
    const int birch = EntriesFixture::addTeam("Birch Hill", "B");
    EntriesFixture::addRiders(oak, {"10", "20", "30"});
    EntriesFixture::addRider("40", "Ann", "Other", birch);
    EntriesFixture::addRider("2x", "Bo", "Lee", birch);
    EntriesFixture::addEntry("10", 1, 1);
    EntriesFixture::addEntry("10", 17, 1);
    EntriesFixture::addPairing(1, "10", "20", "First20", "Last20");
    EntriesFixture::addEntry("10", 2, 2);
    EntriesFixture::addEntry("40", 17, 1);
    // Another team's pairing naming this team's rider.
    EntriesFixture::addPairing(1, "40", "30", "First30", "Last30");
    return oak;
}

} // namespace

class TestBoothEntriesSave : public QObject {
    Q_OBJECT
private slots:
    void confirmationCountsTickedBoxes();
    void replacesTheTeamsRowsOfTheMeet();
    void nothingTickedDeletesTheTeamsRowsOnly();
    void partnerOfAnotherTeamTakesStoredNames();
    void refusals_data();
    void refusals();
    void relayPairsOfOtherTeams_data();
    void relayPairsOfOtherTeams();
    void savingTwiceLeavesTheSameRows();
    void failedWriteLeavesTheOldRows_data();
    void failedWriteLeavesTheOldRows();
};

void TestBoothEntriesSave::confirmationCountsTickedBoxes() {
    const QVector<EntryRow> rows{row("10", {1, 2, 17}, "20"), row("20", {}), row("30", {5})};
    // 3 + 0 + 1 = 4: the relay counts as one entry like any other class, and the named partner
    // adds none.
    QCOMPARE(EntrySave::entryCount(rows), 4);
    QCOMPARE(EntrySave::confirmation(0),
             QString("This will save all the changes made to this form. There are currently 0 "
                     "entries for this team. Are you sure you want to continue?"));
}

void TestBoothEntriesSave::replacesTheTeamsRowsOfTheMeet() {
    EntriesFixture fx;
    seedTwoTeams();
    // The stored pair 10>20 is turned round here, so a leftover of the old pair would show up in
    // the result.
    const QVector<EntryRow> rows{row("10", {3}), row("20", {4, 17}, "10"), row("30", {4})};
    const EntrySave::Outcome outcome = EntrySave::save(1, rows);
    QVERIFY2(outcome.saved(), qPrintable(outcome.text));
    // Rider 10 is only the partner now and gets no class 17 row of his own. 17 stands before 4
    // because the rows are ordered as text. 40:17 belongs to Birch Hill and stays.
    QCOMPARE(EntriesFixture::entries(1), QStringList({"10:3", "20:17", "20:4", "30:4", "40:17"}));
    QCOMPARE(EntriesFixture::pairings(1),
             QStringList({"20>10 First10 Last10", "40>30 First30 Last30"}));
    // Another meet keeps its rows.
    QCOMPARE(EntriesFixture::entries(2), QStringList({"10:2"}));
}

void TestBoothEntriesSave::nothingTickedDeletesTheTeamsRowsOnly() {
    EntriesFixture fx;
    seedTwoTeams();
    // Rows without ticks still matter: they are what tells save() whose old rows to delete.
    const QVector<EntryRow> rows{row("10", {}), row("20", {}), row("30", {})};
    QCOMPARE(EntrySave::entryCount(rows), 0);
    QVERIFY(EntrySave::save(1, rows).saved());
    QCOMPARE(EntriesFixture::entries(1), QStringList({"40:17"}));
    QCOMPARE(EntriesFixture::pairings(1), QStringList({"40>30 First30 Last30"}));
    QCOMPARE(EntriesFixture::entries(2), QStringList({"10:2"}));
}

void TestBoothEntriesSave::partnerOfAnotherTeamTakesStoredNames() {
    EntriesFixture fx;
    seedTwoTeams();
    EntriesFixture::addRider("50", "Cy", "Day", EntriesFixture::addTeam("Yew", "C"));
    QVERIFY(
        EntrySave::save(1, {row("10", {17}, "50"), row("20", {17}, "2x"), row("30", {})}).saved());
    // A row carries only the partner's number; the names in the pair come from the rider's own
    // record, whatever his team.
    QCOMPARE(EntriesFixture::pairings(1),
             QStringList({"10>50 Cy Day", "20>2x Bo Lee", "40>30 First30 Last30"}));
}

void TestBoothEntriesSave::refusals_data() {
    QTest::addColumn<QVector<EntryRow>>("rows");
    QTest::addColumn<QString>("message");
    const QString missing =
        "All riders entered in the 2 Person Relay must have a relay partner listed";
    const QString twice = "One rider cannot be involved in two different 2 Person Relay Teams";
    QTest::newRow("empty partner box")
        << QVector<EntryRow>{row("10", {17}, "20"), row("20", {}), row("30", {17})} << missing;
    // Rider 40 also has a stored pair with 30 at this meet, yet the message is the one about two
    // relay teams. The form's own rows are therefore checked before the pairs other teams have
    // saved.
    QTest::newRow("two riders name one partner")
        << QVector<EntryRow>{row("10", {17}, "40"), row("20", {}), row("30", {17}, "40")} << twice;
    // Rider 20 would be in two pairs, once as the partner of 10 and once with 40.
    QTest::newRow("partner rides the relay himself")
        << QVector<EntryRow>{row("10", {17}, "20"), row("20", {17}, "40"), row("30", {})} << twice;
    QTest::newRow("rider names himself")
        << QVector<EntryRow>{row("10", {1}), row("20", {17}, "20"), row("30", {})} << twice;
    // Row by row: the first row's check is told, whichever check it is.
    QTest::newRow("empty box in an earlier row")
        << QVector<EntryRow>{row("10", {17}), row("20", {17}, "40"), row("30", {17}, "40")}
        << missing;
    // The first row already shares partner 40 with the second, so the empty box in the third row
    // is not the one reported.
    QTest::newRow("twice named partner in an earlier row")
        << QVector<EntryRow>{row("10", {17}, "40"), row("20", {17}, "40"), row("30", {17})}
        << twice;
    QTest::newRow("partner names no rider")
        << QVector<EntryRow>{row("10", {17}, "123"), row("20", {}), row("30", {})}
        << "Relay partner 123 is not a rider.";
    // Rider numbers are exact text: "2" is not "20", "2X" is not "2x".
    QTest::newRow("a prefix of a rider number")
        << QVector<EntryRow>{row("10", {17}, "2"), row("20", {}), row("30", {})}
        << "Relay partner 2 is not a rider.";
    QTest::newRow("another case") << QVector<EntryRow>{row("10", {17}, "2X"), row("20", {}),
                                                       row("30", {})}
                                  << "Relay partner 2X is not a rider.";
}

void TestBoothEntriesSave::refusals() {
    QFETCH(QVector<EntryRow>, rows);
    QFETCH(QString, message);
    EntriesFixture fx;
    seedTwoTeams();
    const QStringList before = EntriesFixture::everything();
    const EntrySave::Outcome outcome = EntrySave::save(1, rows);
    // The kind is compared as int so that a mismatch prints both values.
    QCOMPARE(int(outcome.kind), int(EntrySave::Kind::Refused));
    QCOMPARE(outcome.text, message);
    QCOMPARE(EntriesFixture::everything(), before);
}

void TestBoothEntriesSave::relayPairsOfOtherTeams_data() {
    QTest::addColumn<int>("meet");
    QTest::addColumn<QVector<EntryRow>>("rows");
    QTest::addColumn<QString>("message"); // the refusal, or when saved the meet's pairs
    QTest::newRow("a relay rider another team named as partner")
        << 1 << QVector<EntryRow>{row("10", {}), row("20", {}), row("30", {17}, "20")}
        << "Rider 30 already rides the relay with rider 40 of Birch Hill at this meet.";
    QTest::newRow("a partner who rides the relay for another team")
        << 1 << QVector<EntryRow>{row("10", {17}, "40"), row("20", {}), row("30", {})}
        << "Rider 40 already rides the relay with rider 30 of Birch Hill at this meet.";
    // Being named as a partner blocks a rider just as riding does: 78>2x is stored, so 2x cannot
    // ride with 10.
    QTest::newRow("a partner another team named as partner")
        << 1 << QVector<EntryRow>{row("10", {17}, "2x"), row("20", {}), row("30", {})}
        << "Rider 2x already rides the relay with rider 78 of Yew at this meet.";
    QTest::newRow("the other team's pairs are at another meet")
        << 1 << QVector<EntryRow>{row("10", {17}, "79"), row("20", {17}, "77"), row("30", {})}
        << "10>79 First79 Last79|20>77 First77 Last77|40>30 First30 Last30|78>2x Bo Lee";
    // Both riders of the first row clash at meet 2, where 77>10 and 79>20 are stored. The row's
    // own rider is reported before his partner.
    QTest::newRow("the same at that other meet")
        << 2 << QVector<EntryRow>{row("10", {17}, "79"), row("20", {17}, "77"), row("30", {})}
        << "Rider 10 already rides the relay with rider 77 of Yew at this meet.";
    // 10>20 is stored for meet 1 by this same team. It is about to be deleted, so it must not
    // count against 20>10.
    QTest::newRow("the team's own stored pairs are replaced, not a clash")
        << 1 << QVector<EntryRow>{row("10", {}), row("20", {17}, "10"), row("30", {})}
        << "20>10 First10 Last10|40>30 First30 Last30|78>2x Bo Lee";
}

// One rider rides in one relay pair per meet, whichever team saved the pair.
void TestBoothEntriesSave::relayPairsOfOtherTeams() {
    QFETCH(int, meet);
    QFETCH(QVector<EntryRow>, rows);
    QFETCH(QString, message);
    EntriesFixture fx;
    seedTwoTeams();
    const int yew = EntriesFixture::addTeam("Yew", "C");
    EntriesFixture::addRiders(yew, {"77", "78", "79"});
    // Yew has one pair at meet 1 and two at meet 2, so the same rows can be accepted at one meet
    // and refused at the other.
    EntriesFixture::addPairing(1, "78", "2x", "Bo", "Lee");
    EntriesFixture::addPairing(2, "77", "10", "First10", "Last10");
    EntriesFixture::addPairing(2, "79", "20", "First20", "Last20");
    const QStringList before = EntriesFixture::everything();
    const EntrySave::Outcome outcome = EntrySave::save(meet, rows);
    // The column serves both outcomes: a '>' occurs only in the list of pairs, never in a refusal
    // text, and so tells which one is expected.
    if (message.contains('>')) {
        QVERIFY2(outcome.saved(), qPrintable(outcome.text));
        QCOMPARE(EntriesFixture::pairings(meet).join('|'), message);
        return;
    }
    QCOMPARE(int(outcome.kind), int(EntrySave::Kind::Refused));
    QCOMPARE(outcome.text, message);
    QCOMPARE(EntriesFixture::everything(), before);
}

void TestBoothEntriesSave::savingTwiceLeavesTheSameRows() {
    EntriesFixture fx;
    seedTwoTeams();
    const QVector<EntryRow> rows{row("10", {1, 17}, "20"), row("20", {2}), row("30", {2})};
    QVERIFY(EntrySave::save(1, rows).saved());
    const QStringList once = EntriesFixture::everything();
    // The second save finds the rows of the first in place and must replace them without doubling
    // any.
    QVERIFY(EntrySave::save(1, rows).saved());
    QCOMPARE(EntriesFixture::everything(), once);
    QCOMPARE(EntriesFixture::entries(1), QStringList({"10:1", "10:17", "20:2", "30:2", "40:17"}));
}

void TestBoothEntriesSave::failedWriteLeavesTheOldRows_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("table");
    // The three cases stop the save at different statements. Whichever one fails, deletes and
    // inserts that already ran have to be undone as well.
    QTest::newRow("pairing insert") << "INSERT"
                                    << "TblPairing";
    QTest::newRow("entry insert") << "INSERT"
                                  << "TblEntry";
    QTest::newRow("pairing delete") << "DELETE"
                                    << "TblPairing";
}

void TestBoothEntriesSave::failedWriteLeavesTheOldRows() {
    QFETCH(QString, statement);
    QFETCH(QString, table);
    EntriesFixture fx;
    seedTwoTeams();
    const QStringList before = EntriesFixture::everything();
    // Set up after seeding, since the seed itself inserts into these tables.
    EntriesFixture::refuse(statement, table);
    const EntrySave::Outcome outcome =
        EntrySave::save(1, {row("10", {3, 17}, "20"), row("20", {}), row("30", {4})});
    QCOMPARE(int(outcome.kind), int(EntrySave::Kind::WriteFailed));
    QVERIFY2(outcome.text.contains("disk full"), qPrintable(outcome.text));
    QCOMPARE(EntriesFixture::everything(), before);
}

QTEST_MAIN(TestBoothEntriesSave)
#include "tst_booth_entries_save.moc"
