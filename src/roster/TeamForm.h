#pragma once

#include "ui/Window.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// Adds one team or edits one. Shown application modal: the main window and the team
// screen take no input while it is open.
class TeamForm : public Window {
    Q_OBJECT
public:
    explicit TeamForm(QWidget* parent = nullptr);

    void initializeAdd();
    // False when no team has that code (nothing to edit).
    // False when the team is not there or (read->ok false) could not be read.
    bool initializeEdit(int teamCode, Db::Result* read = nullptr);

    bool isEditMode() const { return m_editMode; }
    int teamCode() const { return m_teamCode; }

private:
    void onSubmitClicked();
    bool writeTeam();

    bool m_editMode = false;
    int m_teamCode = -1;
    QLineEdit* m_name = nullptr;
    QComboBox* m_division = nullptr;
};
