/*
 * Turns a delimited roster file into a plan of changes and, as a separate step, writes that plan
 * to the season. The bytes are decoded, split into records and matched to known columns; then each
 * line is compared with the stored teams and riders and ends up as added, changed, unchanged,
 * refused or carrying. Planning only reads the database, and an error in the plan ends it early.
 * Lines in carrying must be settled by withCarried() before apply(), which does not look at them.
 * The texts at the end describe a plan for the user and change nothing.
 */
#include "roster/RosterImport.h"

#include "data/RosterText.h"
#include "data/SeasonBackup.h"
#include "data/Wording.h"
#include "roster/CarriedRecords.h"
#include "ui/FieldSize.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QStringDecoder>
#include <algorithm>

namespace {

// The values index the table in info(), the array m_columns and the cleaned values of a line, so
// all of them depend on this order. The required columns must stay first, because the check for
// missing ones runs from 0 to RequiredCount - 1.
enum Column { TeamCol, DivisionCol, NumberCol, FirstCol, LastCol, AddressCol, CityCol, ZipCol };
constexpr int ColumnCount = 8;
constexpr int RequiredCount = 5; // Team to Last Name

struct ColumnInfo {
    const char* caption;
    QStringList keys; // headings as compared: lower case, letters and digits only
    const char* table;
    const char* field;
};

// The captions are more than display text: compare() records them as the names of changed fields,
// and Rider::field() looks values up by them. The table and field names serve to find the greatest
// length.
const ColumnInfo& info(int column) {
    static const ColumnInfo columns[ColumnCount] = {
        {"Team", {"team", "teamname"}, "TblTeam", "TeamName"},
        {"Division", {"division", "div"}, "TblTeam", "Division"},
        {"Rider Number", {"ridernumber", "rider", "riderno", "number"}, "TblPerson", "RiderNumber"},
        {"First Name", {"firstname", "first"}, "TblPerson", "FirstName"},
        {"Last Name", {"lastname", "last"}, "TblPerson", "LastName"},
        {"Address", {"address"}, "TblPerson", "Address"},
        {"City", {"city"}, "TblPerson", "City"},
        {"Zip", {"zip", "zipcode"}, "TblPerson", "Zip"},
    };
    return columns[column];
}

// Spacing, case and punctuation do not matter to the match: "Rider No." becomes "riderno" and
// "ZIP-Code" becomes "zipcode".
QString headingKey(const QString& heading) {
    QString key;
    for (QChar ch : heading)
        if (ch.isLetterOrNumber())
            key += ch.toLower();
    return key;
}

int columnFor(const QString& heading) {
    const QString key = headingKey(heading);
    for (int c = 0; c < ColumnCount; ++c)
        if (info(c).keys.contains(key))
            return c;
    return -1;
}

// The characters 0x80 to 0x9F of Windows-1252; the rest is Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte gives exactly one character, so this cannot fail. Byte 0x93 takes entry 0x13 of the
// table, while 0xE9 lies outside the range and becomes U+00E9 directly.
QString fromCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const uchar b = uchar(c);
        out += (b >= 0x80 && b <= 0x9F) ? QChar(Cp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

// The export's guard against formulas is undone: '=SUM(...) reads as =SUM(...), as text.
QString cellText(const QString& raw) {
    // Trimming comes first so that the apostrophe is found at the start. It goes only when one of
    // the listed characters follows: '-5 reads as -5, while 'Neil and a lone apostrophe stay as
    // they are.
    QString s = raw.trimmed();
    if (s.size() > 1 && s[0] == '\'' && QString("=+-@\t\r").contains(s[1]))
        s.remove(0, 1);
    return s;
}

// The rider as the line names it, whatever is missing.
QString typedRider(const QString& number, const QString& first, const QString& last) {
    if (!first.isEmpty() && !last.isEmpty())
        return first + ' ' + last;
    if (!first.isEmpty())
        return first + " (no last name)";
    if (!last.isEmpty())
        return last + " (no first name)";
    return number.isEmpty() ? QString("(no name)")
                            : QString("rider number %1 (no name)").arg(number);
}

RosterImport::Rider riderOf(const QString& number, const QString& first, const QString& last,
                            const QString& address, const QString& city, const QString& zip) {
    RosterImport::Rider r;
    r.number = number;
    r.first = first;
    r.last = last;
    r.address = address;
    r.city = city;
    r.zip = zip;
    return r;
}

struct ExistingTeam {
    int code;
    QString name;
    QString division;
};

// Builds one plan. The members gather state over the run and are not reset, so each file needs a
// Planner of its own.
class Planner {
public:
    RosterImport::Plan run(const QString& text);

private:
    bool readSeason();
    bool readHeadings(const RosterImport::Record& heading);
    // The columns the heading names but the import does not read; a column without a heading
    // only when a line fills it.
    void noteUnread(const QVector<RosterImport::Record>& records, int heading);
    void planLine(const RosterImport::Record& record);
    QString checkValues(const RosterImport::Record& record, const QStringList& v) const;
    // Finds or adds the rider's team; an empty text when it can, else why not.
    QString resolveTeam(const QStringList& v, RosterImport::Rider& rider);
    void compare(int line, const QStringList& v, RosterImport::Rider rider);
    // A new rider, kept apart when its number still carries a former rider's rows.
    void addRider(int line, const RosterImport::Rider& rider);

    RosterImport::Plan m_plan;
    // For each Column the position of its field in a record, or -1 when the file lacks it.
    // readHeadings() must fill it before a line is read.
    int m_columns[ColumnCount];
    int m_headingCount = 0;
    QVector<ExistingTeam> m_teams;
    // The stored riders by rider number. The lookup is exact, so case and inner spaces count.
    QHash<QString, RosterImport::Rider> m_riders;
    QHash<QString, int> m_newTeams; // lower-case name + division -> place in plan.teams
    // The lines on which each number stands. It is filled for the whole file before the first line
    // is planned, so the earlier of two clashing lines is refused as well.
    QHash<QString, QVector<int>> m_numberLines;
};

bool Planner::readSeason() {
    const Db::Read teams = Db::read("SELECT TeamCode, TeamName, Division FROM TblTeam");
    // When the teams cannot be read, their failed result stands in for the riders' too, so the
    // message below gives the right reason in both cases.
    const Db::Read riders = teams.ok() ? Db::read("SELECT RiderNumber, FirstName, LastName, "
                                                  "Address, City, Zip, TeamCode FROM TblPerson")
                                       : teams;
    if (!teams.ok() || !riders.ok()) {
        m_plan.error = Db::failureText("roster", "read from the database", riders.message());
        return false;
    }
    // Maps a team code to its place in m_teams, to give each rider the team's name and division.
    QHash<int, int> teamAt;
    for (const Db::Row& t : teams.rows) {
        teamAt.insert(t.toInt("TeamCode"), int(m_teams.size()));
        m_teams.append({t.toInt("TeamCode"), t.text("TeamName"), t.text("Division")});
    }
    for (const Db::Row& r : riders.rows) {
        RosterImport::Rider rider =
            riderOf(r.text("RiderNumber"), r.text("FirstName"), r.text("LastName"),
                    r.text("Address"), r.text("City"), r.text("Zip"));
        // A rider without a team gets -1. A code that matches no team leaves the name and division
        // unset.
        rider.teamCode = r.value("TeamCode").isNull() ? -1 : r.toInt("TeamCode");
        if (auto it = teamAt.constFind(rider.teamCode); it != teamAt.constEnd()) {
            rider.teamName = m_teams[*it].name;
            rider.teamDivision = m_teams[*it].division;
        }
        m_riders.insert(rider.number, rider);
    }
    return true;
}

bool Planner::readHeadings(const RosterImport::Record& heading) {
    std::fill(std::begin(m_columns), std::end(m_columns), -1);
    m_headingCount = int(heading.fields.size());
    bool known = false;
    for (int i = 0; i < heading.fields.size(); ++i) {
        const int c = columnFor(heading.fields[i]);
        if (c < 0)
            continue;
        known = true;
        // Two headings can mean the same column, such as "Zip" and "Zip Code". The import stops,
        // as nothing tells which of the two to read.
        if (m_columns[c] >= 0) {
            m_plan.error =
                QString("The heading row names the column %1 twice.").arg(info(c).caption);
            return false;
        }
        m_columns[c] = i;
    }
    QStringList missing;
    for (int c = 0; c < RequiredCount; ++c)
        if (m_columns[c] < 0)
            missing << info(c).caption;
    // This is tested before the missing columns, so a file with no heading row at all gets one
    // plain message instead of a list of everything it lacks.
    if (!known || !heading.fault.isEmpty()) {
        m_plan.error = "The first line of the file is not a heading row the program knows. It "
                       "must name the columns " +
                       RosterImport::ExpectedColumns + ".";
        return false;
    }
    if (!missing.isEmpty()) {
        m_plan.error =
            QString("The heading row of the file lacks the %1 %2.")
                .arg(Wording::word(missing.size(), "column", "columns"), Wording::listed(missing));
        return false;
    }
    return true;
}

void Planner::noteUnread(const QVector<RosterImport::Record>& records, int heading) {
    const QStringList& headings = records[heading].fields;
    for (int i = 0; i < headings.size(); ++i) {
        // A position found in m_columns is read by the import and needs no note.
        if (std::find(std::begin(m_columns), std::end(m_columns), i) != std::end(m_columns))
            continue;
        const QString name = headings[i].trimmed();
        if (!name.isEmpty()) {
            m_plan.unread << name;
            continue;
        }
        // value(i) gives an empty text for a line that is too short. One filled line is enough for
        // a note, and the position is shown counted from 1, so index 7 is reported as column 8.
        for (int r = heading + 1; r < records.size(); ++r)
            if (!records[r].fields.value(i).trimmed().isEmpty()) {
                m_plan.unread << QString("column %1 (no heading)").arg(i + 1);
                break;
            }
    }
}

// Returns the first reason to refuse the line, or an empty text. The shape of the line is checked
// first, because with a wrong number of fields the values may stand in the wrong columns.
QString Planner::checkValues(const RosterImport::Record& record, const QStringList& v) const {
    if (!record.fault.isEmpty())
        return "The line is malformed: " + record.fault;
    if (record.fields.size() != m_headingCount)
        return QString("The line is malformed: it has %1 fields where the heading row has %2")
            .arg(record.fields.size())
            .arg(m_headingCount);
    if (v[NumberCol].isEmpty())
        return "The rider number is missing";
    if (v[TeamCol].isEmpty())
        return "The team is missing";
    if (v[FirstCol].isEmpty())
        return "The first name is missing";
    if (v[LastCol].isEmpty())
        return "The last name is missing";
    const int numberSize = fieldSize("TblPerson", "RiderNumber");
    if (v[NumberCol].size() > numberSize)
        return QString("The rider number \"%1\" is longer than %2 characters")
            .arg(v[NumberCol])
            .arg(numberSize);
    // The division is left out here, since resolveTeam() either matches it to a stored team or
    // demands a single letter.
    for (int c :
         {int(TeamCol), int(FirstCol), int(LastCol), int(AddressCol), int(CityCol), int(ZipCol)}) {
        const int size = fieldSize(info(c).table, info(c).field);
        if (v[c].size() > size)
            return QString("The %1 is longer than %2 characters")
                .arg(QString(info(c).caption).toLower())
                .arg(size);
    }
    const QVector<int>& lines = m_numberLines.value(v[NumberCol]);
    if (lines.size() > 1) {
        QStringList others;
        for (int l : lines)
            if (l != record.line)
                others << QString::number(l);
        return QString("The rider number %1 is also on %2 %3")
            .arg(v[NumberCol], Wording::word(others.size(), "line", "lines"),
                 Wording::listed(others));
    }
    return {};
}

// Looks among the stored teams first, then among the new ones of this plan. With Falcons stored in
// divisions A and B, "falcons" with division b finds the second, while an empty division is
// refused as ambiguous. A match takes over the stored spelling, so a difference in case does not
// count as a change.
QString Planner::resolveTeam(const QStringList& v, RosterImport::Rider& rider) {
    const QString name = v[TeamCol];
    const QString division = v[DivisionCol].toUpper();
    // The pointers lead into m_teams, which must not grow while they are in use; it is filled only
    // by readSeason().
    QVector<const ExistingTeam*> sameName, same;
    for (const ExistingTeam& t : m_teams) {
        if (t.name.trimmed().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        sameName << &t;
        if (t.division.trimmed().compare(division, Qt::CaseInsensitive) == 0)
            same << &t;
    }
    // Without a division the name alone decides, which works as long as just one team bears it.
    if (division.isEmpty())
        same = sameName;
    if (same.size() > 1)
        return division.isEmpty()
                   ? QString("More than one team is named %1: give its division").arg(name)
                   : QString("More than one team is named %1 in division %2").arg(name, division);
    if (same.size() == 1) {
        rider.teamCode = same[0]->code;
        rider.teamName = same[0]->name;
        rider.teamDivision = same[0]->division;
        return {};
    }
    // The length test is needed beside contains(), which would also accept "AB" or an empty text.
    // A new team therefore always needs its division, even though an existing one may do without.
    if (division.size() != 1 || !QString("ABCD").contains(division))
        return QString("The new team %1 needs the division A, B, C or D, not \"%2\"")
            .arg(name, v[DivisionCol]);
    // Lines naming the same new team share one entry: "Falcons" and "FALCONS" in division B both
    // give "falcons", a line break and "B". The spelling of the first line is kept.
    const QString key = name.toLower() + '\n' + division;
    auto it = m_newTeams.constFind(key);
    if (it == m_newTeams.constEnd()) {
        it = m_newTeams.insert(key, int(m_plan.teams.size()));
        m_plan.teams.append({name, division});
    }
    // This is a place in plan.teams, not a team code; the code exists only once apply() has
    // inserted the team.
    rider.newTeam = *it;
    rider.teamName = m_plan.teams[*it].name;
    rider.teamDivision = division;
    return {};
}

void Planner::addRider(int line, const RosterImport::Rider& rider) {
    const CarriedRecords carried = CarriedRecords::read(rider.number);
    if (!carried.ok()) {
        // The first error is kept, and it also ends the loop in run(), so the remaining lines are
        // not planned.
        if (m_plan.error.isEmpty())
            m_plan.error =
                Db::failureText("roster", "read from the database", carried.result.message());
        return;
    }
    if (carried.total() > 0)
        m_plan.carrying.append({line, rider, carried.described()});
    else
        m_plan.added.append({line, rider});
}

// Sorts an accepted line by what the season holds under its number: an unknown number is a new
// rider, a known one is compared field by field.
void Planner::compare(int line, const QStringList& v, RosterImport::Rider rider) {
    auto it = m_riders.constFind(rider.number);
    if (it == m_riders.constEnd()) {
        addRider(line, rider);
        return;
    }
    const RosterImport::Rider& before = *it;
    // A column the file lacks, or leaves empty, keeps what the season holds.
    auto keep = [&](int column, QString& value, const QString& old) {
        // As a result an import can replace an address, city or zip but not clear it, and an empty
        // cell does not count as a change.
        if (m_columns[column] < 0 || v[column].isEmpty())
            value = old;
    };
    keep(AddressCol, rider.address, before.address);
    keep(CityCol, rider.city, before.city);
    keep(ZipCol, rider.zip, before.zip);
    QStringList fields;
    // A new team has no code to compare yet, so newTeam alone marks the change of team.
    if (rider.teamCode != before.teamCode || rider.newTeam >= 0)
        fields << "Team";
    // This array and the columns below are paired by position and must be kept in the same order.
    // The comparison is exact, so a name that differs only in case is a change.
    const QString RosterImport::Rider::*texts[] = {
        &RosterImport::Rider::first, &RosterImport::Rider::last, &RosterImport::Rider::address,
        &RosterImport::Rider::city, &RosterImport::Rider::zip};
    const int columns[] = {FirstCol, LastCol, AddressCol, CityCol, ZipCol};
    for (int i = 0; i < 5; ++i)
        if (rider.*texts[i] != before.*texts[i])
            fields << info(columns[i]).caption;
    if (fields.isEmpty()) {
        ++m_plan.unchanged;
        return;
    }
    // Both states are kept: apply() writes the new one, and the preview shows the old value beside
    // it.
    m_plan.changed.append({line, before, rider, fields});
}

void Planner::planLine(const RosterImport::Record& record) {
    QStringList v;
    // The values come out in Column order whatever the order in the file; a column the file lacks,
    // or a field a short line lacks, is an empty text.
    for (int c = 0; c < ColumnCount; ++c)
        v << (m_columns[c] >= 0 ? cellText(record.fields.value(m_columns[c])) : QString());
    QString reason = checkValues(record, v);
    RosterImport::Rider rider =
        riderOf(v[NumberCol], v[FirstCol], v[LastCol], v[AddressCol], v[CityCol], v[ZipCol]);
    // The team is resolved only for a line that passed the checks, so a line refused by them
    // cannot add a new team to the plan.
    if (reason.isEmpty())
        reason = resolveTeam(v, rider);
    if (!reason.isEmpty()) {
        m_plan.refused.append(
            {record.line, reason, typedRider(v[NumberCol], v[FirstCol], v[LastCol])});
        return;
    }
    compare(record.line, v, rider);
}

RosterImport::Plan Planner::run(const QString& text) {
    if (text.trimmed().isEmpty()) {
        m_plan.error = "The file is empty.";
        return m_plan;
    }
    const QVector<RosterImport::Record> records =
        RosterImport::records(text, RosterImport::separatorOf(text));
    // A line with a fault is not blank even when its fields are empty, so that it is refused with
    // its reason rather than skipped.
    auto blank = [](const RosterImport::Record& r) {
        return r.fault.isEmpty() && r.fields.join(QString()).trimmed().isEmpty();
    };
    int first = 0;
    while (first < records.size() && blank(records[first]))
        ++first;
    if (first >= records.size()) {
        m_plan.error = "The file is empty.";
        return m_plan;
    }
    // The headings come first, so an unsuitable file is turned down without reading the database.
    // noteUnread() below needs the columns they set.
    if (!readHeadings(records[first]) || !readSeason())
        return m_plan;
    noteUnread(records, first);
    for (int i = first + 1; i < records.size(); ++i) {
        const RosterImport::Record& r = records[i];
        // A line that is malformed has no number to clash with.
        if (r.fault.isEmpty() && r.fields.size() == m_headingCount) {
            // The number column is required, so its position is valid in a line with as many
            // fields as the heading. The cell is cleaned as in planLine(), or the two lookups
            // would use different keys.
            const QString number = cellText(r.fields[m_columns[NumberCol]]);
            if (!number.isEmpty())
                m_numberLines[number] << r.line;
        }
    }
    // Stops as soon as a line sets the plan's error; the plan then covers only part of the file.
    for (int i = first + 1; i < records.size() && m_plan.ok(); ++i)
        if (!blank(records[i]))
            planLine(records[i]);
    return m_plan;
}

} // namespace

const QString RosterImport::ExpectedColumns =
    QStringLiteral("Team, Division, Rider Number, First Name and Last Name; Address, City and "
                   "Zip may follow");

// The captions must be those of info(). Any caption not named here returns the zip.
QString RosterImport::Rider::field(const QString& caption) const {
    if (caption == "Team")
        return teamText();
    if (caption == "First Name")
        return first;
    if (caption == "Last Name")
        return last;
    if (caption == "Address")
        return address;
    if (caption == "City")
        return city;
    return zip;
}

QString RosterImport::Refusal::text() const {
    return QString("Line %1%2: %3")
        .arg(line)
        .arg(rider.isEmpty() ? QString() : ", " + rider, reason);
}

// Tries the encodings from the surest sign to the weakest: a byte order mark first, then valid
// UTF-8, and Windows-1252 last, since it accepts every byte.
QString RosterImport::decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                          : QStringConverter::Utf16BE);
        return QString(utf16(bytes.mid(2)));
    }
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    // Stateless makes a character cut off at the end of the file an error; otherwise the decoder
    // would wait for the rest of it.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoding happens when the result becomes a QString, so hasError() below tells something
    // only after this line.
    const QString text = utf8(marked ? bytes.mid(3) : bytes);
    // A mark settles the encoding even when some bytes are invalid. Without one, a single invalid
    // sequence, such as 0xE9 followed by a comma, sends the whole file to Windows-1252.
    if (marked || !utf8.hasError())
        return text;
    return fromCp1252(bytes);
}

