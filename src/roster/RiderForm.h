#pragma once

#include "ui/Window.h"

#include <array>

class QComboBox;
class QLineEdit;

// Adds or edits one rider. It has no parent and no modality, so the other windows stay
// usable; Add or Edit while it is open initialises the same form again.
class RiderForm : public Window {
    Q_OBJECT
public:
    static constexpr int BoxCount = 6;
    // The state shown beside the city; riders carry no state of their own.
    static const QString StateAbbreviation;

    // The one rider form: the open one, or a new one.
    static RiderForm* load();
    static RiderForm* openForm();

    void initializeAdd();
    // False when no rider has that number.
    // False when the rider is not there or (read->ok false) could not be read.
    bool initializeEdit(const QString& riderNumber, Db::Result* read = nullptr);
    bool validTeam();
    bool saveRider();

    bool isEditMode() const { return m_editMode; }
    // The number the edited rider had when the form was filled.
    const QString& editedNumber() const { return m_editedNumber; }
    // RiderListBoxArray(i): 0 number, 1 first, 2 last, 3 address, 4 city, 5 zip.
    QLineEdit* box(int index) const { return m_boxes.at(index); }

private:
    enum class Outcome { Saved, NumberTaken, NumberInUse, Gone, TeamGone, Failed };

    RiderForm();
    void onSaveClicked();
    void loadTeams();
    Outcome writeRider(QString* failure);
    // Asks before a new rider takes a number that rows of a former rider still carry; false
    // when the user declines or the rows cannot be counted.
    bool mayTakeNumber(const QString& number);
    Outcome renumber(const QString& from, const QString& to, QString* failure);

    bool m_editMode = false;
    QString m_editedNumber;
    std::array<QLineEdit*, BoxCount> m_boxes{};
    QComboBox* m_team = nullptr;
};
