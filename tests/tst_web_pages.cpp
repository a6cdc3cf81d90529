#include "PageText.h"
#include "ResultsFixture.h"

#include "data/ClassCatalogue.h"
#include "data/Globals.h"
#include "data/SeasonBackup.h"
#include "standings/MeetStandings.h"
#include "standings/OverallStandings.h"
#include "web/Html.h"
#include "web/ResultsPages.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QtTest>

// The results pages as a phone shows them: the rows of the printed standings, the places of
// every class in every ring, stored text shown as typed, rider names only when turned on.
class TestWebPages : public QObject {
    Q_OBJECT
private slots:
    void relayPairsListBothRiders();
    void everyStoredTextIsEscapedOnEveryPage();
    void meetStandingsHaveTheSheetsRowsByDivision();
    void indexListsEachTeamWithItsRingAtEachMeet();
    void teamPageRowsAreTheMeetStandingsRows();
    void ringPageStartsWithItsClassesAndShortLines();
    void ringPagesListThePlacesOfEveryClass();
    void overallStandingsBySeason();
    void indexLinksEveryPageRelatively();
    void everyPageStandsAlone();
    void storedTextIsShownAsTyped();
    void riderNamesOnlyWhenTurnedOn();
    void aSeasonWithoutPlacingsSaysSo();
    void unchangedPagesKeepTheirBytesAndTag();
    void eachPageSaysWhetherItsResultsAreFinal_data();
    void eachPageSaysWhetherItsResultsAreFinal();
    void theMarkIsReadThroughTheRendersConnection();
    void aFailedReadMakesNoPages();
};

namespace {

ResultsPages::Options options(bool names = false) {
    ResultsPages::Options o;
    o.district = "7";
    o.rings = 2;
    o.riderNames = names;
    o.made = QDateTime(QDate(2027, 6, 12), QTime(15, 5, 9));
    return o;
}

WebPages::PageSetPtr render(bool names = false) {
    const ResultsPages::Rendered r = ResultsPages::render(options(names));
    if (!r.ok())
        qWarning("render failed: %s", qPrintable(r.error));
    return r.pages;
}

// Six teams of two divisions. Each sort key alone gives another order: division A stands
// first with smaller totals, Elm above Aspen by points against the name order, and Birch
// above Cedar on equal points by name against the order they were added in.
QString markOn(const WebPages::PageSetPtr& pages, const QString& path);

int teamCode(const QString& name) {
    const Db::Read r = Db::read("SELECT TeamCode FROM TblTeam WHERE TeamName = ?", {name});
    return r.ok() && r.rows.size() == 1 ? r.rows.first().toInt("TeamCode") : -1;
}

QString teamPage(const WebPages::PageSetPtr& pages, int code) {
    return PageText::html(pages, ResultsPages::teamPath(code));
}

// The outline from the heading `from` to the next heading of the same kind ("# Meet ").
QStringList section(const QStringList& outline, const QString& from, const QString& kind) {
    QStringList out;
    bool in = false;
    for (const QString& line : outline) {
        if (line.startsWith(kind))
            in = line == from;
        if (in)
            out << line;
    }
    return out;
}

// Every link of a fragment, in order.
QStringList hrefsIn(const QString& html) {
    static const QRegularExpression hrefs("href=\"([^\"]*)\"");
    QStringList links;
    auto it = hrefs.globalMatch(html);
    while (it.hasNext())
        links << it.next().captured(1);
    return links;
}

void seedSeason(ResultsFixture& fx) {
    fx.addSixTeams();
    // Meet 1, points 9 - place.
    fx.place("102", {.meet = 1, .ring = 1, .classNumber = 5}, 4);
    fx.place("101", {.meet = 1, .ring = 1, .classNumber = 5}, 1);
    fx.place("301", {.meet = 1, .ring = 1, .classNumber = 5}, 2);
    fx.place("102", {.meet = 1, .ring = 2, .classNumber = 7}, 7);
    fx.place("301", {.meet = 1, .ring = 2, .classNumber = 3}, 3);
    fx.place("201", {.meet = 1, .ring = 1, .classNumber = 1}, 3);
    fx.place("201", {.meet = 1, .ring = 2, .classNumber = 14}, 6);
    fx.place("401", {.meet = 1, .ring = 2, .classNumber = 17}, 1);
    fx.place("501", {.meet = 1, .ring = 1, .classNumber = 2}, 1);
    fx.place("501", {.meet = 1, .ring = 1, .classNumber = 9}, 4);
    // Meet 2, one of them in a ring beyond the district's two; meet 3.
    fx.place("201", {.meet = 2, .ring = 3, .classNumber = 1}, 1);
    fx.place("501", {.meet = 3, .ring = 1, .classNumber = 2}, 2);
}

} // namespace

void TestWebPages::meetStandingsHaveTheSheetsRowsByDivision() {
    ResultsFixture fx;
    seedSeason(fx);
    const QString page = PageText::html(render(), "/meet-1.html");
    QCOMPARE(PageText::outline(page),
             QStringList({"# Meet 1 Team Standings", "# Division A",
                          "Elm Class 1: place 3, 6 points Class 14: place 6, 3 points | 9",
                          "Aspen Class 17: place 1, 8 points | 8", "# Division B",
                          "Oakwood Class 5: places 1,4, 13 points Class 7: place 7, 2 points | 15",
                          "Birch Class 3: place 3, 6 points Class 5: place 2, 7 points | 13",
                          "Cedar Class 2: place 1, 8 points Class 9: place 4, 5 points | 13",
                          "Pine | 0"}));
    QVERIFY(page.contains("<a href=\"meet-1-ring-1.html\">Ring 1</a>"));
    QVERIFY(page.contains("<a href=\"meet-1-ring-2.html\">Ring 2</a>"));
}

