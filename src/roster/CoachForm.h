#pragma once

#include "data/Db.h"
#include "ui/Window.h"

#include <array>
#include <optional>

class QComboBox;
class QLineEdit;

// Adds a coach to a team or edits one. It has no parent and no modality, so the other
// windows of the program stay usable while it is open.
class CoachForm : public Window {
    Q_OBJECT
public:
    // A coach as the form shows it: a coach of the team still to be added while code is -1.
    struct Coach {
        int code = -1;
        int teamCode = -1;
        // First, last, address, city, zip, primary, secondary, email: the order of TblCoach.
        std::array<QString, 8> fields;
        QString position; // none chosen unless "Head Coach" or "Assistant Coach"
    };
    struct Stored {
        std::optional<Coach> coach; // none: no coach has that code
        Db::Result result;
        bool ok() const { return result.ok; }
    };
    static Stored read(int coachCode);

    // The one coach form, showing coach: the open one shows it instead of what it had (asking
    // first when it holds unsaved changes; No keeps them), or a new one is made.
    static CoachForm* open(const Coach& coach);
    // The open coach form, or null.
    static CoachForm* current();

    bool isEditMode() const { return m_editMode; }
    int coachCode() const { return m_coachCode; }
    int teamCode() const { return m_teamCode; }

private:
    explicit CoachForm(const Coach& coach);
    void showCoach(const Coach& coach);
    void onSubmitClicked();
    bool writeCoach();

    bool m_editMode = false;
    int m_coachCode = -1;
    int m_teamCode = -1;
    // First, last, address, city, zip, primary, secondary, email: the order of TblCoach.
    std::array<QLineEdit*, 8> m_boxes{};
    QComboBox* m_position = nullptr;
};
