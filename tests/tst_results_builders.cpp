/*
 * Seeds small seasons and compares the rows that the meet and overall standings builders return,
 * without any window. The helpers flatten each row to a string, so one comparison covers the order
 * of the teams, their places, points and totals. A failed build becomes a single "<failed: ...>"
 * entry and so cannot pass for an empty result. Places 1 to 8 are worth 8 down to 1 points unless
 * a test stores points of its own.
 */
#include "ResultsFixture.h"

#include "data/ClassCatalogue.h"
#include "results/RiderResultsSheet.h"
#include "standings/MeetStandings.h"
#include "standings/OverallStandings.h"

#include <QtTest>

namespace {

// A meet standings row as "Division|TeamName|TotalPoints|k:places/points ...", naming only
// the classes with something in them; every other class cell must be the blank " ".
QString meetRow(const Report::RecordSet& rs, int row) {
    QStringList cells;
    for (int k = 1; k <= ClassCatalogue::ClassCount; ++k) {
        const QString places = rs.value(row, QString("Placings%1").arg(k)).toString();
        const QString points = rs.value(row, QString("Points%1").arg(k)).toString();
        // A class is left out only if both of its cells are the single blank. An empty place with
        // "0" points in class 5 would show as "5:/0" and fail the comparison.
        if (places != " " || points != " ")
            cells << QString("%1:%2/%3").arg(k).arg(places, points);
    }
    // The four values go in with one arg() call, so a percent sign inside a team name is not taken
    // for a placeholder. A team without placings ends in a bare bar, as in "B|Pine|0|".
    return QString("%1|%2|%3|%4")
        .arg(rs.value(row, "Division").toString(), rs.value(row, "TeamName").toString(),
             rs.value(row, "TotalPoints").toString(), cells.join(' '));
}

// The rows keep the builder's order; sorting them here would hide a mistake in the ranking.
QStringList meetRows(int meet) {
    const MeetStandings::Standings r = MeetStandings::buildMeetStandings(meet);
    if (!r.ok())
        return {"<failed: " + r.result.message() + ">"};
    QStringList out;
    for (int i = 0; i < r.rows.size(); ++i)
        out << meetRow(r.rows, i);
    return out;
}

QStringList overallRows() {
    const OverallStandings::Standings r = OverallStandings::buildOverallStandings();
    if (!r.ok())
        return {"<failed: " + r.result.message() + ">"};
    QStringList out;
    for (int i = 0; i < r.rows.size(); ++i) {
        QStringList values;
        // The columns follow fields(): division, team, meets 1 to 3, total. "A|Elm|9|6|0|15" is 9
        // + 6 + 0 = 15.
        for (const QString& f : OverallStandings::fields())
            values << r.rows.value(i, f).toString();
        out << values.join('|');
    }
    return out;
}

// Five teams of two divisions, placed at meets 1 and 2.
void seedSeason(ResultsFixture& fx) {
    // Riders 101 and 102 ride for Oakwood, 201 for Elm, 301 for Birch, 401 for Aspen and 501 for
    // Cedar. Pine gets no placing at either meet, which gives the tests a team of blanks.
    fx.addSixTeams();
    // Meet 2.
    fx.place("102", {.meet = 2, .ring = 1, .classNumber = 5}, 4);
    fx.place("101", {.meet = 2, .ring = 1, .classNumber = 5}, 1);
    fx.place("301", {.meet = 2, .ring = 2, .classNumber = 5}, 2);
    fx.place("301", {.meet = 2, .ring = 1, .classNumber = 3}, 2); // Birch placed in two rings
    fx.place("201", {.meet = 2, .ring = 3, .classNumber = 1}, 3);
    fx.place("401", {.meet = 2, .ring = 2, .classNumber = 17}, 1);
    fx.place("501", {.meet = 2, .ring = 3, .classNumber = 2}, 1);
    fx.place("501", {.meet = 2, .ring = 3, .classNumber = 9}, 4);
    // Meet 1.
    fx.place("101", {.meet = 1, .ring = 1, .classNumber = 5}, 2);
    fx.place("201", {.meet = 1, .ring = 2, .classNumber = 1}, 1);
    // An eighth place still earns 1 point, which makes Elm's total at meet 1 8 + 1 = 9.
    fx.place("201", {.meet = 1, .ring = 2, .classNumber = 14}, 8);
}

} // namespace