// A parent finds the team on the index, with the ring it rides in at each meet: by the
// team's own rows of the ring assignments, two teams of one name apart.
void TestWebPages::indexListsEachTeamWithItsRingAtEachMeet() {
    ResultsFixture fx;
    const int oakB = fx.addTeam("Oak", "B");
    const int elm = fx.addTeam("Elm", "A");
    const int oakA = fx.addTeam("Oak", "A");
    fx.addTeam("Ash", "B"); // no ring anywhere
    fx.assignRing(oakB, 1, 1);
    fx.assignRing(oakB, 2, 2);
    fx.assignRing(oakA, 2, 1);
    fx.assignRing(elm, 1, 1);
    fx.assignRing(elm, 2, 3);
    fx.assignRing(elm, 1, 3);  // two rings at one meet
    fx.assignRing(oakA, 5, 3); // beyond the district's rings, with no page of its own
    const WebPages::PageSetPtr pages = render();
    const QString index = PageText::html(pages, "/index.html");
    QCOMPARE(section(PageText::outline(index), "# Teams", "# "),
             QStringList({"# Teams", "Ash Division B | - | - | -",
                          "Elm Division A | Ring 1 | - | Ring 1 , Ring 2",
                          "Oak Division B | Ring 1 | Ring 2 | -",
                          "Oak Division A | Ring 2 | - | Ring 5"}));
    const QString teams = index.mid(index.indexOf("<h2 id=\"teams\">"));
    QCOMPARE(
        hrefsIn(teams),
        QStringList({QString("team-%1.html").arg(teamCode("Ash")), QString("team-%1.html").arg(elm),
                     "meet-1-ring-1.html", "meet-3-ring-1.html", "meet-3-ring-2.html",
                     QString("team-%1.html").arg(oakB), "meet-1-ring-1.html", "meet-2-ring-2.html",
                     QString("team-%1.html").arg(oakA), "meet-1-ring-2.html"}));
    // The team's own page says it too, meet by meet.
    const QStringList oakPage = PageText::outline(teamPage(pages, oakA));
    QCOMPARE(oakPage.first(), QString("# Oak"));
    QVERIFY(teamPage(pages, oakA)
                .contains("<p>Rides in <a href=\"meet-1-ring-2.html\">Ring "
                          "2</a>. <a href=\"meet-1.html\">Team Standings</a>"));
    QVERIFY(teamPage(pages, oakA).contains("<p>No ring assigned yet. <a href=\"meet-2.html\">"));
    QVERIFY(teamPage(pages, oakA).contains("<p>Rides in Ring 5. <a href=\"meet-3.html\">"));
}

