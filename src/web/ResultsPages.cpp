/*
 * Turns one reading of the season into the HTML of the results site: an index, the overall
 * standings, and pages for the meets, their rings and the teams. render reads everything into a
 * Season inside one transaction, ends it, and builds the page bodies from memory alone. The body
 * functions return fragments, which Builder wraps into documents, tags and gathers into a page
 * set; a page whose content matches the previous rendering keeps its old bytes and tag. Meets
 * count from 1 and the arrays from 0, hence meet - 1 throughout. A standings row and its team
 * share one index.
 */
#include "web/ResultsPages.h"

#include "data/ClassCatalogue.h"
#include "data/Meets.h"
#include "data/Teams.h"
#include "data/Wording.h"
#include "report/ReportData.h"
#include "standings/MeetStandings.h"
#include "standings/OverallStandings.h"
#include "standings/ResultsStatus.h"
#include "web/Html.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <functional>
#include <memory>

namespace ResultsPages {

namespace {

struct Placed {
    int place = 0;
    QString rider;
    QString name; // first and last name, empty when the rider is gone
    QString team; // empty when the rider or the team is gone
    // The relay partner, when the placing is the relay's and a partner is stored.
    QString partner;
    QString partnerName;
};

// A team as the index and its own page list it: the rings it rides in at each meet.
struct Team {
    int code = 0;
    QString name;
    QString division;
    // Slot meet - 1 holds that meet's rings in ascending order, as the query in readTeams sorts
    // them; an empty list means no ring is assigned.
    std::array<QList<int>, Meets::Count> rings;
};

// Everything the pages show, read in one go.
struct Season {
    QMap<int, QString> classNames;      // by class number
    QVector<Team> teams;                // in name order
    QHash<QString, QString> riderNames; // by rider number, of every rider placed
    // (meet, rider) -> the relay partner's number and name
    QHash<QPair<int, QString>, QPair<QString, QString>> partners;
    // A rendering goes on only when all of these were read without error, so the page functions do
    // not test ok() again.
    std::array<MeetStandings::Standings, Meets::Count> meets;
    OverallStandings::Standings overall;
    // What each page says of its results: a ring's page its own classes', a meet's page the
    // meet's, the rest the season's.
    std::array<ResultsStatus::Classes, Meets::Count> classes;
    std::array<ResultsStatus::Status, Meets::Count> meetStates;
    ResultsStatus::Status seasonState;
    // week -> ring -> class -> placings in place order
    QMap<int, QMap<int, QMap<int, QVector<Placed>>>> placings;
};

// Read after the placings, in the same read transaction.
Db::Result readMarks(const QSqlDatabase& db, Season& season) {
    QVector<ResultsStatus::Status> meets;
    for (int meet = 1; meet <= Meets::Count; ++meet) {
        season.classes[meet - 1] = ResultsStatus::classesOf(meet, db);
        // The first meet that cannot be read ends the work, and render then makes no pages at all
        // rather than a set with gaps.
        if (!season.classes[meet - 1].ok())
            return season.classes[meet - 1].result;
        season.meetStates[meet - 1] = ResultsStatus::ofMeet(season.classes[meet - 1]);
        meets << season.meetStates[meet - 1];
    }
    season.seasonState = ResultsStatus::ofSeason(meets);
    return Db::success();
}

// The first pairing of each relay rider at each meet, with the partner's name as the roster
// has it now (as stored with the pairing when the partner is gone).
Db::Result readPartners(const QSqlDatabase& db,
                        QHash<QPair<int, QString>, QPair<QString, QString>>& out) {
    // The left join keeps a pairing whose partner has left the roster, and the order by rowid is
    // what makes "first" mean the row with the lowest rowid in the loop below.
    const Db::Read read =
        Db::read("SELECT TblPairing.Week AS Week, TblPairing.RiderNumber AS RiderNumber, "
                 "TblPairing.PartnerNumber AS PartnerNumber, TblPairing.PartnerFirst AS "
                 "PartnerFirst, TblPairing.PartnerLast AS PartnerLast, TblPerson.FirstName AS "
                 "FirstName, TblPerson.LastName AS LastName FROM TblPairing LEFT JOIN TblPerson "
                 "ON TblPerson.RiderNumber = TblPairing.PartnerNumber ORDER BY TblPairing.rowid",
                 {}, db);
    if (!read.ok())
        return read.result;
    for (const Db::Row& r : read.rows) {
        const QPair<int, QString> key{r.toInt("Week"), r.text("RiderNumber")};
        // The first pairing with a partner wins. A row without a partner number is passed over
        // without taking the key, so a later row for the same rider and meet can still count.
        if (out.contains(key) || r.text("PartnerNumber").isEmpty())
            continue;
        // A null first name is taken to mean that the join found no person, and the names stored
        // with the pairing step in. The trim removes the stray space when one half of the name is
        // empty.
        const QString name = r.value("FirstName").isNull()
                                 ? r.text("PartnerFirst") + " " + r.text("PartnerLast")
                                 : r.text("FirstName") + " " + r.text("LastName");
        out.insert(key, {r.text("PartnerNumber"), name.trimmed()});
    }
    return Db::success();
}

Db::Result readTeams(const QSqlDatabase& db, Season& season) {
    const Teams::List teams = Teams::byName(db);
    if (!teams.ok())
        return teams.result;
    QHash<int, int> byCode;
    for (const Teams::Team& t : teams.teams) {
        // The size before the append is the index the team is about to get, so byCode leads from a
        // team code to its place in season.teams.
        byCode.insert(t.code, int(season.teams.size()));
        season.teams.append({t.code, t.name, t.division, {}});
    }
    // DISTINCT folds repeated rows for one ring and team into one, so a ring is not listed twice
    // for a team at the same meet.
    const Db::Read rings = Db::read(
        "SELECT DISTINCT Week, RingNumber, TeamCode FROM TblRing ORDER BY Week, RingNumber", {},
        db);
    if (!rings.ok())
        return rings.result;
    for (const Db::Row& r : rings.rows) {
        const int meet = r.toInt("Week");
        const auto team = byCode.constFind(r.toInt("TeamCode"));
        // The meet test keeps the array index in range, and a ring whose team code is not among
        // the teams is skipped.
        if (Meets::isSeasonMeet(meet) && team != byCode.constEnd())
            season.teams[*team].rings[meet - 1].append(r.toInt("RingNumber"));
    }
    return Db::success();
}

// The whole season the pages show, or why it could not be read.
Db::ReadOf<Season> readSeason(const QSqlDatabase& db) {
    Db::ReadOf<Season> read;
    Season& season = read.value;
    // Stores the reason and returns the whole value, so a failing step can leave readSeason in one
    // statement. The half-filled season goes back with it, and render discards it once ok() is
    // false.
    auto fail = [&](const Db::Result& why) {
        read.result = why;
        return read;
    };
    const Db::Read classes =
        Db::read("SELECT ClassNumber, ClassName FROM TblClass ORDER BY ClassNumber", {}, db);
    if (!classes.ok())
        return fail(classes.result);
    for (const Db::Row& c : classes.rows)
        season.classNames.insert(c.toInt("ClassNumber"), c.text("ClassName"));
    for (int meet = 1; meet <= Meets::Count; ++meet) {
        season.meets[meet - 1] = MeetStandings::buildMeetStandings(meet, db);
        if (!season.meets[meet - 1].ok())
            return fail(season.meets[meet - 1].result);
    }
    season.overall = OverallStandings::buildOverallStandings(db);
    if (!season.overall.ok())
        return fail(season.overall.result);
    // Left joins keep a placing whose rider or team no longer exists; those columns come back
    // empty and the page shows the number alone. The sort order is what puts each class's list in
    // place order, as the loop below only appends.
    const Db::Read placings = Db::read(
        "SELECT TblPlacing.Week AS Week, TblPlacing.Ring AS Ring, TblPlacing.ClassNumber AS "
        "ClassNumber, TblPlacing.Place AS Place, TblPlacing.RiderNumber AS RiderNumber, "
        "TblPerson.FirstName AS FirstName, TblPerson.LastName AS LastName, TblTeam.TeamName AS "
        "TeamName FROM (TblPlacing LEFT JOIN TblPerson ON TblPerson.RiderNumber = "
        "TblPlacing.RiderNumber) LEFT JOIN TblTeam ON TblTeam.TeamCode = TblPerson.TeamCode "
        "ORDER BY TblPlacing.Week, TblPlacing.Ring, TblPlacing.ClassNumber, TblPlacing.Place, "
        "TblPlacing.RiderNumber",
        {}, db);
    if (!placings.ok())
        return fail(placings.result);
    QHash<QPair<int, QString>, QPair<QString, QString>>& partners = season.partners;
    if (const Db::Result unread = readPartners(db, partners); !unread.ok)
        return fail(unread);
    for (const Db::Row& p : placings.rows) {
        Placed placed;
        placed.place = p.toInt("Place");
        placed.rider = p.text("RiderNumber");
        // With both names missing the sum is a single space, which the trim turns into the empty
        // name that Placed promises.
        placed.name = (p.text("FirstName") + " " + p.text("LastName")).trimmed();
        placed.team = p.text("TeamName");
        season.riderNames.insert(placed.rider, placed.name);
        // A pairing is looked up for the relay class only; the same rider's placings in other
        // classes stay single.
        if (p.toInt("ClassNumber") == ClassCatalogue::RelayClass) {
            const auto partner = partners.value({p.toInt("Week"), placed.rider});
            placed.partner = partner.first;
            placed.partnerName = partner.second;
        }
        // The map operators create the week, ring and class on first use, so a key exists here
        // only if a placing was stored under it. ringsOf and ringBody rely on that.
        season.placings[p.toInt("Week")][p.toInt("Ring")][p.toInt("ClassNumber")].append(placed);
    }
    if (const Db::Result teams = readTeams(db, season); !teams.ok)
        return fail(teams);
    read.result = readMarks(db, season);
    return read;
}

// The rings a meet's pages cover: the district's, and any other a placing was stored in.
QList<int> ringsOf(const Season& season, int meet, int districtRings) {
    QSet<int> rings;
    for (int r = 1; r <= districtRings; ++r)
        rings.insert(r);
    for (int r : season.placings.value(meet).keys())
        rings.insert(r);
    QList<int> sorted(rings.begin(), rings.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// "/meet-1.html" becomes "meet-1.html", so links work under whatever folder the site is served
// from. The path must start with its slash, because the first character is dropped unseen.
QString relative(const QString& path) {
    return path.mid(1); // every page stands in one folder
}

QString siteTitle(const Options& o) {
    return o.district.isEmpty() ? QString("Results") : "District " + o.district + " Results";
}

QString navList(const QList<QPair<QString, QString>>& links) {
    QString out = "<ul class=\"nav\">\n";
    for (const auto& [href, caption] : links)
        out += "<li>" + Html::link(relative(href), caption) + "</li>\n";
    return out + "</ul>\n";
}

// Gives the bare "Class 12" when the number has no name in the class table, which happens for a
// placing stored under a class no longer listed. The result is plain text, still to go through
// Html::text.
QString className(const Season& season, int k) {
    const QString name = season.classNames.value(k);
    return QString("Class %1").arg(k) + (name.isEmpty() ? QString() : ": " + name);
}

// "Ring 2" linked to its page, or as text where the meet has no page of that ring.
QString ringLinks(const Season& season, int meet, const QList<int>& rings, int districtRings) {
    if (rings.isEmpty())
        return "&ndash;";
    const QList<int> paged = ringsOf(season, meet, districtRings);
    QStringList out;
    for (int ring : rings) {
        const QString caption = QString("Ring %1").arg(ring);
        out << (paged.contains(ring) ? Html::link(relative(ringPath(meet, ring)), caption)
                                     : Html::text(caption));
    }
    return out.join(", ");
}

QString teamLink(int code, const QString& name) {
    return Html::link(relative(teamPath(code)), name);
}

// Each team with the ring it rides in at each meet, for a parent to find theirs.
QString teamsIndex(const Season& season, const Options& o) {
    QString body = "<h2 id=\"teams\">Teams</h2>\n";
    // The heading with its id comes out even without teams, so the "#teams" link at the top of the
    // index has a target.
    if (season.teams.isEmpty())
        return body + "<p class=\"none\">No teams yet.</p>\n";
    body += "<table><thead><tr><th>Team</th>";
    for (int meet = 1; meet <= Meets::Count; ++meet)
        body += QString("<th>Meet %1</th>").arg(meet);
    body += "</tr></thead><tbody>\n";
    for (const Team& t : season.teams) {
        body += "<tr><td><span class=\"team\">" + teamLink(t.code, t.name) +
                "</span><span class=\"classes\">Division " + Html::text(t.division) +
                "</span></td>";
        for (int meet = 1; meet <= Meets::Count; ++meet)
            body += "<td>" + ringLinks(season, meet, t.rings[meet - 1], o.rings) + "</td>";
        body += "</tr>\n";
    }
    return body + "</tbody></table>\n";
}

QString indexBody(const Season& season, const Options& o) {
    QString body = "<ul class=\"nav\">\n<li>" +
                   Html::link(relative(OverallPath), "Overall Standings") +
                   "</li>\n<li><a href=\"#teams\">Teams</a></li>\n</ul>\n";
    for (int meet = 1; meet <= Meets::Count; ++meet) {
        body += QString("<h2>Meet %1</h2>\n").arg(meet);
        body +=
            "<p class=\"state\">" + Html::text(season.meetStates[meet - 1].pageText()) + "</p>\n";
        QList<QPair<QString, QString>> links{{meetPath(meet), "Team Standings"}};
        for (int ring : ringsOf(season, meet, o.rings))
            links.append({ringPath(meet, ring), QString("Ring %1 Results").arg(ring)});
        body += navList(links);
    }
    return body + teamsIndex(season, o);
}

// The places and points of one class cell of the standings, as the sheet shows them.
QString classCell(int k, const QString& places, const QString& points) {
    // The places are a comma-separated list, so "1,3" holds one comma and counts as 2, which picks
    // "places" over "place".
    const int count = int(places.count(',')) + 1;
    // The class number is filled in first and the other three in a single call, so a percent sign
    // inside one of those texts is not taken for a further mark.
    return QString("Class %1: %2 %3, %4")
        .arg(k)
        .arg(Wording::word(count, "place", "places"), Html::text(places),
             Wording::counted(points.toLongLong(), "point", "points"));
}

QString meetBody(const Season& season, int meet, const Options& o) {
    QStringList ringLinks;
    for (int ring : ringsOf(season, meet, o.rings))
        ringLinks << Html::link(relative(ringPath(meet, ring)), QString("Ring %1").arg(ring));
    QString body;
    if (!ringLinks.isEmpty())
        body += "<p>Results by ring: " + ringLinks.join(" &middot; ") + "</p>\n";
    const Report::RecordSet& rows = season.meets[meet - 1].rows;
    // teams runs parallel to rows: entry i names the team of row i, and its code makes the link.
    const QVector<MeetStandings::RowTeam>& teams = season.meets[meet - 1].teams;
    if (rows.size() == 0)
        return body + "<p class=\"none\">No placings yet.</p>\n";
    // The sheet's rows in the sheet's order; each run of one division under its heading.
    QString division;
    // Needed beside the division name: a first row with an empty division would equal the empty
    // starting value and get no heading or table.
    bool open = false;
    for (int i = 0; i < rows.size(); ++i) {
        const QString d = rows.value(i, "Division").toString();
        if (!open || d != division) {
            if (open)
                body += "</tbody></table>\n";
            body += "<h2>Division " + Html::text(d) +
                    "</h2>\n<table><thead><tr><th>Team</th>"
                    "<th class=\"n\">Points</th></tr></thead><tbody>\n";
            division = d;
            open = true;
        }
        QString classes;
        for (int k = 1; k <= ClassCatalogue::ClassCount; ++k) {
            const QString places = rows.value(i, QString("Placings%1").arg(k)).toString();
            // Classes in which the team won no place are left out rather than shown as empty
            // lines.
            if (places.trimmed().isEmpty())
                continue;
            classes += "<span class=\"classes\">" +
                       classCell(k, places, rows.value(i, QString("Points%1").arg(k)).toString()) +
                       "</span>";
        }
        body += "<tr><td><span class=\"team\">" +
                teamLink(teams.at(i).teamCode, rows.value(i, "TeamName").toString()) + "</span>" +
                classes + "</td><td class=\"n total\">" +
                Html::text(Report::displayText(rows.value(i, "TotalPoints"))) + "</td></tr>\n";
    }
    return body + "</tbody></table>\n";
}

// The name column depends on the riderNames option in both the heading and the rows; the two tests
// must agree or the columns shift.
QString placingsTable(const QVector<Placed>& placed, const Options& o) {
    QString body = "<table><thead><tr><th class=\"n\">Place</th><th>Rider</th>";
    if (o.riderNames)
        body += "<th>Name</th>";
    body += "<th>Team</th></tr></thead><tbody>\n";
    for (const Placed& p : placed) {
        // Both riders of a relay pair rode: "201 & 205".
        const bool pair = !p.partner.isEmpty();
        body += "<tr><td class=\"n\">" + QString::number(p.place) + "</td><td>" +
                Html::text(pair ? p.rider + " & " + p.partner : p.rider) + "</td>";
        if (o.riderNames)
            body += "<td>" + Html::text(pair ? p.name + " & " + p.partnerName : p.name) + "</td>";
        body +=
            "<td>" + (p.team.isEmpty() ? QString("&ndash;") : Html::text(p.team)) + "</td></tr>\n";
    }
    return body + "</tbody></table>\n";
}

// The list of classes first, each a jump to its own place below: on a phone the last class
// stands thousands of pixels down. A class without placings is one line, not a section.
QString ringBody(const Season& season, int meet, int ring, const Options& o) {
    // value() gives an empty map for a meet or ring without placings, so such a ring still gets
    // its page, listing the classes without results.
    const QMap<int, QVector<Placed>> classes = season.placings.value(meet).value(ring);
    // Starts from the class table and adds classes that occur only in the placings, so no stored
    // result is dropped. The added ones land at the end, hence the sort.
    QList<int> numbers = season.classNames.keys();
    for (int k : classes.keys())
        if (!season.classNames.contains(k))
            numbers.append(k);
    std::sort(numbers.begin(), numbers.end());
    QString list = "<ul class=\"toc\" id=\"classes\">\n";
    QString body;
    for (int k : numbers) {
        // The list entry and the section below share this anchor, and a class without placings
        // carries it too, so no jump leads nowhere.
        const QString anchor = QString("class-%1").arg(k);
        const QString heading = Html::text(className(season, k));
        list += "<li><a href=\"#" + anchor + "\">" + heading + "</a></li>\n";
        const QString state =
            ResultsStatus::classStageText(season.classes[meet - 1], {meet, ring, k});
        const QVector<Placed> placed = classes.value(k);
        if (placed.isEmpty()) {
            // Compared with the exact wording of classStageText; if that text changes there, the
            // line falls back to "no placings yet".
            body += "<p class=\"short\" id=\"" + anchor + "\">" + heading + " &ndash; " +
                    (state == QLatin1String("not held") ? QString("not held")
                                                        : QString("no placings yet")) +
                    "</p>\n";
            continue;
        }
        body += "<h2 id=\"" + anchor + "\">" + heading + "</h2>\n";
        if (!state.isEmpty())
            body += "<p class=\"state\">" + Html::text(state) + "</p>\n";
        body += placingsTable(placed, o) +
                "<p class=\"up\"><a href=\"#classes\">&uarr; Classes</a></p>\n";
    }
    return list + "</ul>\n" + body;
}

// 11, 12 and 13 take "th" in spite of their last digit, in each hundred: 112 leaves 12 and gives
// "112th", while 21 gives "21st" and 102 gives "102nd".
QString ordinal(qint64 n) {
    const qint64 tens = n % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        switch (n % 10) {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        }
    }
    return QString::number(n) + suffix;
}

// Each team's place in one standings table, worked out once for every team page.
struct Places {
    QHash<int, int> rowOf; // by team code
    QVector<QString> text; // by row
    // -1 means the team has no row in this table, and callers must test for it before using text
    // or the standings.
    int row(int code) const { return rowOf.value(code, -1); }
};

// "2nd of 5 teams in Division B with 15 points": equal totals share a place. A team without
// points has no place to speak of yet.
Places placesIn(const Report::RecordSet& rows, const QVector<int>& codes, const char* total) {
    Places out;
    QHash<QString, QVector<qint64>> totals; // by division, highest first
    for (int i = 0; i < rows.size(); ++i)
        totals[rows.value(i, "Division").toString()].append(rows.value(i, total).toLongLong());
    for (QVector<qint64>& t : totals)
        std::sort(t.begin(), t.end(), std::greater<>());
    for (int i = 0; i < rows.size(); ++i) {
        if (i < codes.size())
            out.rowOf.insert(codes.at(i), i);
        const QString division = rows.value(i, "Division").toString();
        const qint64 points = rows.value(i, total).toLongLong();
        const QVector<qint64>& t = totals.value(division);
        const QString teams =
            Wording::counted(t.size(), "team", "teams") + " in Division " + division;
        if (points == 0) {
            out.text.append("No points yet (" + teams + ")");
            continue;
        }
        // The list runs from high to low, so the search needs the same greater<> order. In 20, 15,
        // 15, 10, 0 the total 15 starts at index 1 and spans two entries, giving "2nd (tied)"; 10
        // starts at index 3 and is 4th, since the tie uses up 3rd.
        const auto [first, last] = std::equal_range(t.begin(), t.end(), points, std::greater<>());
        out.text.append(ordinal(first - t.begin() + 1) + (last - first > 1 ? " (tied)" : "") +
                        " of " + teams + " with " + Wording::counted(points, "point", "points"));
    }
    return out;
}

// The places of each meet's standings, then the season's.
using TeamPlaces = std::array<Places, Meets::Count + 1>;

// "1 - 201 Cy Elm": the place, the rider (both of a relay pair), the name when names are on.
QString placeLine(const Season& season, int meet, int k, const QString& place, const QString& rider,
                  const Options& o) {
    QString riders = rider;
    QString names = season.riderNames.value(rider);
    if (k == ClassCatalogue::RelayClass) {
        // The pairing is found under the meet and the rider's own number; a relay place without a
        // stored partner shows the single rider.
        const auto partner = season.partners.value({meet, rider});
        if (!partner.first.isEmpty()) {
            riders += " & " + partner.first;
            names += " & " + partner.second;
        }
    }
    QString line = place + " &ndash; " + Html::text(riders);
    if (o.riderNames && !names.trimmed().isEmpty())
        line += " " + Html::text(names);
    return "<span class=\"place\">" + line + "</span>";
}

// The team's row of the meet's standings, as the printed sheet has it, class by class.
QString teamMeet(const Season& season, const Team& team, int meet, const TeamPlaces& places,
                 const Options& o) {
    // One arg fills both %1 marks, so the anchor and the heading carry the same number.
    QString body = QString("<h2 id=\"meet-%1\">Meet %1</h2>\n").arg(meet);
    body += "<p class=\"state\">" + Html::text(season.meetStates[meet - 1].pageText()) + "</p>\n";
    const QList<int>& rings = team.rings[meet - 1];
    body += (rings.isEmpty() ? QString("<p>No ring assigned yet. ")
                             : "<p>Rides in " + ringLinks(season, meet, rings, o.rings) + ". ") +
            Html::link(relative(meetPath(meet)), "Team Standings") + "</p>\n";
    const MeetStandings::Standings& standings = season.meets[meet - 1];
    // The row found in the places also indexes standings.rows and standings.teams, because
    // placesIn numbered them in that same order.
    const int row = places[meet - 1].row(team.code);
    if (row < 0)
        return body + "<p class=\"none\">No placings yet.</p>\n";
    body += "<p class=\"standing\">" + Html::text(places[meet - 1].text.at(row)) + "</p>\n";
    QString rows;
    for (int k = 1; k <= ClassCatalogue::ClassCount; ++k) {
        const QString won = standings.rows.value(row, QString("Placings%1").arg(k)).toString();
        if (won.trimmed().isEmpty())
            continue;
        const QStringList each = won.split(',');
        const QStringList& riders = standings.teams.at(row).riders[k - 1];
        QString cell;
        // The i-th place belongs to the i-th rider in the list for this class. With "1,3" and
        // riders 201 and 205, the lines read 1 for 201 and 3 for 205; value(i) gives an empty
        // number if the rider list is shorter.
        for (int i = 0; i < each.size(); ++i)
            cell += placeLine(season, meet, k, Html::text(each.at(i)), riders.value(i), o);
        rows += "<tr><td>" + Html::text(className(season, k)) + "</td><td>" + cell +
                "</td><td class=\"n\">" +
                Html::text(standings.rows.value(row, QString("Points%1").arg(k)).toString()) +
                "</td></tr>\n";
    }
    // The team can have a row in the standings yet no place in it; it then keeps its standing line
    // and gets a note in place of an empty table.
    if (rows.isEmpty())
        return body + "<p class=\"none\">No places won yet.</p>\n";
    return body +
           "<table><thead><tr><th>Class</th><th>Places</th><th class=\"n\">Points</th></tr>"
           "</thead><tbody>\n" +
           rows + "</tbody></table>\n";
}

// Slots 0 to Meets::Count - 1 hold the meets and slot Meets::Count the season, whose points column
// is called "Total" rather than "TotalPoints". Worked out once, so the team pages do not sort the
// totals again.
TeamPlaces teamPlaces(const Season& season) {
    TeamPlaces out;
    for (int meet = 1; meet <= Meets::Count; ++meet) {
        QVector<int> codes;
        for (const MeetStandings::RowTeam& t : season.meets[meet - 1].teams)
            codes << t.teamCode;
        out[meet - 1] = placesIn(season.meets[meet - 1].rows, codes, "TotalPoints");
    }
    out[Meets::Count] = placesIn(season.overall.rows, season.overall.teamCodes, "Total");
    return out;
}

QString teamBody(const Season& season, const Team& team, const TeamPlaces& places,
                 const Options& o) {
    QString body = "<p class=\"team\">Division " + Html::text(team.division) + "</p>\n";
    body += "<h2 id=\"season\">Season</h2>\n";
    const int row = places[Meets::Count].row(team.code);
    if (row < 0)
        body += "<p class=\"none\">No placings yet.</p>\n";
    else
        body += "<p class=\"standing\">" + Html::text(places[Meets::Count].text.at(row)) + "</p>\n";
    body += "<p>" + Html::link(relative(OverallPath), "Overall Standings") + "</p>\n";
    for (int meet = 1; meet <= Meets::Count; ++meet)
        body += teamMeet(season, team, meet, places, o);
    return body;
}

// A ring's page speaks for its own classes; a ring nobody is entered in has nothing to say
// but that.
QString ringMark(const Season& season, int meet, int ring) {
    // Status text is used only if something was ridden or is still unchecked; otherwise the page
    // says "No entries".
    const ResultsStatus::Status status = ResultsStatus::ofRing(season.classes[meet - 1], ring);
    if (!status.ridden && status.unchecked.isEmpty())
        return "No entries";
    return status.pageText();
}

QString overallBody(const Season& season) {
    const Report::RecordSet& rows = season.overall.rows;
    if (rows.size() == 0)
        return "<p class=\"none\">No placings yet.</p>\n";
    QString body;
    QString division;
    bool open = false;
    // Rows of one division have to stand together, since a change of division closes the table and
    // starts a new one.
    for (int i = 0; i < rows.size(); ++i) {
        const QString d = rows.value(i, "Division").toString();
        if (!open || d != division) {
            if (open)
                body += "</tbody></table>\n";
            body += "<h2>Division " + Html::text(d) +
                    "</h2>\n<table><thead><tr><th>Team</th><th class=\"n\">Meet 1</th>"
                    "<th class=\"n\">Meet 2</th><th class=\"n\">Meet 3</th><th class=\"n\">"
                    "Total</th></tr></thead><tbody>\n";
            division = d;
            open = true;
        }
        body += "<tr><td class=\"team\">" +
                teamLink(season.overall.teamCodes.at(i), rows.value(i, "Team").toString()) +
                "</td>";
        // These column names and the headings above are written out for three meets and do not
        // follow Meets::Count; a change in the number of meets has to be made in both places.
        for (const char* meet : {"Meet1", "Meet2", "Meet3"})
            body +=
                "<td class=\"n\">" + Html::text(Report::displayText(rows.value(i, meet))) + "</td>";
        body += "<td class=\"n total\">" + Html::text(Report::displayText(rows.value(i, "Total"))) +
                "</td></tr>\n";
    }
    return body + "</tbody></table>\n";
}

// Collects the pages of one rendering. It keeps a reference to the options and a plain pointer to
// the previous rendering, so both must outlive it; previous may be null, and every page is then
// made new.
class Builder {
public:
    Builder(const Options& o, const Rendered* previous) : m_options(o), m_previous(previous) {
        m_set->made = madeText(o.made);
    }

    void add(const QString& path, const QString& title, const QString& status, const QString& body,
             bool back = true) {
        Html::Page page;
        page.title = title;
        page.site = siteTitle(m_options);
        page.status = status;
        page.backHref = back ? relative(IndexPath) : QString();
        page.body = body;
        // The content to compare leaves out the time of rendering, which would otherwise make each
        // page differ each time. Whatever else may change on a page must be part of it, or a stale
        // page would be kept.
        const QByteArray content =
            (page.title + '\n' + page.site + '\n' + page.status + '\n' + page.body).toUtf8();
        // Stored for kept pages as well, so the next rendering has something to compare with.
        m_out.content.insert(path, content);
        // A path the last rendering lacked gives an empty value, which cannot equal content
        // holding at least its three line breaks.
        if (m_previous && m_previous->pages && m_previous->content.value(path) == content) {
            const auto kept = m_previous->pages->pages.constFind(path);
            if (kept != m_previous->pages->pages.constEnd()) {
                // The old page is taken over whole, including the time printed on it and its tag,
                // so a browser that already holds it can be told that nothing changed.
                m_set->pages.insert(path, *kept);
                return;
            }
        }
        page.made = m_set->made;
        WebPages::Page made;
        made.body = Html::document(page).toUtf8();
        made.etag = etagOf(made.body);
        m_set->pages.insert(path, made);
    }

    // Moves the set and its contents out, so the builder must not be used afterwards. From here
    // the set is shared as const.
    Rendered finish() {
        m_out.pages = std::move(m_set);
        return std::move(m_out);
    }

private:
    const Options& m_options;
    const Rendered* m_previous;
    std::shared_ptr<WebPages::PageSet> m_set = std::make_shared<WebPages::PageSet>();
    Rendered m_out;
};

} // namespace

QString meetPath(int meet) {
    return QString("/meet-%1.html").arg(meet);
}

QString ringPath(int meet, int ring) {
    return QString("/meet-%1-ring-%2.html").arg(meet).arg(ring);
}

QString teamPath(int teamCode) {
    return QString("/team-%1.html").arg(teamCode);
}

QByteArray etagOf(const QByteArray& body) {
    const QByteArray hash = QCryptographicHash::hash(body, QCryptographicHash::Sha256);
    // The first 16 of the hash's 32 bytes become 32 hex digits, and with the quotes the tag is 34
    // characters long. The quotes belong to the tag as HTTP defines it.
    return '"' + hash.left(16).toHex() + '"';
}

QString madeText(const QDateTime& when) {
    // The locale is fixed, so day and month names come out in English whatever the computer is set
    // to.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(when, QStringLiteral("h:mm:ss AP 'on' dddd, MMMM d, yyyy"));
}

Rendered render(const Options& options, const QSqlDatabase& db, const Rendered* previous) {
    // One read transaction: a save committed between two reads can never show on half the pages.
    if (const Db::Result begun = Db::begin(db); !begun.ok) {
        Rendered failed;
        failed.error = begun.message();
        return failed;
    }
    const Db::ReadOf<Season> read = readSeason(db);
    // Nothing was written, so a rollback is enough to end the transaction. It comes before the
    // error test, so a failed read does not leave the transaction open on the connection.
    Db::rollback(db);
    if (!read.ok()) {
        Rendered failed;
        failed.error = read.message();
        return failed;
    }
    const Season& season = read.value;

    Builder pages(options, previous);
    const QString seasonMark = season.seasonState.pageText();
    // The index is the one page without a link back, as that link would lead to itself.
    pages.add(IndexPath, siteTitle(options), seasonMark, indexBody(season, options), false);
    pages.add(OverallPath, "Overall Standings", seasonMark, overallBody(season));
    for (int meet = 1; meet <= Meets::Count; ++meet) {
        pages.add(meetPath(meet), QString("Meet %1 Team Standings").arg(meet),
                  season.meetStates[meet - 1].pageText(), meetBody(season, meet, options));
        // The same ring list as in the links of the index and the meet page, so links and pages
        // cover the same rings.
        for (int ring : ringsOf(season, meet, options.rings))
            pages.add(ringPath(meet, ring), QString("Meet %1 Ring %2 Results").arg(meet).arg(ring),
                      ringMark(season, meet, ring), ringBody(season, meet, ring, options));
    }
    const TeamPlaces places = teamPlaces(season);
    // A team without placings gets its page too, because the index links to each team in this
    // list.
    for (const Team& team : season.teams)
        pages.add(teamPath(team.code), team.name, seasonMark,
                  teamBody(season, team, places, options));
    return pages.finish();
}

} // namespace ResultsPages