// Every test function seeds a ResultsFixture of its own. The functions ending in _data supply the
// rows for which QtTest repeats the function of the same name.
class TestResultsBuilders : public QObject {
    Q_OBJECT
private slots:
    void meetStandingsPerTeamAndClass();
    void meetStandingsOfAnotherMeet();
    void noPlacingsForTheMeet_data();
    void noPlacingsForTheMeet();
    void teamsOfOneNameKeepTheirOwnPlacings();
    void placingCountsForTheRidersTeamNow();
    void pointsAddUpAsWholeNumbers();
    void overallStandingsPerMeet();
    void equalTotalsStandInNameOrder();
    void overallPlacingOfADeletedTeamCountsForNobody();
    void overallWithoutPlacingsOrTeams_data();
    void overallWithoutPlacingsOrTeams();
    void failedReadsAreReported();
};

void TestResultsBuilders::meetStandingsPerTeamAndClass() {
    ResultsFixture fx;
    seedSeason(fx);
    // Division A before B whatever the totals; equal totals (Cedar, Oakwood) by name; the
    // team without placings last in its division with blank cells.
    QCOMPARE(meetRows(2),
             QStringList({"A|Aspen|8|17:1/8", "A|Elm|6|1:3/6", "B|Birch|14|3:2/7 5:2/7",
                          "B|Cedar|13|2:1/8 9:4/5", "B|Oakwood|13|5:1,4/13", "B|Pine|0|"}));
    // Built once more for what the flattened rows leave out: the flag, the field names and the raw
    // cell values.
    const MeetStandings::Standings r = MeetStandings::buildMeetStandings(2);
    QVERIFY(!r.noPlacings);
    QCOMPARE(r.rows.fields().mid(0, 5),
             QStringList({"TeamName", "Division", "TotalPoints", "Placings1", "Points1"}));
    QCOMPARE(r.rows.fields().last(), QString("Points17"));
    // Three leading fields and a pair of places and points for each of the 17 classes: 3 + 2 * 17
    // = 37.
    QCOMPARE(r.rows.fields().size(), 37);
    // Pine's cells are blanks, not zeros; its total is a number.
    QCOMPARE(r.rows.value(5, "Placings5").toString(), QString(" "));
    QCOMPARE(r.rows.value(5, "Points5").toString(), QString(" "));
    QCOMPARE(r.rows.value(5, "TotalPoints"), QVariant(0));
}

void TestResultsBuilders::meetStandingsOfAnotherMeet() {
    ResultsFixture fx;
    seedSeason(fx);
    // One counted placing at the meet is enough for all teams to be listed, so four of them stand
    // here with 0.
    QCOMPARE(meetRows(1), QStringList({"A|Elm|9|1:1/8 14:8/1", "A|Aspen|0|", "B|Oakwood|7|5:2/7",
                                       "B|Birch|0|", "B|Cedar|0|", "B|Pine|0|"}));
}

void TestResultsBuilders::noPlacingsForTheMeet_data() {
    QTest::addColumn<QString>("season");
    QTest::newRow("meet without placings") << "other meet only";
    QTest::newRow("only placings of a deleted rider") << "deleted rider";
    QTest::newRow("only placings of a deleted team's rider") << "deleted team";
    QTest::newRow("no team at all") << "no team";
}

void TestResultsBuilders::noPlacingsForTheMeet() {
    QFETCH(QString, season);
    ResultsFixture fx;
    // "deleted team" has no branch of its own name and is handled by the last else. There the
    // placed rider belongs to Elm, and Oakwood remains as a team without placings.
    if (season != "no team") {
        const int oak = fx.addTeam("Oakwood", "B");
        const int elm = fx.addTeam("Elm", "A");
        fx.addRider("1", "Ona", "Oak", oak);
        fx.addRider("2", "Cy", "Elm", elm);
        if (season == "other meet only") {
            fx.place("1", {.meet = 1, .ring = 1, .classNumber = 5}, 1);
        } else if (season == "deleted rider") {
            fx.place("1", {.meet = 2, .ring = 1, .classNumber = 5}, 1);
            fx.deleteRider("1");
        } else {
            fx.place("2", {.meet = 2, .ring = 1, .classNumber = 5}, 1);
            fx.deleteTeam(elm);
        }
    } else {
        fx.place("1", {.meet = 2, .ring = 1, .classNumber = 5},
                 1); // a placing whose rider and team never existed
    }
    const MeetStandings::Standings r = MeetStandings::buildMeetStandings(2);
    // An empty meet is a successful build with noPlacings set, so callers have to look at both to
    // tell it from a failure.
    QVERIFY(r.ok());
    QVERIFY(r.noPlacings);
    QCOMPARE(r.rows.size(), 0); // teams are not listed with blanks then
}