// A team's page has its row of each meet's standings as the printed sheet has it: the team by
// its code (another team has its name), every ring's places (one won outside the team's ring),
// each meet's own (another meet's are not), a rider counting for the team he rides for now.
void TestWebPages::teamPageRowsAreTheMeetStandingsRows() {
    ResultsFixture fx;
    const int oakB = fx.addTeam("Oak", "B");
    const int oakA = fx.addTeam("Oak", "A");
    const int elm = fx.addTeam("Elm", "B");
    fx.addRider("101", "Ona", "Oak", oakB);
    fx.addRider("102", "Ben", "Oak", oakB);
    fx.addRider("103", "Cal", "Moss", elm);
    fx.addRider("201", "Ada", "Oak", oakA);
    fx.addRider("301", "Di", "Elm", elm);
    fx.assignRing(oakB, 1, 1);
    fx.assignRing(oakA, 2, 1);
    fx.assignRing(elm, 1, 1);
    fx.assignRing(oakB, 2, 2);
    fx.place("102", {.meet = 1, .ring = 1, .classNumber = 5}, 4);
    fx.place("101", {.meet = 1, .ring = 1, .classNumber = 5}, 2);
    fx.place("101", {.meet = 1, .ring = 2, .classNumber = 3}, 1); // outside the team's ring
    fx.place("201", {.meet = 1, .ring = 2, .classNumber = 5}, 1);
    fx.place("301", {.meet = 1, .ring = 1, .classNumber = 5}, 3);
    fx.place("103", {.meet = 1, .ring = 1, .classNumber = 7}, 5);
    fx.moveRider("103", oakB); // placed for Elm, rides for Oak now
    fx.place("101", {.meet = 2, .ring = 2, .classNumber = 5}, 1);
    fx.place("102", {.meet = 2, .ring = 2, .classNumber = 9}, 6);
    fx.place("301", {.meet = 2, .ring = 2, .classNumber = 9}, 2);
    const WebPages::PageSetPtr pages = render();
    QVERIFY(pages);

    QMap<int, QString> names;
    const Db::Read classes = Db::read("SELECT ClassNumber, ClassName FROM TblClass");
    QVERIFY(classes.ok());
    for (const Db::Row& c : classes.rows)
        names.insert(c.toInt("ClassNumber"), c.text("ClassName"));
    int compared = 0;
    for (int meet = 1; meet <= 3; ++meet) {
        const MeetStandings::Standings standings = MeetStandings::buildMeetStandings(meet);
        QVERIFY(standings.ok());
        QCOMPARE(standings.teams.size(), standings.rows.size());
        for (int row = 0; row < standings.rows.size(); ++row) {
            const int code = standings.teams.at(row).teamCode;
            QStringList expected;
            for (int k = 1; k <= ClassCatalogue::ClassCount; ++k) {
                const QString places =
                    standings.rows.value(row, QString("Placings%1").arg(k)).toString();
                if (places.trimmed().isEmpty())
                    continue;
                QStringList each;
                const QStringList placeList = places.split(',');
                for (int i = 0; i < placeList.size(); ++i)
                    each << placeList.at(i) + " - " +
                                standings.teams.at(row).riders[k - 1].value(i);
                expected
                    << QString("Class %1: %2 | %3 | %4")
                           .arg(k)
                           .arg(names.value(k), each.join(' '),
                                standings.rows.value(row, QString("Points%1").arg(k)).toString());
            }
            QStringList shown;
            QString standing;
            for (const QString& line : section(PageText::outline(teamPage(pages, code)),
                                               QString("# Meet %1").arg(meet), "# ")) {
                if (line.startsWith("Class "))
                    shown << line;
                else if (line.startsWith("= "))
                    standing = line;
            }
            QCOMPARE(shown, expected);
            const int total = standings.rows.value(row, "TotalPoints").toInt();
            QVERIFY2(total == 0 ? standing.startsWith("= No points yet")
                                : standing.endsWith(QString(" with %1 points").arg(total)),
                     qPrintable(standing));
            compared += int(expected.size());
        }
        // Every row of the meet's standings links to its own team's page, in the sheet's order.
        QStringList links;
        for (const QString& href : hrefsIn(PageText::html(pages, ResultsPages::meetPath(meet))))
            if (href.startsWith("team-"))
                links << href;
        QStringList codes;
        for (const MeetStandings::RowTeam& t : standings.teams)
            codes << QString("team-%1.html").arg(t.teamCode);
        QCOMPARE(links, codes);
    }
    QCOMPARE(compared, 8);
    // What those rows are, as the sheet prints them.
    const QStringList oak = PageText::outline(teamPage(pages, oakB));
    QCOMPARE(section(oak, "# Meet 1", "# ").mid(2),
             QStringList({"= 1st of 2 teams in Division B with 24 points",
                          "Class 3: Hunt Seat Fitting and Showing | 1 - 101 | 8",
                          "Class 5: Saddle Seat Pattern | 2 - 101 4 - 102 | 12",
                          "Class 7: Hunt Seat Equitation | 5 - 103 | 4"}));
    QCOMPARE(section(oak, "# Season", "# "),
             QStringList({"# Season", "= 1st of 2 teams in Division B with 35 points"}));
    QCOMPARE(section(PageText::outline(teamPage(pages, elm)), "# Meet 2", "# ").mid(2),
             QStringList({"= 2nd of 2 teams in Division B with 7 points",
                          "Class 9: Hunt Seat Over Fences | 2 - 301 | 7"}));
    QCOMPARE(section(PageText::outline(teamPage(pages, oakA)), "# Meet 3", "# ").mid(1),
             QStringList({"[Not yet ridden]", "(No placings yet.)"}));
    // The overall standings link each row to its team the same way.
    const OverallStandings::Standings overall = OverallStandings::buildOverallStandings();
    QStringList links;
    for (const QString& href : hrefsIn(PageText::html(pages, "/overall.html")))
        if (href.startsWith("team-"))
            links << href;
    QCOMPARE(links,
             QStringList({QString("team-%1.html").arg(oakA), QString("team-%1.html").arg(oakB),
                          QString("team-%1.html").arg(elm)}));
    QCOMPARE(overall.teamCodes, QVector<int>({oakA, oakB, elm}));
}

