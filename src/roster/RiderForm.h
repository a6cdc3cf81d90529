#pragma once

#include "data/Db.h"
#include "ui/Window.h"

#include <array>
#include <optional>

class QComboBox;
class QLineEdit;

// Adds or edits one rider. It has no parent and no modality, so the other windows stay
// usable; Add or Edit while it is open initialises the same form again, once its unsaved
// changes may go.
class RiderForm : public Window {
    Q_OBJECT
public:
    static constexpr int BoxCount = 6;
    // The state shown beside the city; riders carry no state of their own.
    static const QString StateAbbreviation;

    // A rider as the form shows it: a rider still to be added while number is empty.
    struct Rider {
        QString number; // as stored, the number the edited rider had
        // The boxes of RiderListBoxArray, number first.
        std::array<QString, BoxCount> fields;
        std::optional<int> teamCode;
    };
    struct Stored {
        std::optional<Rider> rider; // none: no rider has that number
        Db::Result result;
        bool ok() const { return result.ok; }
    };
    static Stored read(const QString& riderNumber);

    // The one rider form, showing rider (a new rider when none is given): the open one shows
    // it instead of what it had (asking first when it holds unsaved changes; No keeps them),
    // or a new one is made. The teams are read again each time it is filled.
    static RiderForm* open(const Rider& rider = {});
    // The open rider form, or null.
    static RiderForm* current();
    bool validTeam();
    bool saveRider();

    bool isEditMode() const { return m_editMode; }
    // The number the edited rider had when the form was filled.
    const QString& editedNumber() const { return m_editedNumber; }
    // RiderListBoxArray(i): 0 number, 1 first, 2 last, 3 address, 4 city, 5 zip.
    QLineEdit* box(int index) const { return m_boxes.at(index); }

private:
    enum class Written { Saved, NumberTaken, NumberInUse, Gone, TeamGone, Failed };
    // What a write of the rider did, and the engine's reason where it failed.
    struct WriteOutcome {
        Written done = Written::Failed;
        Db::Result result;
        bool ok() const { return done == Written::Saved && result.ok; }
    };

    explicit RiderForm(const Rider& rider);
    void showRider(const Rider& rider);
    void onSaveClicked();
    void loadTeams();
    WriteOutcome writeRider();
    // Asks before a new rider takes a number that rows of a former rider still carry; false
    // when the user declines or the rows cannot be counted.
    bool mayTakeNumber(const QString& number);
    WriteOutcome renumber(const QString& from, const QString& to);

    bool m_editMode = false;
    QString m_editedNumber;
    std::array<QLineEdit*, BoxCount> m_boxes{};
    QComboBox* m_team = nullptr;
};