// Counts the candidates outside quotes on the first line that has any. The heading
// Team;Division;"Last, First" counts two semicolons and no comma. A doubled quote flips the state
// twice and so changes nothing.
QChar RosterImport::separatorOf(const QString& text) {
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (QChar ch : text) {
        if (ch == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (ch == '\n' || ch == '\r') {
            // A line without a separator, such as a blank one, does not decide; the search goes on
            // to the next.
            if (comma + semicolon + tab > 0)
                break;
        } else if (ch == ',')
            ++comma;
        else if (ch == ';')
            ++semicolon;
        else if (ch == '\t')
            ++tab;
    }
    // A tab must outnumber both others and a semicolon the comma, so a tie falls to the comma, as
    // does a text with no separator at all.
    if (tab > comma && tab > semicolon)
        return '\t';
    return semicolon > comma ? QChar(';') : QChar(',');
}

// Walks the text once, character by character, and closes a field at a separator and a record at a
// line end. A record carries the line on which it begins, also when a quoted field spans several
// lines. A blank line gives a record with one empty field, which run() passes over.
QVector<RosterImport::Record> RosterImport::records(const QString& text, QChar separator) {
    QVector<Record> out;
    Record record{1, {}, {}};
    QString field;
    // inQuotes holds between the quotes; wasQuoted holds from the opening quote to the end of the
    // field, so that text after the closing quote can be recognised.
    bool inQuotes = false, wasQuoted = false;
    int line = 1;
    auto endField = [&] {
        record.fields << field;
        field.clear();
        wasQuoted = false;
    };
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar ch = text[i];
        const bool lineEnd = ch == '\r' || ch == '\n';
        const bool crlf = ch == '\r' && i + 1 < n && text[i + 1] == '\n';
        if (inQuotes) {
            // A doubled quote inside quotes stands for one: "a ""b""" reads as a "b". It must be
            // tested before the single quote, which would close the field.
            if (ch == '"' && i + 1 < n && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                inQuotes = false;
            } else {
                field += ch;
                if (crlf) {
                    field += text[++i];
                }
                if (lineEnd)
                    ++line;
            }
        } else if (ch == separator) {
            endField();
        } else if (lineEnd) {
            if (crlf)
                ++i;
            endField();
            out << record;
            record = Record{++line, {}, {}};
        } else if (ch == '"' && !wasQuoted && field.trimmed().isEmpty()) {
            // Spaces before the opening quote are dropped. A quote after other text does not open
            // a quoted field, so 5" keeps its mark.
            field.clear();
            inQuotes = wasQuoted = true;
        } else if (wasQuoted && !ch.isSpace()) {
            // The first fault is kept and reading goes on, so the line can be refused with its
            // reason while later lines are still read. Spaces after a closing quote match no
            // branch and are dropped.
            if (record.fault.isEmpty())
                record.fault = "text follows the closing quote of a field";
            field += ch;
        } else if (!wasQuoted) {
            field += ch;
        }
    }
    // An unclosed quote takes in the rest of the text, so the fault belongs to the last record.
    if (inQuotes)
        record.fault = "a quoted field is not closed";
    // Keeps a last line that has no line end. When the text does end with one, nothing is pending
    // and no extra record appears.
    if (!field.isEmpty() || !record.fields.isEmpty() || wasQuoted || inQuotes) {
        endField();
        out << record;
    }
    return out;
}