// A ring's page starts with its classes, each a jump to its place; a class without placings
// is one line: "no placings yet", or "not held" for one closed so.
void TestWebPages::ringPageStartsWithItsClassesAndShortLines() {
    ResultsFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("101", "Ona", "Oak", oak);
    fx.assignRing(oak, 1, 1);
    fx.addEntry("101", 7, 1);  // entered, not yet placed
    fx.addEntry("101", 16, 1); // closed as not held
    fx.addChange({.meet = 1, .ring = 1, .classNumber = 16}, 0, QVariant(), QVariant(), "close");
    fx.place("101", {.meet = 1, .ring = 1, .classNumber = 5}, 1);
    fx.place("101", {.meet = 1, .ring = 1, .classNumber = 17}, 2);
    const QString ring = PageText::html(render(), "/meet-1-ring-1.html");
    static const QRegularExpression items("<li><a href=\"(#[^\"]*)\">([^<]*)</a></li>");
    QStringList anchors;
    QStringList captions;
    auto it = items.globalMatch(ring);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        anchors << m.captured(1);
        captions << PageText::plain(m.captured(2));
    }
    QStringList expected;
    for (int k = 1; k <= ClassCatalogue::ClassCount; ++k)
        expected << QString("#class-%1").arg(k);
    QCOMPARE(anchors, expected);
    QCOMPARE(captions.value(4), QString("Class 5: Saddle Seat Pattern"));
    QCOMPARE(captions.value(16), QString("Class 17: Two Person Relay"));
    // The list stands first, and each jump lands on exactly one place further down.
    const int list = int(ring.indexOf("<ul class=\"toc\" id=\"classes\">"));
    QVERIFY(list > 0 && list < ring.indexOf("<h2"));
    for (const QString& anchor : anchors)
        QCOMPARE(ring.count("id=\"" + anchor.mid(1) + "\""), 1);
    QVERIFY(ring.indexOf("id=\"class-17\"") > ring.indexOf("id=\"class-5\""));
    // Sections for the placed classes alone, each with a way back to the list.
    QCOMPARE(ring.count("<h2"), 2);
    QCOMPARE(ring.count("<a href=\"#classes\">"), 2);
    QCOMPARE(
        PageText::classSection(ring, 5),
        QStringList({"# Class 5: Saddle Seat Pattern", "[not yet checked]", "1 | 101 | Oakwood"}));
    QCOMPARE(PageText::classSection(ring, 7),
             QStringList({"- Class 7: Hunt Seat Equitation - no placings yet"}));
    QCOMPARE(PageText::classSection(ring, 16), QStringList({"- Class 16: Timed Event - not held"}));
    QCOMPARE(PageText::classSection(ring, 1),
             QStringList({"- Class 1: Western Fitting and Showing - no placings yet"}));
}

void TestWebPages::ringPagesListThePlacesOfEveryClass() {
    ResultsFixture fx;
    seedSeason(fx);
    const WebPages::PageSetPtr pages = render();
    const QString ring1 = PageText::html(pages, "/meet-1-ring-1.html");
    // In place order, whatever order they were saved in.
    QCOMPARE(PageText::classSection(ring1, 5),
             QStringList({"# Class 5: Saddle Seat Pattern", "[not yet checked]",
                          "1 | 101 | Oakwood", "2 | 301 | Birch", "4 | 102 | Oakwood"}));
    QCOMPARE(PageText::classSection(ring1, 7),
             QStringList({"- Class 7: Hunt Seat Equitation - no placings yet"}));
    const QString ring2 = PageText::html(pages, "/meet-1-ring-2.html");
    QCOMPARE(
        PageText::classSection(ring2, 7),
        QStringList({"# Class 7: Hunt Seat Equitation", "[not yet checked]", "7 | 102 | Oakwood"}));
    QCOMPARE(PageText::classSection(ring2, 17),
             QStringList({"# Class 17: Two Person Relay", "[not yet checked]", "1 | 401 | Aspen"}));
    // Every class of the line-up has its heading or its line, in class order.
    QStringList headings;
    for (const QString& line : PageText::outline(ring2))
        if (line.startsWith("# Class ") || line.startsWith("- Class "))
            headings << line.mid(2).section(':', 0, 0);
    QStringList expected;
    for (int k = 1; k <= 17; ++k)
        expected << QString("Class %1").arg(k);
    QCOMPARE(headings, expected);
    // A ring beyond the district's shows where a placing was stored in it.
    QCOMPARE(PageText::classSection(PageText::html(pages, "/meet-2-ring-3.html"), 1),
             QStringList(
                 {"# Class 1: Western Fitting and Showing", "[not yet checked]", "1 | 201 | Elm"}));
    QVERIFY(!pages->pages.contains("/meet-1-ring-3.html"));
    QVERIFY(pages->pages.contains("/meet-3-ring-2.html"));
}

void TestWebPages::overallStandingsBySeason() {
    ResultsFixture fx;
    seedSeason(fx);
    QCOMPARE(PageText::outline(PageText::html(render(), "/overall.html")),
             QStringList({"# Overall Standings", "# Division A", "Elm | 9 | 8 | 0 | 17",
                          "Aspen | 8 | 0 | 0 | 8", "# Division B", "Cedar | 13 | 0 | 7 | 20",
                          "Oakwood | 15 | 0 | 0 | 15", "Birch | 13 | 0 | 0 | 13",
                          "Pine | 0 | 0 | 0 | 0"}));
}

void TestWebPages::indexLinksEveryPageRelatively() {
    ResultsFixture fx;
    seedSeason(fx);
    const WebPages::PageSetPtr pages = render();
    const QString index = PageText::html(pages, "/index.html");
    static const QRegularExpression hrefs("href=\"([^\"]*)\"");
    QStringList links;
    auto it = hrefs.globalMatch(index);
    while (it.hasNext())
        links << it.next().captured(1);
    // The teams last, in name order, each by its code.
    QStringList teams;
    for (const char* name : {"Aspen", "Birch", "Cedar", "Elm", "Oakwood", "Pine"})
        teams << QString("team-%1.html").arg(teamCode(name));
    QCOMPARE(links, QStringList({"overall.html", "#teams", "meet-1.html", "meet-1-ring-1.html",
                                 "meet-1-ring-2.html", "meet-2.html", "meet-2-ring-1.html",
                                 "meet-2-ring-2.html", "meet-2-ring-3.html", "meet-3.html",
                                 "meet-3-ring-1.html", "meet-3-ring-2.html"}) +
                        teams);
    QVERIFY(index.contains("<h2 id=\"teams\">Teams</h2>"));
    links.removeAll("#teams");
    // Every page the index names is in the set, and every page of the set links back to it.
    QCOMPARE(pages->pages.size(), links.size() + 1);
    for (const QString& link : links) {
        QVERIFY2(pages->pages.contains("/" + link), qPrintable(link));
        QVERIFY(
            PageText::html(pages, "/" + link).contains("<a class=\"back\" href=\"index.html\">"));
    }
    QCOMPARE(PageText::outline(index).first(), QString("# District 7 Results"));
}

