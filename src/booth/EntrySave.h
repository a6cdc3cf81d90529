#pragma once

#include "data/ClassCatalogue.h"
#include "data/Db.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

// What the entry grid holds for one rider: the classes ticked and the relay partner box's
// text. The partner box is in use exactly when the relay is ticked.
struct EntryRow {
    QString riderNumber;
    std::array<bool, ClassCatalogue::ClassCount + 1> ticked{}; // by class number; 0 unused
    QString partner;

    bool relay() const { return ticked[ClassCatalogue::RelayClass]; }
};

// Saving a team's entries and relay partners of a meet: the checks in their order, then the
// team's rows replaced in one transaction.
class EntrySave {
public:
    static const QString MissingPartner;
    static const QString PartnerTwice;

    enum class Kind { Saved, Refused, ReadFailed, WriteFailed };
    struct Outcome {
        Kind kind = Kind::Saved;
        QString text; // the refusal, or the engine's reason for a failure
        bool saved() const { return kind == Kind::Saved; }
    };

    // The ticked boxes over all rows and classes.
    static int entryCount(const QVector<EntryRow>& rows);
    // The question asked before anything is checked or written.
    static QString confirmation(int count);
    // The first relay check that fails, or an empty text when the partners pass.
    static QString partnerRefusal(const QVector<EntryRow>& rows);
    // The refusal for a partner number that names no rider.
    static QString unknownPartner(const QString& number);
    // The refusal for a rider who already stands in a pair that team saved at the meet.
    static QString pairedElsewhere(const QString& rider, const QString& partner,
                                   const QString& team);

    // The stored entries and relay partners of one rider at the meet.
    struct Stored {
        QList<int> classes; // in class-number order
        QStringList partners;
        bool operator==(const Stored&) const = default;
    };
    // What a grid read when it opened: the team and its riders' stored rows of the meet, so
    // its save can see a change another window or station made since.
    struct Basis {
        QString team;   // "Oakwood (B)"
        QString readAt; // UTC, as the trail stamps it
        QStringList riders;
        QMap<QString, Stored> stored; // by rider number; riders with no row left out
        QMap<QString, QString> names; // "12 - Ann Lee" by rider number
    };
    struct BasisRead {
        Basis basis;
        Db::Result result = Db::success();
        bool ok() const { return result.ok; }
    };
    // Reads the basis of the team's riders at the meet.
    static BasisRead readBasis(int meet, int teamCode, const QStringList& riders);
    // What changed from `before` to `now`, in plain words, or an empty text when nothing did:
    // "The entries of Oakwood (B) at meet 1 were changed after this grid was opened at 17:20:
    // 12 - Ann Lee was entered in class 3. Close it and open the team again."
    static QString changedSince(int meet, const Basis& before, const Basis& now);

    // Checks the partners, finds each partner's stored names, refuses riders another team
    // paired at the meet, and replaces the entries and pairings of the rows' riders for the
    // meet. With a basis, refuses when the riders' stored rows moved since it was read.
    // Nothing is written unless all of it is.
    static Outcome save(int meet, const QVector<EntryRow>& rows, const Basis* basis = nullptr);
};
