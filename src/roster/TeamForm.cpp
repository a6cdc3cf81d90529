/*
 * Takes a team's name and division in a small window and writes them to TblTeam. Both constructors
 * lay out the same controls through buildForm; the one given a team then fills them, and
 * m_editMode decides whether writeTeam updates that row or inserts a new one. A submit asks for
 * confirmation, checks both fields and writes; it closes the window only once the write has
 * succeeded, so after a refusal the input is still there to correct.
 */
#include "roster/TeamForm.h"

#include "data/Db.h"
#include "ui/Confirm.h"
#include "ui/FieldSize.h"
#include "ui/Messages.h"
#include "ui/SeasonWindows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QStringList Divisions = {"A", "B", "C", "D"};
}

TeamForm::TeamForm(QWidget* parent) : Window(parent) {
    buildForm();
}

TeamForm::TeamForm(const Team& team, QWidget* parent)
    : Window(parent), m_editMode(true), m_teamCode(team.code) {
    buildForm();
    m_name->setText(team.name);
    // Anything but A to D leaves the division unchosen, so Submit asks for one.
    m_division->setCurrentIndex(Divisions.indexOf(team.division));
}

void TeamForm::buildForm() {
    setObjectName("FrmTeam");
    setWindowTitle("Team Form");
    // The text is put together when it is asked for, so it names the team as typed at that moment.
    SeasonWindows::join(this, [this] {
        return m_editMode ? QString("the changes to team %1").arg(m_name->text())
                          : QString("the team being added");
    });
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(this);
    addTitle(layout, "Team Form");

    auto* grid = new QGridLayout;
    m_name = addTextBox(grid, 0, "TxtTeam", "LblTeamName", "Team Name",
                        fieldSize("TblTeam", "TeamName", this));
    m_division = addChoice(grid, 1, "CbDivision", "LblDivision", "Division");
    {
        // The first item added to an empty combo box becomes the current one, so the index goes
        // back to -1 after the filling; otherwise a new team would start in division A unnoticed.
        const QSignalBlocker quiet(m_division);
        m_division->addItems(Divisions);
        m_division->setCurrentIndex(-1);
    }
    layout->addLayout(grid);

    connect(addButtons(layout, "CmdSubmit", "Submit"), &QPushButton::clicked, this,
            &TeamForm::onSubmitClicked);

    setFixedWidth(360);
    adjustSize();
}

TeamForm::Stored TeamForm::read(int teamCode) {
    const Db::Read team =
        Db::read("SELECT TeamName, Division FROM TblTeam WHERE TeamCode = ?", {teamCode});
    // A failed read and a missing team stay apart: the first has ok() false, the second ok() true
    // with team empty.
    Stored out;
    out.result = team.result;
    if (team.ok() && !team.rows.isEmpty())
        out.team =
            Team{teamCode, team.rows.first().text("TeamName"), team.rows.first().text("Division")};
    return out;
}

void TeamForm::onSubmitClicked() {
    if (!Confirm::save(this))
        return;
    if (m_name->text().isEmpty()) {
        Messages::tell(this, SubmitError, "The Team Name box must be filled in");
        return;
    }
    if (m_division->currentIndex() < 0) {
        Messages::tell(this, SubmitError, "You must select a division for this team");
        return;
    }
    if (writeTeam())
        close();
}

bool TeamForm::writeTeam() {
    const QVariantList values = {Db::text(m_name->text()), m_division->currentText()};
    Db::Result result;
    if (m_editMode) {
        result = Db::exec("UPDATE TblTeam SET TeamName = ?, Division = ? WHERE TeamCode = ?",
                          values + QVariantList{m_teamCode});
        // An UPDATE that matches no row still succeeds, so the row count is what shows that the
        // team is gone.
        if (result.ok && result.rowsAffected == 0) {
            Messages::tell(this, Messages::AppTitle,
                           "The team could not be saved: it no longer exists.");
            return false;
        }
    } else {
        result = Db::insert("INSERT INTO TblTeam (TeamName, Division) VALUES (?, ?)", values);
    }
    if (!result.ok) {
        Messages::tellFailure(this, "team", "saved", result.message());
        return false;
    }
    return true;
}
