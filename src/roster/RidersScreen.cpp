/*
 * Builds the rider search screen and carries out its buttons. A search reads the riders with their
 * teams, filters them in memory by the chosen column and fills the list, keeping each rider's
 * number with its item. Edit and Delete take that number from the selected item and ask the
 * database again before acting, because the list may be out of date. A closed rider form and a
 * successful delete both run the search again, so the list follows the stored riders.
 */
#include "roster/RidersScreen.h"

#include "data/Db.h"
#include "data/NameSearch.h"
#include "data/RosterText.h"
#include "roster/RiderForm.h"
#include "roster/RiderListSheet.h"
#include "ui/Confirm.h"
#include "ui/FieldSize.h"
#include "ui/LongList.h"
#include "ui/Messages.h"
#include "ui/ScreenLayout.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace {
// The columns a search reads, in the order of the search-by choices: each choice searches its
// own column. Read by position, as a refresh reads thousands of fields.
enum Column { LastName, FirstName, RiderNumber, TeamName, ColumnCount };
} // namespace

RidersScreen::RidersScreen(QWidget* parent) : ActivityScreen(parent) {
    setObjectName("FrmRiderMgmt");
    ScreenLayout screen(this, "Rider Management");
    QLabel* byLabel = screen.label("LblSearchBy", "Search By");
    m_searchBy = new QComboBox(this);
    m_searchBy->setObjectName("LbSearchBy");
    // The position of a choice is used directly as a column of the query, so this order must match
    // the Column enum and the SELECT list in onSearchClicked().
    m_searchBy->addItems({"Last Name", "First Name", "Rider Number", "Team"});
    m_searchBy->setCurrentIndex(0);
    byLabel->setBuddy(m_searchBy);
    QLabel* forLabel = screen.label("LblSearchFor", "Search For");
    m_searchFor = new QLineEdit(this);
    m_searchFor->setObjectName("TxtSearchFor");
    // No searched field holds more than a name.
    m_searchFor->setMaxLength(fieldSize("TblPerson", "LastName", this));
    forLabel->setBuddy(m_searchFor);
    auto* search = new QPushButton("Search", this);
    search->setObjectName("CmdSearch");
    // Outside a dialog a push button ignores Enter unless autoDefault is on; with it, Enter
    // presses the focused button.
    search->setAutoDefault(true);
    screen.rows()->addWidget(byLabel, 0, 0);
    screen.rows()->addWidget(m_searchBy, 0, 1);
    screen.rows()->addWidget(forLabel, 1, 0);
    screen.rows()->addWidget(m_searchFor, 1, 1);
    screen.rows()->addWidget(search, 1, 2);
    screen.rows()->setColumnStretch(1, 1);
    m_results = screen.list("LbResults", "Riders found");

    connect(search, &QPushButton::clicked, this, &RidersScreen::onSearchClicked);
    connect(m_searchFor, &QLineEdit::returnPressed, this, &RidersScreen::onSearchClicked);
    m_add = screen.button("CmdAdd", "Add Rider");
    connect(m_add, &QPushButton::clicked, this, &RidersScreen::onAddClicked);
    connect(screen.button("CmdEdit", "Edit Rider"), &QPushButton::clicked, this,
            &RidersScreen::onEditClicked);
    connect(screen.button("CmdDelete", "Delete Rider"), &QPushButton::clicked, this,
            &RidersScreen::onDeleteClicked);
    connect(screen.button("CmdRiderReport", "Complete Rider List"), &QPushButton::clicked, this,
            &RidersScreen::onCompleteListClicked);
    connect(screen.button("CmdSeperateReport", "Seperated Rider List"), &QPushButton::clicked, this,
            &RidersScreen::onSeparatedListClicked);
    screen.finish();
}