void TestResultsBuilders::teamsOfOneNameKeepTheirOwnPlacings() {
    ResultsFixture fx;
    const int first = fx.addTeam("Oakwood", "B");
    fx.addTeam("Maple", "B");
    // The second Oakwood gets a code of its own, with Maple created in between. Grouping by name
    // would merge both into one row of 38 points.
    const int second = fx.addTeam("Oakwood", "B");
    fx.addRider("1", "Ona", "First", first);
    fx.addRider("2", "Ben", "Second", second);
    fx.addRider("3", "Cy", "Orphan", 99); // a team code that names no team
    fx.place("1", {.meet = 2, .ring = 1, .classNumber = 1}, 1);
    fx.place("2", {.meet = 2, .ring = 1, .classNumber = 1}, 2);
    fx.place("3", {.meet = 2, .ring = 1, .classNumber = 1}, 3);
    fx.place("2", {.meet = 2, .ring = 1, .classNumber = 2}, 1);
    fx.place("1", {.meet = 2, .ring = 1, .classNumber = 2}, 3);
    fx.place("1", {.meet = 2, .ring = 1, .classNumber = 4}, 5);
    fx.place("2", {.meet = 2, .ring = 1, .classNumber = 4}, 4);
    // The team created second leads with 7 + 8 + 5 = 20 against 8 + 6 + 4 = 18. Rider 3's third
    // place in class 1 shows up in no row, as its team code matches no team.
    QCOMPARE(meetRows(2), QStringList({"B|Oakwood|20|1:2/7 2:1/8 4:4/5",
                                       "B|Oakwood|18|1:1/8 2:3/6 4:5/4", "B|Maple|0|"}));
    QCOMPARE(overallRows(),
             QStringList({"B|Oakwood|0|20|0|20", "B|Oakwood|0|18|0|18", "B|Maple|0|0|0|0"}));
}

void TestResultsBuilders::placingCountsForTheRidersTeamNow() {
    ResultsFixture fx;
    const int elm = fx.addTeam("Elm", "A");
    const int oak = fx.addTeam("Oakwood", "A");
    fx.addRider("7", "Ona", "Mover", elm);
    fx.place("7", {.meet = 2, .ring = 1, .classNumber = 3}, 1); // won for Elm in ring 1 ...
    fx.moveRider("7", oak); // ... and Oakwood (ring 2) holds the rider now
    fx.place("7", {.meet = 2, .ring = 2, .classNumber = 4}, 2);
    // Both placings count for Oakwood, 8 + 7 = 15, although the first was won before the move. Elm
    // keeps nothing.
    QCOMPARE(meetRows(2), QStringList({"A|Oakwood|15|3:1/8 4:2/7", "A|Elm|0|"}));
    QCOMPARE(overallRows(), QStringList({"A|Oakwood|0|15|0|15", "A|Elm|0|0|0|0"}));
}