RosterImport::Plan RosterImport::plan(const QByteArray& bytes) {
    return Planner().run(decode(bytes));
}

RosterImport::Plan RosterImport::planFile(const QString& path) {
    QFile file(path);
    Plan failed;
    if (!file.open(QIODevice::ReadOnly)) {
        failed.error = "The file could not be read.\n" + file.errorString();
        return failed;
    }
    // Checked before reading, so an oversized file is never loaded into memory.
    if (file.size() > MaxFileSize) {
        failed.error = "The file is too large for a roster.";
        return failed;
    }
    const QByteArray bytes = file.readAll();
    // readAll() cannot report a failure itself and may return only part of the file, so the error
    // is asked for afterwards.
    if (file.error() != QFile::NoError) {
        failed.error = "The file could not be read.\n" + file.errorString();
        return failed;
    }
    return plan(bytes);
}

// Settles the riders whose numbers still carry old rows: they are all added when take is true,
// else all refused. The plan is taken by value, so the caller's own plan stays as it was.
RosterImport::Plan RosterImport::withCarried(Plan plan, bool take) {
    for (const Carrying& c : plan.carrying) {
        if (take)
            plan.added.append({c.line, c.rider});
        else
            plan.refused.append({c.line,
                                 QString("The rider number %1 still carries %2 from a former rider")
                                     .arg(c.rider.number, c.records),
                                 typedRider(c.rider.number, c.rider.first, c.rider.last)});
    }
    plan.carrying.clear();
    // A new team only the refused lines named is not added either.
    QVector<bool> used(plan.teams.size(), false);
    for (const Added& a : plan.added)
        if (a.rider.newTeam >= 0)
            used[a.rider.newTeam] = true;
    for (const Change& c : plan.changed)
        if (c.after.newTeam >= 0)
            used[c.after.newTeam] = true;
    // Dropping a team shifts the places of those behind it. With two new teams of which only the
    // second is used, place becomes -1 and 0, and riders pointing to 1 are changed to 0 below.
    QVector<int> place(plan.teams.size(), -1);
    QVector<Team> teams;
    for (int i = 0; i < plan.teams.size(); ++i)
        if (used[i]) {
            place[i] = int(teams.size());
            teams.append(plan.teams[i]);
        }
    plan.teams = teams;
    for (Added& a : plan.added)
        if (a.rider.newTeam >= 0)
            a.rider.newTeam = place[a.rider.newTeam];
    for (Change& c : plan.changed)
        if (c.after.newTeam >= 0)
            c.after.newTeam = place[c.after.newTeam];
    // The settled lines were appended at the end, so both lists are put back in file order.
    auto byLine = [](const auto& a, const auto& b) { return a.line < b.line; };
    std::stable_sort(plan.added.begin(), plan.added.end(), byLine);
    std::stable_sort(plan.refused.begin(), plan.refused.end(), byLine);
    return plan;
}

