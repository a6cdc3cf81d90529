/*
 * Gives roster windows their common behaviour: a top-level window that is centred once, deletes
 * itself when closed and announces its closing once. It also builds the labelled inputs and the
 * button row, placing each label in column 0 and its input in column 1 of the caller's grid.
 * Cancel is wired here, while the confirming button is returned for the caller to connect.
 */
#include "roster/RosterForm.h"

#include "app/Messages.h"
#include "app/Placement.h"
#include "data/Db.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

const QString RosterForm::ConfirmTitle = QStringLiteral("Confirm Cancel");
const QString RosterForm::SaveQuestion = QStringLiteral(
    "This will save all the changes made to this form. Are you sure you want to continue?");
const QString RosterForm::CancelQuestion = QStringLiteral(
    "Cancelling will result in a loss of all changes. Are you sure you want to continue?");
const QString RosterForm::SubmitError = QStringLiteral("Submit Error");

RosterForm::RosterForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    // Qt deletes the window after an accepted close, so it must be created with new, and a pointer
    // to it must not be used after closed().
    setAttribute(Qt::WA_DeleteOnClose);
}

void RosterForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again when a hidden window is shown, and the flag keeps the place the user
    // has since moved it to.
    if (!m_placed) {
        m_placed = true;
        Placement::centre(this);
    }
}

void RosterForm::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // A refused close announces nothing. Deletion is deferred, so a second close event can still
    // arrive, and the flag keeps closed() from being sent again.
    if (event->isAccepted() && !m_closeTold) {
        m_closeTold = true;
        emit closed();
    }
}

void RosterForm::present() {
    if (!isVisible()) {
        show();
        return;
    }
    // Showing a visible window again would not bring it forward, so it is raised and given the
    // focus instead.
    raise();
    activateWindow();
}

bool RosterForm::confirmSave() {
    return Messages::ask(this, ConfirmTitle, SaveQuestion);
}

bool RosterForm::teamExists(int teamCode, Db::Result* lookup) {
    const Db::Rows team = Db::rows("SELECT 1 FROM TblTeam WHERE TeamCode = ?", {teamCode}, lookup);
    // False means either no such team or a failed read; the caller tells them apart by lookup,
    // which must not be null.
    return lookup->ok && !team.isEmpty();
}

void RosterForm::cancelAsked() {
    // The question belongs to the Cancel button; closeEvent() here asks nothing.
    if (Messages::ask(this, ConfirmTitle, CancelQuestion))
        close();
}

QLabel* RosterForm::addLabel(const QString& name, const QString& caption) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(name);
    return label;
}

QLineEdit* RosterForm::addTextBox(QGridLayout* grid, int row, const QString& boxName,
                                  const QString& labelName, const QString& caption, int maxLength) {
    QLabel* label = addLabel(labelName, caption);
    auto* box = new QLineEdit(this);
    box->setObjectName(boxName);
    box->setMaxLength(maxLength);
    // The buddy lets a shortcut key in the caption move the focus to the box.
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    return box;
}

QLabel* RosterForm::addTitle(QBoxLayout* layout, const QString& caption) {
    QLabel* title = addLabel("LblTitle", caption);
    QFont big = title->font();
    big.setPointSizeF(14);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    return title;
}

QPushButton* RosterForm::addButtons(QBoxLayout* layout, const QString& okName,
                                    const QString& okCaption) {
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(okCaption, this);
    ok->setObjectName(okName);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CmdCancel");
    for (QPushButton* b : {ok, cancel}) {
        b->setAutoDefault(true);
        row->addWidget(b);
    }
    layout->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &RosterForm::cancelAsked);
    return ok;
}

QComboBox* RosterForm::addChoice(QGridLayout* grid, int row, const QString& boxName,
                                 const QString& labelName, const QString& caption) {
    QLabel* label = addLabel(labelName, caption);
    auto* box = new QComboBox(this);
    box->setObjectName(boxName);
    box->setCurrentIndex(-1);
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    return box;
}
