#pragma once

#include "app/ActivityScreen.h"

class FrmRider;
class QPushButton;
class QComboBox;
class QLineEdit;
class QListWidget;

// The Riders activity: finds riders by last name, first name, rider number or team, with
// Add, Edit, Delete and the two printed rider lists.
class FrmRiderMgmt : public ActivityScreen {
    Q_OBJECT
public:
    explicit FrmRiderMgmt(QWidget* parent = nullptr);

    void becameActive() override { CmdSearch_Click(); }

    // Runs the search; an empty search text does nothing.
    void CmdSearch_Click();

private:
    void CmdAdd_Click();
    void CmdEdit_Click();
    void CmdDelete_Click();
    void CmdRiderReport_Click();
    void CmdSeperateReport_Click();
    // The rider number of the selected item, or a null text when nothing is selected.
    QString selectedRider() const;
    void showRiderForm(FrmRider* form);
    void riderFormClosed();

    QComboBox* m_searchBy = nullptr;
    QLineEdit* m_searchFor = nullptr;
    QListWidget* m_results = nullptr;
    QPushButton* m_add = nullptr;
};