// Writes the plan inside one transaction. Teams go first because the riders need their codes, and
// the first failure ends the writing.
Db::Result RosterImport::apply(const Plan& plan) {
    auto write = [&] {
        // A plan with nothing to write returns this success.
        Db::Result outcome = Db::success();
        QVector<int> codes;
        for (const Team& t : plan.teams) {
            outcome = Db::insert("INSERT INTO TblTeam (TeamName, Division) VALUES (?, ?)",
                                 {Db::text(t.name), Db::text(t.division)});
            // The codes are gathered in the order of plan.teams, so a rider's newTeam is also the
            // place of its code here.
            codes << outcome.insertedId();
            if (!outcome.ok)
                return outcome;
        }
        auto teamOf = [&](const Rider& r) {
            return r.newTeam >= 0 ? codes.value(r.newTeam) : r.teamCode;
        };
        for (const Added& a : plan.added) {
            const Rider& r = a.rider;
            outcome = Db::exec("INSERT INTO TblPerson (FirstName, LastName, Address, City, Zip, "
                               "TeamCode, RiderNumber) VALUES (?, ?, ?, ?, ?, ?, ?)",
                               {Db::text(r.first), Db::text(r.last), Db::text(r.address),
                                Db::text(r.city), Db::text(r.zip), teamOf(r), Db::text(r.number)});
            if (!outcome.ok)
                return outcome;
        }
        for (const Change& c : plan.changed) {
            const Rider& r = c.after;
            outcome = Db::exec("UPDATE TblPerson SET FirstName = ?, LastName = ?, Address = ?, "
                               "City = ?, Zip = ?, TeamCode = ? WHERE RiderNumber = ?",
                               {Db::text(r.first), Db::text(r.last), Db::text(r.address),
                                Db::text(r.city), Db::text(r.zip), teamOf(r), Db::text(r.number)});
            // The statement succeeds even when no row matches, which happens if the rider was
            // deleted or renumbered after the plan was made. It is turned into a failure so that
            // the lost change is reported.
            if (outcome.ok && outcome.rowsAffected != 1)
                return Db::failure(
                    QString("The rider %1 is no longer in the season.").arg(r.number));
            if (!outcome.ok)
                return outcome;
        }
        return outcome;
    };
    const Db::Result outcome = Db::inTransaction(write);
    // Called with the outcome of the whole transaction, after it has ended, whether it succeeded
    // or not.
    SeasonBackup::afterWork(outcome);
    return outcome;
}