void TestWebPages::everyPageStandsAlone() {
    ResultsFixture fx;
    seedSeason(fx);
    const WebPages::PageSetPtr pages = render();
    QCOMPARE(pages->made, QString("3:05:09 PM on Saturday, June 12, 2027"));
    for (auto it = pages->pages.constBegin(); it != pages->pages.constEnd(); ++it) {
        const QString page = QString::fromUtf8(it->body);
        QVERIFY2(page.startsWith("<!DOCTYPE html>\n<html lang=\"en\">"), qPrintable(it.key()));
        QVERIFY(page.contains("<meta charset=\"utf-8\">"));
        QVERIFY(page.contains("<meta name=\"viewport\" content=\"width=device-width"));
        QCOMPARE(page.count("<style>"), 1);
        // Nothing from outside: no address with a scheme, no script or sheet loaded.
        QVERIFY2(!page.contains("http:") && !page.contains("https:") && !page.contains("src="),
                 qPrintable(it.key()));
        QVERIFY(!page.contains("<link"));
        // Back every 30 seconds, with scripts and without.
        QCOMPARE(page.count("<script>"), 1);
        QVERIFY(page.contains("<script>setTimeout(function(){location.reload()},30000)</script>"));
        QVERIFY(page.contains("<noscript><meta http-equiv=\"refresh\" content=\"30\"></noscript>"));
        QVERIFY2(page.contains("<p class=\"made\">Updated 3:05:09 PM on Saturday, June 12, 2027 "
                               "<span class=\"status\">"),
                 qPrintable(it.key()));
        QCOMPARE(it->etag, ResultsPages::etagOf(it->body));
        QVERIFY(it->etag.startsWith('"') && it->etag.endsWith('"') && it->etag.size() == 34);
    }
    // Another body, another tag.
    QVERIFY(pages->pages.value("/meet-1.html").etag != pages->pages.value("/meet-2.html").etag);
}

