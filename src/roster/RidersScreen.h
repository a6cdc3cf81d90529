#pragma once

#include "ui/ActivityScreen.h"

class RiderForm;
class QPushButton;
class QComboBox;
class QLineEdit;
class QListWidget;

// The Riders activity: finds riders by last name, first name, rider number or team, with
// Add, Edit, Delete and the two printed rider lists.
class RidersScreen : public ActivityScreen {
    Q_OBJECT
public:
    explicit RidersScreen(QWidget* parent = nullptr);

    void becameActive() override { onSearchClicked(); }

    // Runs the search, whatever the accents and case; an empty search text lists every rider.
    void onSearchClicked();

private:
    void onAddClicked();
    void onEditClicked();
    void onDeleteClicked();
    void onCompleteListClicked();
    void onSeparatedListClicked();
    // The rider number of the selected item, or a null text when nothing is selected.
    QString selectedRider() const;
    void showRiderForm(RiderForm* form);
    void riderFormClosed();

    QComboBox* m_searchBy = nullptr;
    QLineEdit* m_searchFor = nullptr;
    QListWidget* m_results = nullptr;
    QPushButton* m_add = nullptr;
};