void TestResultsBuilders::pointsAddUpAsWholeNumbers() {
    ResultsFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("1", "Ona", "Oak", oak);
    fx.placeWithPoints("1", {.meet = 2, .ring = 1, .classNumber = 1}, 1,
                       2.5); // halves go to the even neighbour
    fx.placeWithPoints("1", {.meet = 2, .ring = 1, .classNumber = 2}, 1, 3.5);
    fx.placeWithPoints("1", {.meet = 2, .ring = 1, .classNumber = 3}, 1, 7.6);
    fx.placeWithPoints("1", {.meet = 2, .ring = 1, .classNumber = 4}, 1,
                       QVariant()); // no points stored
    fx.placeWithPoints("1", {.meet = 2, .ring = 1, .classNumber = 4}, 2, 2.5);
    fx.placeWithPoints("1", {.meet = 1, .ring = 1, .classNumber = 5}, 2, 0.5);
    // Each placing is rounded before it is added: 2.5 to 2, 3.5 to 4, 7.6 to 8, and 2.5 to 2
    // again. Missing points add 0, yet the place is still listed, hence "1,2/2" in class 4.
    // Rounding halves up would give 18 instead of 16.
    QCOMPARE(meetRows(2), QStringList({"B|Oakwood|16|1:1/2 2:1/4 3:1/8 4:1,2/2"}));
    QCOMPARE(overallRows(), QStringList({"B|Oakwood|0|16|0|16"}));
    // The rider results print and add the same whole numbers.
    RiderResultsSheet sheet;
    const std::optional<Report::Document> doc = sheet.build();
    QVERIFY(doc);
    QStringList points;
    for (const Report::TextItem& t : doc->pages[0].texts)
        if (t.element == "TxtPoints")
            points << t.text;
    // In order of class: 2, 4 and 8, then 0 and 2 for the two placings in class 4, then 0 for the
    // 0.5 stored at meet 1.
    QCOMPARE(points, QStringList({"2", "4", "8", "0", "2", "0"}));
    QCOMPARE(doc->pages[0].findElement("SumRiderPoints")->text, QString("16"));
    QCOMPARE(doc->pages[0].findElement("SumTeamPoints")->text, QString("16"));
}

void TestResultsBuilders::overallStandingsPerMeet() {
    ResultsFixture fx;
    seedSeason(fx);
    fx.place("301", {.meet = 3, .ring = 1, .classNumber = 6}, 1); // Birch at meet 3
    // Division comes before total: Elm with 15 stands above Birch, whose 14 and the 8 added at
    // meet 3 make 22.
    QCOMPARE(overallRows(),
             QStringList({"A|Elm|9|6|0|15", "A|Aspen|0|8|0|8", "B|Birch|0|14|8|22",
                          "B|Oakwood|7|13|0|20", "B|Cedar|0|13|0|13", "B|Pine|0|0|0|0"}));
}

void TestResultsBuilders::equalTotalsStandInNameOrder() {
    ResultsFixture fx;
    // Zed, amber and Mid tie at each meet and overall. Their codes (Zed, Mid, amber), the
    // byte order of their names (Mid, Zed, amber) and the order of the totals alone (Ash's
    // 24 first) each differ from the order wanted.
    const QStringList teams = {"Zed", "low", "Mid", "Ash", "Top", "amber"};
    // Rider numbers are the index in teams plus one, so the lambda below can find a rider from the
    // team's name. Ash alone is in division D.
    for (int i = 0; i < teams.size(); ++i)
        fx.addRider(QString::number(i + 1), teams[i], "Rider",
                    fx.addTeam(teams[i], teams[i] == "Ash" ? "D" : "C"));
    // Stores the points directly as 9 - place, so place 1 gives 8 and place 8 gives 1. The name
    // has to be one from teams, since the rider number is worked out from its index.
    const auto placed = [&teams](const QString& team, int classNumber, int place, int meet) {
        const QString rider = QString::number(teams.indexOf(team) + 1);
        TestFixture::addPlacing({.meet = meet, .ring = 1, .classNumber = classNumber}, place, rider,
                                9 - place);
    };
    placed("Ash", 5, 1, 2);
    placed("Ash", 6, 1, 2);
    placed("Ash", 7, 1, 2);
    placed("Top", 1, 1, 2);
    placed("Top", 2, 1, 2);
    placed("Zed", 1, 2, 2);
    placed("amber", 2, 2, 2);
    placed("Mid", 3, 2, 2);
    placed("low", 4, 8, 2);
    // Amber reaches its 4 points by a sixth and an eighth place (3 + 1), Zed and Mid by one fifth
    // place each, so the tie does not depend on equal placings.
    placed("amber", 1, 6, 1);
    placed("Zed", 1, 5, 1);
    placed("Mid", 3, 5, 1);
    placed("amber", 2, 8, 1);
    QCOMPARE(meetRows(2),
             QStringList({"C|Top|16|1:1/8 2:1/8", "C|amber|7|2:2/7", "C|Mid|7|3:2/7",
                          "C|Zed|7|1:2/7", "C|low|1|4:8/1", "D|Ash|24|5:1/8 6:1/8 7:1/8"}));
    // The teams on 0 points follow the same rule: "low" stands before "Top", where byte order
    // would put the capital first.
    QCOMPARE(meetRows(1), QStringList({"C|amber|4|1:6/3 2:8/1", "C|Mid|4|3:5/4", "C|Zed|4|1:5/4",
                                       "C|low|0|", "C|Top|0|", "D|Ash|0|"}));
    QCOMPARE(overallRows(), QStringList({"C|Top|0|16|0|16", "C|amber|4|7|0|11", "C|Mid|4|7|0|11",
                                         "C|Zed|4|7|0|11", "C|low|0|1|0|1", "D|Ash|0|24|0|24"}));
}

