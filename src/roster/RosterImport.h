#pragma once

#include "data/Db.h"
#include "data/RosterText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The roster read from a CSV file of teams and riders: what it would add and change, and
// which lines it refuses and why, before anything is written; then all of it in one
// transaction. Columns are found by heading (Team, Division, Rider Number, First Name,
// Last Name; Address, City and Zip may follow), in any order and any case; other columns are
// named as not read. Riders are matched by rider number, teams by name and division. Nothing
// is ever deleted.
class RosterImport {
public:
    struct Team {
        QString name;
        QString division;
    };

    struct Rider {
        QString number;
        QString first;
        QString last;
        QString address;
        QString city;
        QString zip;
        int teamCode = -1; // an existing team, or -1 for
        int newTeam = -1;  // a team the import adds (its place in Plan::teams)
        QString teamName;
        QString teamDivision;
        // The team as the lists show it: Oakwood (B).
        QString teamText() const { return RosterText::team(teamName, teamDivision); }
        // The field of a change by its caption ("Team", "First Name", ...).
        QString field(const QString& caption) const;
    };

    struct Change {
        int line = 0;
        Rider before;
        Rider after;
        QStringList fields; // the captions of the fields that change, in column order
    };

    struct Added {
        int line = 0;
        Rider rider;
    };

    struct Refusal {
        int line = 0;
        QString reason;
        QString rider; // as typed: "Ann Lee", "Ann (no last name)"
        // "Line 8, Ann (no last name): The last name is missing"
        QString text() const;
    };

    // A rider to add under a number that a former rider's entries, relay pairings or
    // placings still carry: added only when the user says the new rider takes them.
    struct Carrying {
        int line = 0;
        Rider rider;
        QString records; // "1 placing, 2 entries"
        // "77: 1 placing, 2 entries from a former rider"
        QString text() const { return rider.number + ": " + records + " from a former rider"; }
    };

    struct Plan {
        QString error; // the file cannot be imported at all: why
        QVector<Team> teams;
        QVector<Added> added;
        QVector<Change> changed;
        QVector<Refusal> refused;
        QVector<Carrying> carrying; // neither added nor refused until the user chooses
        int unchanged = 0;          // riders already as the file has them
        QStringList unread;         // the file's columns the import does not read, as headed

        bool ok() const { return error.isEmpty(); }
        bool hasWrites() const {
            return !teams.isEmpty() || !added.isEmpty() || !changed.isEmpty();
        }
    };

    // One record of the file with the line it starts on (from 1).
    struct Record {
        int line = 0;
        QStringList fields;
        QString fault; // why the record is malformed; empty when it is not
    };

    // The file's text: UTF-8 with or without byte-order mark, UTF-16 with its mark, and
    // anything that is not valid UTF-8 as Windows-1252.
    static QString decode(const QByteArray& bytes);
    // The field separator the heading line uses: comma, semicolon or tab.
    static QChar separatorOf(const QString& text);
    // RFC 4180 records (quoted fields, doubled quotes, CRLF, LF or CR line ends).
    static QVector<Record> records(const QString& text, QChar separator);

    // What importing the file would do against the season as it is now.
    static Plan plan(const QByteArray& bytes);
    static Plan planFile(const QString& path);

    // The plan with its carrying lines added (take) or refused with what they carry.
    static Plan withCarried(Plan plan, bool take);

    // Writes the plan's teams and riders in one transaction: all of them or none.
    [[nodiscard]] static Db::Result apply(const Plan& plan);

    // "2 teams and 3 riders added, 1 rider changed, 2 lines refused."
    static QString summary(const Plan& plan);
    // What the plan would do, before anything is written: "To add: 1 team and 2 riders. ..."
    static QString planSummary(const Plan& plan);
    // The whole preview of the file at path as plain text, section by section.
    static QString previewText(const Plan& plan, const QString& path);

    // The columns a roster file has, as the chooser and the messages name them.
    static const QString ExpectedColumns;

    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
};
