#pragma once

#include "ui/Window.h"

#include <array>

class QComboBox;
class QLineEdit;

// Adds a coach to a team or edits one. It has no parent and no modality, so the other
// windows of the program stay usable while it is open.
class CoachForm : public Window {
    Q_OBJECT
public:
    // The one coach form: the open one, or a new one.
    static CoachForm* load();
    static CoachForm* openForm();

    void initializeAdd(int teamCode);
    // False when no coach has that code.
    // False when the coach is not there or (read->ok false) could not be read.
    bool initializeEdit(int coachCode, Db::Result* read = nullptr);
    void clearCoachForm();

    bool isEditMode() const { return m_editMode; }
    int coachCode() const { return m_coachCode; }
    int teamCode() const { return m_teamCode; }

private:
    CoachForm();
    void onSubmitClicked();
    bool writeCoach();

    bool m_editMode = false;
    int m_coachCode = -1;
    int m_teamCode = -1;
    // First, last, address, city, zip, primary, secondary, email: the order of TblCoach.
    std::array<QLineEdit*, 8> m_boxes{};
    QComboBox* m_position = nullptr;
};
