#pragma once

#include "data/ClassCatalogue.h"

#include <QString>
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

    // Checks the partners, finds each partner's stored names, refuses riders another team
    // paired at the meet, and replaces the entries and pairings of the rows' riders for the
    // meet. Nothing is written unless all of it is.
    static Outcome save(int meet, const QVector<EntryRow>& rows);
};