void TestResultsBuilders::overallPlacingOfADeletedTeamCountsForNobody() {
    ResultsFixture fx;
    const int alpha = fx.addTeam("Alpha", "C");
    const int beta = fx.addTeam("Beta", "C");
    const int gamma = fx.addTeam("Gamma", "C");
    fx.addRider("1", "Ann", "Alpha", alpha);
    fx.addRider("2", "Bo", "Beta", beta);
    fx.addRider("3", "Gus", "Gamma", gamma);
    fx.place("1", {.meet = 1, .ring = 1, .classNumber = 1}, 3);
    fx.place("2", {.meet = 1, .ring = 1, .classNumber = 1}, 1);
    fx.place("2", {.meet = 2, .ring = 1, .classNumber = 2}, 1);
    fx.place("3", {.meet = 1, .ring = 1, .classNumber = 1}, 2);
    fx.place("3", {.meet = 2, .ring = 1, .classNumber = 2}, 2);
    fx.place("3", {.meet = 3, .ring = 1, .classNumber = 3}, 1);
    fx.deleteTeam(beta); // its rider stays behind with a team code of nobody
    // Beta would have stood between the two with 16 points. The others do not move up when it
    // goes: Gamma keeps 7 for its second place in class 1 although the winner has gone.
    QCOMPARE(overallRows(), QStringList({"C|Gamma|7|7|8|22", "C|Alpha|6|0|0|6"}));
    QCOMPARE(meetRows(1), QStringList({"C|Gamma|7|1:2/7", "C|Alpha|6|1:3/6"}));
}

void TestResultsBuilders::overallWithoutPlacingsOrTeams_data() {
    QTest::addColumn<QString>("season");
    QTest::newRow("no placing at all") << "no placings";
    QTest::newRow("only placings of deleted riders") << "deleted rider";
    QTest::newRow("no team") << "no team";
}

void TestResultsBuilders::overallWithoutPlacingsOrTeams() {
    QFETCH(QString, season);
    ResultsFixture fx;
    // Here the rider carries team code 5 while no team exists, so there is nobody to credit the
    // placing to.
    if (season == "no team") {
        fx.addRider("1", "Ona", "Oak", 5);
        fx.place("1", {.meet = 1, .ring = 1, .classNumber = 1}, 1);
    } else {
        const int oak = fx.addTeam("Oakwood", "B");
        fx.addRider("1", "Ona", "Oak", oak);
        // Only rider 2 was placed. Rider 1 and the team remain after the deletion, which shows
        // that a team alone does not produce a row.
        if (season == "deleted rider") {
            fx.addRider("2", "Ben", "Gone", oak);
            fx.place("2", {.meet = 1, .ring = 1, .classNumber = 1}, 1);
            fx.deleteRider("2");
        }
    }
    // No rows at all: the teams are not listed with zeros.
    QCOMPARE(overallRows(), QStringList());
}

void TestResultsBuilders::failedReadsAreReported() {
    ResultsFixture fx;
    seedSeason(fx);
    // Seeding needs the table, so it is broken only afterwards; both builders must then name it in
    // their message.
    ResultsFixture::breakTable("TblPlacing");
    const MeetStandings::Standings meet = MeetStandings::buildMeetStandings(2);
    QVERIFY(!meet.ok());
    QVERIFY(meet.result.message().contains("TblPlacing"));
    QVERIFY(!meet.noPlacings); // a failure is not an empty meet
    const OverallStandings::Standings overall = OverallStandings::buildOverallStandings();
    QVERIFY(!overall.ok());
    QVERIFY(overall.result.message().contains("TblPlacing"));
}

QTEST_MAIN(TestResultsBuilders)
#include "tst_results_builders.moc"