QString RosterImport::summary(const Plan& plan) {
    return QString("%1 and %2 added, %3 changed, %4 refused.")
        .arg(Wording::counted(plan.teams.size(), "team", "teams"),
             Wording::counted(plan.added.size(), "rider", "riders"),
             Wording::counted(plan.changed.size(), "rider", "riders"),
             Wording::counted(plan.refused.size(), "line", "lines"));
}

QString RosterImport::planSummary(const Plan& plan) {
    // Riders in carrying are in none of the first counts, so they get a sentence of their own
    // until withCarried() has settled them.
    return QString("To add: %1 and %2. To change: %3. Refused: %4. Already as in the file: %5.")
               .arg(Wording::counted(plan.teams.size(), "team", "teams"),
                    Wording::counted(plan.added.size(), "rider", "riders"),
                    Wording::counted(plan.changed.size(), "rider", "riders"),
                    Wording::counted(plan.refused.size(), "line", "lines"),
                    Wording::counted(plan.unchanged, "rider", "riders")) +
           (plan.carrying.isEmpty() ? QString()
                                    : QString(" Numbers a former rider's records still carry: %1.")
                                          .arg(plan.carrying.size()));
}

QString RosterImport::previewText(const Plan& plan, const QString& path) {
    QStringList out{"Import Roster", "File: " + QDir::toNativeSeparators(path), planSummary(plan)};
    if (!plan.unread.isEmpty())
        out << "Not read: " + plan.unread.join(", ");
    // The count in a heading is passed separately from the lines, because a section may print more
    // lines than it has items.
    auto section = [&out](const QString& title, qsizetype n, const QStringList& lines) {
        out << QString() << QString("%1 (%2)").arg(title).arg(n);
        for (const QString& l : lines)
            out << "  " + l;
    };
    auto described = [](int line, const Rider& r) {
        QStringList parts{r.number + ' ' + r.first + ' ' + r.last, r.teamText()};
        for (const QString& extra : {r.address, r.city, r.zip})
            if (!extra.isEmpty())
                parts << extra;
        return QString("Line %1, %2").arg(line).arg(parts.join(", "));
    };
    QStringList lines;
    for (const Team& t : plan.teams)
        lines << RosterText::team(t.name, t.division);
    section("Teams to Add", plan.teams.size(), lines);
    lines.clear();
    for (const Added& a : plan.added)
        lines << described(a.line, a.rider);
    section("Riders to Add", plan.added.size(), lines);
    lines.clear();
    // Prints a line for each changed field: one rider with a new city and a new zip takes two
    // lines under "Riders to Change (1)".
    for (const Change& c : plan.changed)
        for (const QString& f : c.fields)
            lines << QString("Line %1, %2: %3 \"%4\" becomes \"%5\"")
                         .arg(c.line)
                         .arg(c.after.number, f, c.before.field(f), c.after.field(f));
    section("Riders to Change", plan.changed.size(), lines);
    lines.clear();
    for (const Refusal& r : plan.refused)
        lines << r.text();
    section("Refused Lines", plan.refused.size(), lines);
    // Unlike the other sections, which appear even with a count of 0, this one is left out when no
    // rider is waiting.
    if (!plan.carrying.isEmpty()) {
        lines.clear();
        for (const Carrying& c : plan.carrying)
            lines << described(c.line, c.rider) + ": " + c.records + " from a former rider";
        section("Numbers Still in Use", plan.carrying.size(), lines);
    }
    return out.join('\n') + '\n';
}