void TestWebPages::storedTextIsShownAsTyped() {
    ResultsFixture fx;
    const int script = fx.addTeam("<script>alert(1)</script>", "<");
    const int amp = fx.addTeam("Tom & \"Jerry's\" %1", "B");
    fx.addRider("<b>", "<i>Ann", "O'Hara & Co", script);
    fx.addRider("9", "Ben", "Lee", amp);
    fx.place("<b>", {.meet = 1, .ring = 1, .classNumber = 5}, 1);
    fx.place("9", {.meet = 1, .ring = 1, .classNumber = 5}, 2);
    const WebPages::PageSetPtr pages = render(true);
    for (const QString& path :
         {QString("/meet-1.html"), QString("/meet-1-ring-1.html"), QString("/overall.html")}) {
        const QString page = PageText::html(pages, path);
        QVERIFY2(!page.contains("<script>alert") && !page.contains("<b>") && !page.contains("<i>"),
                 qPrintable(path));
        QVERIFY(page.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
        QVERIFY(page.contains("Tom &amp; &quot;Jerry&#39;s&quot; %1"));
    }
    QCOMPARE(PageText::classSection(PageText::html(pages, "/meet-1-ring-1.html"), 5),
             QStringList({"# Class 5: Saddle Seat Pattern", "[not yet checked]",
                          "1 | <b> | <i>Ann O'Hara & Co | <script>alert(1)</script>",
                          "2 | 9 | Ben Lee | Tom & \"Jerry's\" %1"}));
    QVERIFY(PageText::outline(PageText::html(pages, "/overall.html")).contains("# Division <"));
    Html::Page marked;
    marked.status = "<b>Final</b>";
    QVERIFY(
        Html::document(marked).contains("<span class=\"status\">&lt;b&gt;Final&lt;/b&gt;</span>"));
    QCOMPARE(Html::text(QString("a\x01"
                                "b\tc")),
             QString("ab c"));
}

void TestWebPages::riderNamesOnlyWhenTurnedOn() {
    ResultsFixture fx;
    seedSeason(fx);
    const QString without = PageText::html(render(false), "/meet-1-ring-1.html");
    QCOMPARE(PageText::classSection(without, 2),
             QStringList({"# Class 2: Saddle Seat Fitting and Showing", "[not yet checked]",
                          "1 | 501 | Cedar"}));
    for (const char* name : {"Ona", "Ben", "Di Birch", "Ed Cedar"})
        QVERIFY2(!without.contains(name), name);
    QVERIFY(!without.contains("<th>Name</th>"));
    const QString with = PageText::html(render(true), "/meet-1-ring-1.html");
    QCOMPARE(PageText::classSection(with, 5),
             QStringList({"# Class 5: Saddle Seat Pattern", "[not yet checked]",
                          "1 | 101 | Ona Oak | Oakwood", "2 | 301 | Di Birch | Birch",
                          "4 | 102 | Ben Oak | Oakwood"}));
    QVERIFY(with.contains("<th>Name</th>"));
}

void TestWebPages::aSeasonWithoutPlacingsSaysSo() {
    ResultsFixture fx;
    fx.addTeam("Oakwood", "B");
    const WebPages::PageSetPtr pages = render();
    QCOMPARE(PageText::outline(PageText::html(pages, "/meet-2.html")),
             QStringList({"# Meet 2 Team Standings", "(No placings yet.)"}));
    QCOMPARE(PageText::outline(PageText::html(pages, "/overall.html")),
             QStringList({"# Overall Standings", "(No placings yet.)"}));
    QCOMPARE(PageText::outline(PageText::html(pages, "/index.html")),
             QStringList({"# District 7 Results", "# Meet 1", "[Not yet ridden]", "# Meet 2",
                          "[Not yet ridden]", "# Meet 3", "[Not yet ridden]", "# Teams",
                          "Oakwood Division B | - | - | -"}));
    QCOMPARE(
        PageText::outline(teamPage(pages, teamCode("Oakwood"))),
        QStringList({"# Oakwood", "# Season", "(No placings yet.)", "# Meet 1", "[Not yet ridden]",
                     "(No placings yet.)", "# Meet 2", "[Not yet ridden]", "(No placings yet.)",
                     "# Meet 3", "[Not yet ridden]", "(No placings yet.)"}));
    QCOMPARE(markOn(pages, "/index.html"), QString("Not yet ridden"));
    QCOMPARE(markOn(pages, "/meet-2.html"), QString("Not yet ridden"));
}

void TestWebPages::unchangedPagesKeepTheirBytesAndTag() {
    ResultsFixture fx;
    seedSeason(fx);
    const ResultsPages::Rendered first = ResultsPages::render(options());
    QVERIFY(first.ok());
    // Meet 2, ring 3, in a class placed there already: the meet stays as provisional as it was.
    fx.place("101", {.meet = 2, .ring = 3, .classNumber = 1}, 2);
    ResultsPages::Options later = options();
    later.made = later.made.addSecs(60);
    const ResultsPages::Rendered second = ResultsPages::render(later, Db::main(), &first);
    QVERIFY(second.ok());
    QCOMPARE(second.pages->made, QString("3:06:09 PM on Saturday, June 12, 2027"));
    QStringList changed;
    for (auto it = second.pages->pages.constBegin(); it != second.pages->pages.constEnd(); ++it) {
        const WebPages::Page before = first.pages->pages.value(it.key());
        if (before.etag != it->etag)
            changed << it.key();
        else
            QCOMPARE(before.body, it->body);
    }
    changed.sort();
    // Oakwood's own page, and Cedar's, whose place in the season Oakwood took.
    QStringList expected{"/meet-2-ring-3.html", "/meet-2.html", "/overall.html",
                         ResultsPages::teamPath(teamCode("Oakwood")),
                         ResultsPages::teamPath(teamCode("Cedar"))};
    expected.sort();
    QCOMPARE(changed, expected);
    QVERIFY(PageText::html(second.pages, "/meet-2.html").contains("Updated 3:06:09 PM"));
    QVERIFY(PageText::html(second.pages, "/meet-1.html").contains("Updated 3:05:09 PM"));
}

namespace {

// Placings at meet 1 in ring 1 (class 1) and ring 2 (class 2), at meet 2 in ring 1 (class 5);
// none at meet 3.
const QStringList MarkedClasses = {"1 1 1", "1 2 2", "2 1 5"};
const QStringList MarkedPaths = {"/meet-1.html", "/meet-1-ring-1.html", "/meet-1-ring-2.html",
                                 "/meet-2.html", "/meet-2-ring-1.html", "/meet-2-ring-2.html",
                                 "/index.html",  "/meet-3.html",        "/meet-3-ring-1.html"};

void seedMarkedSeason(ResultsFixture& fx) {
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("101", "Ona", "Oak", oak);
    for (const QString& c : MarkedClasses) {
        const QStringList w = c.split(' ');
        fx.place("101", {.meet = w[0].toInt(), .ring = w[1].toInt(), .classNumber = w[2].toInt()},
                 1);
        fx.addChange({.meet = w[0].toInt(), .ring = w[1].toInt(), .classNumber = w[2].toInt()}, 1,
                     QVariant(), "101", "save");
    }
}

void checkClasses(const QStringList& classes) {
    for (const QString& c : classes) {
        const QStringList w = c.split(' ');
        TestFixture::checkClass(
            {.meet = w[0].toInt(), .ring = w[1].toInt(), .classNumber = w[2].toInt()});
    }
}

// The mark beside the time a page was made; "(none)" when it has none, "(no page)" without it.
QString markOn(const WebPages::PageSetPtr& pages, const QString& path) {
    if (!pages || !pages->pages.contains(path))
        return "(no page)";
    static const QRegularExpression made(
        "<p class=\"made\">Updated [^<]*(?:<span class=\"status\">([^<]*)</span>)?</p>");
    const QRegularExpressionMatch m = made.match(PageText::html(pages, path));
    if (!m.hasMatch())
        return "(no made line)";
    return m.captured(1).isEmpty() ? QString("(none)") : PageText::plain(m.captured(1));
}

} // namespace

void TestWebPages::eachPageSaysWhetherItsResultsAreFinal_data() {
    QTest::addColumn<QStringList>("checked"); // "meet ring class"
    // The mark of each page of MarkedPaths, in order.
    QTest::addColumn<QStringList>("marks");
    const QString meet3 = "Not yet ridden";
    const QString none = "No entries";
    QTest::newRow("nothing checked")
        << QStringList()
        << QStringList({"Provisional: class 1 in ring 1 and class 2 in ring 2 not yet checked",
                        "Provisional: class 1 not yet checked",
                        "Provisional: class 2 not yet checked",
                        "Provisional: class 5 in ring 1 not yet checked",
                        "Provisional: class 5 not yet checked", none,
                        "Provisional: class 1 in ring 1 at meet 1, class 2 in ring 2 at meet 1 "
                        "and class 5 in ring 1 at meet 2 not yet checked",
                        meet3, none});
    QTest::newRow("one class of meet 1 unchecked")
        << QStringList({"1 2 2", "2 1 5"})
        << QStringList({"Provisional: class 1 in ring 1 not yet checked",
                        "Provisional: class 1 not yet checked", "Final", "Final", "Final", none,
                        "Provisional: class 1 in ring 1 at meet 1 not yet checked", meet3, none});
    QTest::newRow("every class checked")
        << MarkedClasses
        << QStringList({"Final", "Final", "Final", "Final", "Final", none,
                        "Provisional: after meets 1 and 2 of 3", meet3, none});
    QTest::newRow("only another meet's class unchecked")
        << QStringList({"1 1 1", "1 2 2"})
        << QStringList({"Final", "Final", "Final", "Provisional: class 5 in ring 1 not yet checked",
                        "Provisional: class 5 not yet checked", none,
                        "Provisional: class 5 in ring 1 at meet 2 not yet checked", meet3, none});
}

// A meet's standings speak for the meet, a ring's page for its own classes, the index and the
// overall standings for the season, which stays provisional until every meet is final.
void TestWebPages::eachPageSaysWhetherItsResultsAreFinal() {
    QFETCH(QStringList, checked);
    QFETCH(QStringList, marks);
    ResultsFixture fx;
    seedMarkedSeason(fx);
    checkClasses(checked);
    const WebPages::PageSetPtr pages = render();
    QVERIFY(pages);
    QStringList shown;
    for (const QString& path : MarkedPaths)
        shown << markOn(pages, path);
    QCOMPARE(shown, marks);
    QCOMPARE(markOn(pages, "/overall.html"), marks[6]);
}

void TestWebPages::theMarkIsReadThroughTheRendersConnection() {
    ResultsFixture fx;
    seedMarkedSeason(fx);
    // The rendering thread reads an in-memory copy of the season: checks made after the copy
    // was taken are not yet on its pages, and the mark agrees with the rows beside it.
    const QString name = "web-pages-copy";
    {
        QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", name);
        copy.setDatabaseName(":memory:");
        QVERIFY(copy.open());
        QVERIFY(Db::registerNameOrder(copy));
        const Db::Result copied = SeasonBackup::snapshot(Db::handle(Db::main()), Db::handle(copy));
        QVERIFY2(copied.ok, qPrintable(copied.message()));
        checkClasses(MarkedClasses);
        const ResultsPages::Rendered fromCopy = ResultsPages::render(options(), copy);
        QVERIFY2(fromCopy.ok(), qPrintable(fromCopy.error));
        QCOMPARE(markOn(fromCopy.pages, "/meet-1.html"),
                 QString("Provisional: class 1 in ring 1 and class 2 in ring 2 not yet checked"));
        QCOMPARE(markOn(fromCopy.pages, "/overall.html"),
                 QString("Provisional: class 1 in ring 1 at meet 1, class 2 in ring 2 at meet 1 "
                         "and class 5 in ring 1 at meet 2 not yet checked"));
        const ResultsPages::Rendered fromFile = ResultsPages::render(options());
        QCOMPARE(markOn(fromFile.pages, "/meet-1.html"), QString("Final"));
        QCOMPARE(markOn(fromFile.pages, "/overall.html"),
                 QString("Provisional: after meets 1 and 2 of 3"));
        // A mark that changes alone still makes the page anew.
        const ResultsPages::Rendered again = ResultsPages::render(options(), Db::main(), &fromCopy);
        QVERIFY(again.pages->pages.value("/meet-1.html").etag !=
                fromCopy.pages->pages.value("/meet-1.html").etag);
        QCOMPARE(markOn(again.pages, "/meet-1.html"), QString("Final"));
        copy.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void TestWebPages::aFailedReadMakesNoPages() {
    ResultsFixture fx;
    seedSeason(fx);
    ResultsFixture::breakTable("TblPlacing");
    const ResultsPages::Rendered r = ResultsPages::render(options());
    QVERIFY(!r.ok());
    QVERIFY2(r.error.contains("TblPlacing"), qPrintable(r.error));
}

// Both riders of a relay pair rode: the pair stands as "201 & 205", with both names when
// names are on; the partner's name as the roster has it now, as stored when the partner left.
void TestWebPages::relayPairsListBothRiders() {
    ResultsFixture fx;
    const int elm = fx.addTeam("Elm", "A");
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("201", "Cy", "Elm", elm);
    fx.addRider("205", "Di", "Elm", elm);
    fx.addRider("301", "Ed", "Oak", oak);
    fx.addPairing(1, "201", "205", "Old", "Name");
    fx.addPairing(1, "301", "999", "Gone", "Rider"); // a partner no longer on the roster
    fx.addPairing(2, "201", "301", "Ed", "Oak");     // another meet, another partner
    fx.place("201", {.meet = 1, .ring = 2, .classNumber = 17}, 1);
    fx.place("301", {.meet = 1, .ring = 2, .classNumber = 17}, 2);
    fx.place("201", {.meet = 1, .ring = 2, .classNumber = 5}, 1); // not the relay: no partner
    QCOMPARE(PageText::classSection(PageText::html(render(false), "/meet-1-ring-2.html"), 17),
             QStringList({"# Class 17: Two Person Relay", "[not yet checked]",
                          "1 | 201 & 205 | Elm", "2 | 301 & 999 | Oakwood"}));
    const QString with = PageText::html(render(true), "/meet-1-ring-2.html");
    QCOMPARE(PageText::classSection(with, 17),
             QStringList({"# Class 17: Two Person Relay", "[not yet checked]",
                          "1 | 201 & 205 | Cy Elm & Di Elm | Elm",
                          "2 | 301 & 999 | Ed Oak & Gone Rider | Oakwood"}));
    QCOMPARE(PageText::classSection(with, 5).value(2), QString("1 | 201 | Cy Elm | Elm"));
    // The team's page says the same of its pair.
    QVERIFY(PageText::outline(teamPage(render(false), elm))
                .contains("Class 17: Two Person Relay | 1 - 201 & 205 | 8"));
    QVERIFY(PageText::outline(teamPage(render(true), oak))
                .contains("Class 17: Two Person Relay | 2 - 301 & 999 Ed Oak & Gone Rider | 7"));
}

// No stored text reaches any page as markup: team, division, rider number and names, relay
// partner names, class names and the district, with names on.
void TestWebPages::everyStoredTextIsEscapedOnEveryPage() {
    ResultsFixture fx;
    const int team = fx.addTeam("<u>Oak</u>", "<");
    fx.addRider("<b>", "<i>Ann", "<s>Lee", team);
    fx.addRider("<q>", "<em>Bo", "Hart", team);
    fx.addPairing(1, "<b>", "<q>", "<em>Bo", "Hart");
    fx.exec("UPDATE TblClass SET ClassName = '<sup>Relay</sup>' WHERE ClassNumber = 17");
    fx.exec("UPDATE TblClass SET ClassName = '</h2><h1>Trail' WHERE ClassNumber = 13");
    fx.place("<b>", {.meet = 1, .ring = 1, .classNumber = 17}, 1);
    fx.place("<q>", {.meet = 1, .ring = 1, .classNumber = 13}, 1);
    fx.place("<b>", {.meet = 2, .ring = 1, .classNumber = 13}, 2);
    fx.assignRing(team, 1, 1);
    ResultsPages::Options o = options(true);
    o.district = "<7>";
    const ResultsPages::Rendered r = ResultsPages::render(o);
    QVERIFY(r.ok());
    // The page's own markup, and nothing else.
    static const QRegularExpression own(
        "</?(html|head|meta|title|style|body|a|p|span|h1|h2|ul|li|table|thead|tbody|tr|th|td|"
        "noscript)( [^<>]*)?>");
    const QString reload = "<script>setTimeout(function(){location.reload()},30000)</script>";
    QCOMPARE(r.pages->pages.size(), 12); // the index, overall, 3 meets, 6 rings, 1 team
    for (auto it = r.pages->pages.constBegin(); it != r.pages->pages.constEnd(); ++it) {
        QString page = QString::fromUtf8(it->body);
        page.remove("<!DOCTYPE html>").remove(reload).remove(own);
        QVERIFY2(!page.contains('<'),
                 qPrintable(it.key() + ": " + page.mid(page.indexOf('<'), 40)));
    }
    // The division heading of the meet's standings among them, as typed.
    const QString meet = PageText::html(r.pages, "/meet-1.html");
    QVERIFY(PageText::outline(meet).contains("# Division <"));
    QVERIFY(meet.contains("<h2>Division &lt;</h2>"));
    QVERIFY(PageText::outline(PageText::html(r.pages, "/meet-1-ring-1.html"))
                .contains("1 | <b> & <q> | <i>Ann <s>Lee & <em>Bo Hart | <u>Oak</u>"));
    // The team's page and its line on the index, among them.
    const QStringList teamOutline = PageText::outline(teamPage(r.pages, team));
    QCOMPARE(teamOutline.first(), QString("# <u>Oak</u>"));
    QVERIFY(teamOutline.contains("Class 17: <sup>Relay</sup> | 1 - <b> & <q> <i>Ann <s>Lee & "
                                 "<em>Bo Hart | 8"));
    QVERIFY(teamOutline.contains("Class 13: </h2><h1>Trail | 2 - <b> <i>Ann <s>Lee | 7"));
    QVERIFY(teamPage(r.pages, team).contains("<p class=\"team\">Division &lt;</p>"));
    QVERIFY(PageText::outline(PageText::html(r.pages, "/index.html"))
                .contains("<u>Oak</u> Division < | Ring 1 | - | -"));
}

QTEST_MAIN(TestWebPages)
#include "tst_web_pages.moc"