void RidersScreen::onSearchClicked() {
    // An empty search lists every rider, so a rider just added shows at once.
    const NameSearch search(m_searchFor->text());
    // A combo box with no choice reports -1, which becomes 0 and so searches the last name; the
    // result stays within 0 to 3.
    const int searched = std::clamp(m_searchBy->currentIndex(), 0, ColumnCount - 1);
    // Matched here rather than with LIKE: SQLite folds only ASCII letters and no accents, and
    // "%" or "_" typed by the user must stand for themselves.
    const Db::Read riders =
        Db::read("SELECT TblPerson.LastName, TblPerson.FirstName, TblPerson.RiderNumber, "
                 "TblTeam.TeamName "
                 "FROM TblPerson INNER JOIN TblTeam ON TblPerson.TeamCode = TblTeam.TeamCode");
    // Clearing and refilling would otherwise send selection signals for a list that is half built.
    // They stay blocked until this method returns.
    const QSignalBlocker quiet(m_results);
    // The old items are dropped when the read fails, so no rider from an earlier search can still
    // be picked for Edit or Delete.
    if (!riders.ok()) {
        m_results->clear();
        Messages::tellFailure(this, "riders", "read", riders.message());
        return;
    }
    QStringList texts;
    QVariantList numbers;
    for (const Db::Row& rider : riders.rows) {
        if (!search.foundIn(rider.value(searched).toString()))
            continue;
        const QString number = rider.value(RiderNumber).toString();
        texts << RosterText::riderItem(number, rider.value(LastName).toString(),
                                       rider.value(FirstName).toString(),
                                       rider.value(TeamName).toString());
        // Both lists grow together and a skipped rider enters neither, so a text and its number
        // share one index.
        numbers << number;
    }
    LongList::fill(m_results, texts, numbers);
}

// The number comes from the item's user data, not from its displayed text. Callers test for a null
// text, which stands for no selection.
QString RidersScreen::selectedRider() const {
    const QList<QListWidgetItem*> items = m_results->selectedItems();
    return items.isEmpty() ? QString() : items.first()->data(Qt::UserRole).toString();
}

// RiderForm::open() may return the form that is already open and connected. Without the unique
// connection, a second Add or Edit would make one close run the search twice.
void RidersScreen::showRiderForm(RiderForm* form) {
    connect(form, &RiderForm::closed, this, &RidersScreen::riderFormClosed, Qt::UniqueConnection);
    form->present();
}

// Runs after any close, saved or not, since the signal does not tell which it was.
void RidersScreen::riderFormClosed() {
    m_add->setFocus(Qt::OtherFocusReason);
    onSearchClicked();
}

void RidersScreen::onAddClicked() {
    showRiderForm(RiderForm::open());
}

void RidersScreen::onEditClicked() {
    const QString number = selectedRider();
    if (number.isNull()) {
        Messages::tell(this, Messages::AppTitle,
                       "You must first select the rider you want to edit.");
        return;
    }
    // The form is filled from a fresh read, not from the list. A failed read and a rider who is
    // gone are told apart: the first has ok() false, the second has ok() true but no rider.
    const RiderForm::Stored stored = RiderForm::read(number);
    if (!stored.ok()) {
        Messages::tellFailure(this, "rider", "read", stored.result.message());
        return;
    }
    if (!stored.rider) {
        Messages::tell(this, Messages::AppTitle, "The selected rider no longer exists.");
        return;
    }
    showRiderForm(RiderForm::open(*stored.rider));
}

void RidersScreen::onDeleteClicked() {
    const QString number = selectedRider();
    if (number.isNull()) {
        Messages::tell(this, Messages::AppTitle,
                       "You must first select the rider you want to delete.");
        return;
    }
    // One matching entry is enough to refuse, hence LIMIT 1. The check comes before the question,
    // so the user is not asked to confirm a delete that would then be refused.
    const Db::Read entries =
        Db::read("SELECT 1 FROM TblEntry WHERE RiderNumber = ? LIMIT 1", {Db::text(number)});
    if (!entries.ok()) {
        Messages::tellFailure(this, "rider's entries", "read", entries.message());
        return;
    }
    if (!entries.rows.isEmpty()) {
        Messages::tell(this, Messages::AppTitle,
                       "You may not delete a rider who is entered in a class.");
        return;
    }
    if (!Confirm::askBeforeLoss(this,
                                "You are about to delete the selected rider. This action cannot be "
                                "undone. Are you sure you want to continue?"))
        return;
    const Db::Result result =
        Db::exec("DELETE FROM TblPerson WHERE RiderNumber = ?", {Db::text(number)});
    // A delete that matches no row still counts as ok, so a rider already removed elsewhere simply
    // disappears with the new search.
    if (!result.ok) {
        Messages::tellFailure(this, "rider", "deleted", result.message());
        return;
    }
    onSearchClicked();
}

void RidersScreen::onCompleteListClicked() {
    // The sheet is a temporary that ends with this statement; the kind is the one difference from
    // the separated list.
    RiderListSheet(RiderListSheet::Kind::Complete).preview(this);
}

void RidersScreen::onSeparatedListClicked() {
    RiderListSheet(RiderListSheet::Kind::Separated).preview(this);
}
