/*
 * Lets the user print slot sheets for all teams or for one picked by name. The constructor builds
 * the controls and fills the team box from the database; each button then creates a SlotSheet for
 * the current meet and previews it. setMeet() has to come before a click, since m_meet is 0 until
 * then.
 */
#include "meet/SlotSheetsScreen.h"
#include "data/SeasonPaths.h"
#include "data/Teams.h"

#include "data/Db.h"
#include "data/Globals.h"
#include "meet/SlotSheet.h"
#include "ui/FieldSize.h"
#include "ui/Messages.h"
#include "ui/ScreenLayout.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString labelFolder() {
    return SeasonPaths::labelFolder(Global::appFolder);
}
} // namespace

SlotSheetsScreen::SlotSheetsScreen(QWidget* parent) : ActivityScreen(parent) {
    setObjectName("FrmSlotSheets");
    setWindowTitle("Slot Sheets");
    ScreenLayout screen(this, "Slot Sheets");
    // Changes the family on a copy of the title's font, so its size and weight stay as the layout
    // set them.
    if (auto* title = findChild<QLabel*>("LblTitle")) {
        QFont font = title->font();
        font.setFamily("Times New Roman");
        title->setFont(font);
    }
    QLabel* caption = screen.label("LblTeam", "Team");
    m_team = new QComboBox(this);
    m_team->setObjectName("CbTeam");
    // The typed text is the value: no completion, no new items, no longer than a name.
    m_team->setEditable(true);
    m_team->setInsertPolicy(QComboBox::NoInsert);
    m_team->setCompleter(nullptr);
    // lineEdit() is null until the box is editable, so this must stay below setEditable(true).
    m_team->lineEdit()->setMaxLength(fieldSize("TblTeam", "TeamName", this));
    caption->setBuddy(m_team);
    screen.rows()->addWidget(caption, 0, 0);
    screen.rows()->addWidget(m_team, 0, 1);
    screen.rows()->setColumnStretch(1, 1);
    connect(screen.button("CmdAll", "Create All"), &QPushButton::clicked, this,
            &SlotSheetsScreen::onAllClicked);
    connect(screen.button("CmdSingle", "Create Single"), &QPushButton::clicked, this,
            &SlotSheetsScreen::onSingleClicked);
    screen.finish();
    fillTeams();
}

void SlotSheetsScreen::fillTeams() {
    const Teams::List teams = Teams::byName();
    const QSignalBlocker quiet(m_team);
    m_team->clear();
    if (!teams.ok()) {
        // The box is already cleared here, so after a failed read no text can match and Create
        // Single asks for a team.
        Messages::tellFailure(this, "teams", "read from the database", teams.message());
        return;
    }
    for (const Teams::Team& team : teams.teams)
        m_team->addItem(team.name);
    // Qt makes the first item added to an empty box current; without this reset the first team
    // would look chosen.
    m_team->setCurrentIndex(-1);
    m_team->setEditText(QString());
}

QString SlotSheetsScreen::chosenTeam() const {
    const QString typed = m_team->currentText();
    // Case counts: "oakwood" does not match an item "Oakwood" and yields no team.
    return m_team->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0 ? typed
                                                                                   : QString();
}

void SlotSheetsScreen::onAllClicked() {
    SlotSheet(m_meet, Global::districtNumber, labelFolder()).preview(nullptr);
}

void SlotSheetsScreen::onSingleClicked() {
    const QString team = chosenTeam();
    if (team.isEmpty()) {
        Messages::tell(this, Messages::AppTitle,
                       "You must select the team you want to print a slot sheet for.");
        return;
    }
    SlotSheet(m_meet, Global::districtNumber, labelFolder(), team).preview(nullptr);
}
