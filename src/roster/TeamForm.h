#pragma once

#include "data/Db.h"
#include "ui/Window.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

// Adds one team or edits one. Shown application modal: the main window and the team
// screen take no input while it is open.
class TeamForm : public Window {
    Q_OBJECT
public:
    // A team as stored, to be edited.
    struct Team {
        int code = -1;
        QString name;
        QString division;
    };
    struct Stored {
        std::optional<Team> team; // none: no team has that code
        Db::Result result;
        bool ok() const { return result.ok; }
    };
    static Stored read(int teamCode);

    // The form adding a team.
    explicit TeamForm(QWidget* parent = nullptr);
    // The form editing the team as read.
    explicit TeamForm(const Team& team, QWidget* parent = nullptr);

    bool isEditMode() const { return m_editMode; }
    int teamCode() const { return m_teamCode; }

private:
    void buildForm();
    void onSubmitClicked();
    bool writeTeam();

    bool m_editMode = false;
    int m_teamCode = -1;
    QLineEdit* m_name = nullptr;
    QComboBox* m_division = nullptr;
};
