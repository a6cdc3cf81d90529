/*
 * Adds a rider to TblPerson or edits one, in a single shared window. showRider() fills the form
 * and sets the mode, and Save leads through validTeam() to saveRider(). For a new rider that first
 * asks about rows a former rider left under the number; then writeRider() runs in one transaction
 * and, when an edit changes the number, renumber() moves the rider's other rows along. The write
 * steps show no messages: they return a WriteOutcome, which saveRider() turns into text once the
 * transaction is over.
 */
#include "roster/RiderForm.h"

#include "data/Db.h"
#include "data/Teams.h"
#include "data/Wording.h"
#include "roster/CarriedRecords.h"
#include "ui/Confirm.h"
#include "ui/FieldSize.h"
#include "ui/Messages.h"
#include "ui/SeasonWindows.h"
#include "ui/SingleWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPointer<RiderForm> g_form;

struct Box {
    const char* label;
    const char* caption;
    const char* field;
};
// The index of RiderListBoxArray fixes the field.
const std::array<Box, RiderForm::BoxCount> Boxes = {{
    {"LblRiderNumber", "Rider's Number", "RiderNumber"},
    {"LblFirst", "First", "FirstName"},
    {"LblLast", "Last", "LastName"},
    {"LblAddress", "Address", "Address"},
    {"LblCity", "City", "City"},
    {"LblZip", "Zip", "Zip"},
}};
// Grid rows of the boxes; row 1 holds the "Rider's Name" caption over first and last.
constexpr std::array<int, RiderForm::BoxCount> BoxRows = {0, 2, 3, 4, 5, 6};

// The refusal says whose the number is: "... already exists. (Ava Lindqvist, Maple Ridge)".
QString numberTaken(const QString& number) {
    const QString taken = QStringLiteral("The current rider number already exists.");
    // The LEFT JOIN keeps a rider whose team is missing; the answer then names the rider alone, as
    // in "(Ava Lindqvist)".
    const Db::Read holder =
        Db::read("SELECT TblPerson.FirstName, TblPerson.LastName, TblTeam.TeamName FROM TblPerson "
                 "LEFT JOIN TblTeam ON TblTeam.TeamCode = TblPerson.TeamCode WHERE RiderNumber = ?",
                 {Db::text(number)});
    // The number was already refused by then, so a failed read or a holder deleted since costs
    // just the name and not the message.
    if (!holder.ok() || holder.rows.isEmpty())
        return taken;
    const Db::Row& rider = holder.rows.first();
    QStringList who{rider.text("FirstName") + ' ' + rider.text("LastName")};
    if (!rider.text("TeamName").isEmpty())
        who << rider.text("TeamName");
    return taken + " (" + who.join(", ") + ")";
}
} // namespace

// Shown as a fixed label; it is not among the values writeRider() stores.
const QString RiderForm::StateAbbreviation = QStringLiteral("OH");

RiderForm* RiderForm::open(const Rider& rider) {
    return SingleWindow::showNext(
        g_form, [&rider] { return new RiderForm(rider); },
        [&rider](RiderForm* shown) { shown->showRider(rider); });
}

RiderForm* RiderForm::current() {
    return SingleWindow::current(g_form);
}

RiderForm::RiderForm(const Rider& rider) {
    setObjectName("FrmRider");
    setWindowTitle("Rider Edit Form");
    SeasonWindows::join(this, [this] {
        return m_editMode ? QString("the changes to rider %1").arg(m_editedNumber)
                          : QString("the rider being added");
    });

    auto* layout = new QVBoxLayout(this);
    addTitle(layout, "Update Rider Information");
    auto* grid = new QGridLayout;
    for (int i = 0; i < BoxCount; ++i)
        m_boxes[i] =
            addTextBox(grid, BoxRows[i], QString("RiderListBoxArray_%1").arg(i), Boxes[i].label,
                       Boxes[i].caption, fieldSize("TblPerson", Boxes[i].field, this));
    grid->addWidget(addLabel("LblRiderName", "Rider's Name"), 1, 0, 1, 2);
    // BoxRows[4] is the City row, 5, and BoxRows[5] the Zip row, 6, so the state stands beside
    // them in column 2 and the team choice follows in row 7.
    grid->addWidget(addLabel("LblState", "State"), BoxRows[4], 2);
    grid->addWidget(addLabel("LblStateAbbreviation", StateAbbreviation), BoxRows[5], 2);
    m_team = addChoice(grid, BoxRows[5] + 1, "LbTeamCode", "LblTeamCode", "Team");
    layout->addLayout(grid);
    connect(addButtons(layout, "CmdSave", "Save"), &QPushButton::clicked, this,
            &RiderForm::onSaveClicked);

    setFixedWidth(440);
    showRider(rider);
    adjustSize();
}

// Leaves no team chosen, so a caller that wants one must set it afterwards: showRider() does,
// while the TeamGone case leaves the choice to the user.
void RiderForm::loadTeams() {
    const Teams::List teams = Teams::byName();
    const QSignalBlocker quiet(m_team);
    m_team->clear();
    if (!teams.ok())
        Messages::tellFailure(this, "teams", "read", teams.message());
    for (const Teams::Team& team : teams.teams)
        m_team->addItem(team.name, team.code);
    m_team->setCurrentIndex(-1);
}

void RiderForm::showRider(const Rider& rider) {
    // An empty number means a rider to be added. In edit mode m_editedNumber keeps the stored
    // number, because the number box can be changed and the update must still find the old row.
    m_editMode = !rider.number.isEmpty();
    m_editedNumber = rider.number;
    for (int i = 0; i < BoxCount; ++i)
        m_boxes[i]->setText(rider.fields[i]);
    // Teams may have changed since the form was first opened; a failed read is told once.
    loadTeams();
    const QSignalBlocker quiet(m_team);
    // Has to follow loadTeams(), which clears the choice. findData() gives -1 for a team no longer
    // in the list, the same as for a rider without one, and validTeam() then asks for a choice.
    m_team->setCurrentIndex(rider.teamCode ? m_team->findData(*rider.teamCode) : -1);
    rememberFilled();
}

RiderForm::Stored RiderForm::read(const QString& riderNumber) {
    const Db::Read found =
        Db::read("SELECT RiderNumber, FirstName, LastName, Address, City, Zip, TeamCode "
                 "FROM TblPerson WHERE RiderNumber = ?",
                 {Db::text(riderNumber)});
    Stored out;
    out.result = found.result;
    if (!found.ok() || found.rows.isEmpty())
        return out;
    const Db::Row& row = found.rows.first();
    Rider rider;
    rider.number = row.text("RiderNumber");
    for (int i = 0; i < BoxCount; ++i)
        rider.fields[i] = row.text(Boxes[i].field);
    // A null team stays unset instead of turning into a number, so the form shows no team for it.
    if (!row.value("TeamCode").isNull())
        rider.teamCode = row.toInt("TeamCode");
    out.rider = rider;
    return out;
}

bool RiderForm::validTeam() {
    if (m_team->currentIndex() >= 0)
        return true;
    Messages::tell(this, Messages::AppTitle, "A team must be selected in the Team box");
    return false;
}

void RiderForm::onSaveClicked() {
    if (!Confirm::save(this))
        return;
    if (!validTeam())
        return;
    saveRider();
}

bool RiderForm::saveRider() {
    // Boxes 0, 1 and 2 are the number, first name and last name; address, city and zip may stay
    // empty.
    if (m_boxes[0]->text().isEmpty() || m_boxes[1]->text().isEmpty() ||
        m_boxes[2]->text().isEmpty() || m_team->currentIndex() < 0) {
        Messages::tell(this, Messages::AppTitle,
                       "The rider cannot be saved due to missing information. Make sure you "
                       "have filled in the riders 'first name', 'last name', 'team', and 'rider "
                       "number' and try again.",
                       Messages::Icon::Exclamation);
        return false;
    }
    // Asked for a new rider only, and before the transaction starts, so none is held open while
    // the user decides. A number changed in an edit is checked by renumber(), which refuses
    // carried rows instead of offering them.
    if (!m_editMode && !mayTakeNumber(m_boxes[0]->text()))
        return false;
    // One transaction spans the team check, the rider's row and the rows that follow a new number:
    // a renumbering that stopped halfway would leave the rider's season split between two numbers.
    const WriteOutcome written = Db::inTransaction([&] { return writeRider(); });
    if (written.ok()) {
        close();
        return true;
    }
    switch (written.done) {
    case Written::NumberTaken:
        Messages::tell(this, Messages::AppTitle, numberTaken(m_boxes[0]->text()));
        break;
    case Written::NumberInUse:
        Messages::tell(this, Messages::AppTitle,
                       "The rider number " + m_boxes[0]->text() +
                           " cannot be given to this rider: entries, relay partners, "
                           "placings or placing changes of an earlier rider still carry it.");
        break;
    case Written::Gone:
        Messages::tell(this, Messages::AppTitle,
                       "The rider could not be saved: it no longer exists.");
        break;
    case Written::TeamGone:
        Messages::tell(this, Messages::AppTitle,
                       "The rider cannot be saved: the chosen team no longer exists. Choose "
                       "another team.");
        // Offer only the teams there are now; the typed boxes stay as they are.
        loadTeams();
        break;
    case Written::Saved: // written but not committed
    case Written::Failed:
        Messages::tellFailure(this, "rider", "saved", written.result.message());
        break;
    }
    return false;
}

bool RiderForm::mayTakeNumber(const QString& number) {
    // A number a rider still has is refused by the key when written; its rows are that
    // rider's, so there is nothing to ask.
    const CarriedRecords carried = CarriedRecords::read(number);
    // When the rows cannot be counted the number is not given out, since the user could not be
    // told what comes with it.
    if (!carried.ok()) {
        Messages::tellFailure(this, "records of rider number " + number, "read",
                              carried.result.message());
        return false;
    }
    if (!carried.fromFormerRider())
        return true;
    // With 2 entries, 1 placing and nothing else, the two kinds with a count of zero add no text,
    // and total() is 3, the count that chooses between "it" and "them".
    const QString what = Wording::listed(
        {countedRecords(carried.entries, "entry", "entries"),
         countedRecords(carried.placings, "placing", "placings"),
         countedRecords(carried.placingChanges, "placing change", "placing changes"),
         countedRecords(carried.partners, "relay partner", "relay partners")});
    // A yes changes none of these rows; the new rider takes them over simply by having the number.
    return Messages::ask(this, Messages::AppTitle,
                         QString("Rider number %1 still has %2 from a former rider. Give %3 to "
                                 "this rider?")
                             .arg(number, what, Wording::word(carried.total(), "it", "them")));
}

RiderForm::WriteOutcome RiderForm::writeRider() {
    const int teamCode = m_team->currentData().toInt();
    // Looked up again at the time of writing, because the list in the form may be older than the
    // deletion of a team.
    const Db::Read team = readTeam(teamCode);
    if (!team.ok())
        return {Written::Failed, team.result};
    if (team.rows.isEmpty())
        return {Written::TeamGone, team.result};
    QVariantList values;
    for (QLineEdit* b : m_boxes)
        values << Db::text(b->text());
    // Seven values in placeholder order, six boxes and the team. The insert takes them as they
    // are; the update adds the old number as the eighth, for its WHERE.
    values << teamCode;
    Db::Result result;
    if (m_editMode)
        result = Db::exec("UPDATE TblPerson SET RiderNumber = ?, FirstName = ?, LastName = ?, "
                          "Address = ?, City = ?, Zip = ?, TeamCode = ? WHERE RiderNumber = ?",
                          values + QVariantList{Db::text(m_editedNumber)});
    else
        result = Db::exec("INSERT INTO TblPerson (RiderNumber, FirstName, LastName, Address, "
                          "City, Zip, TeamCode) VALUES (?, ?, ?, ?, ?, ?, ?)",
                          values);
    // The table's key decides whether a number is free, for an insert and for a changed number
    // alike; a violation is reported apart so that saveRider() can name the holder.
    if (!result.ok)
        return {result.isKeyViolation() ? Written::NumberTaken : Written::Failed, result};
    // An update that matches no row is still ok, so the count is what shows that the rider was
    // deleted or renumbered meanwhile.
    if (m_editMode && result.rowsAffected == 0)
        return {Written::Gone, result};
    // An unchanged number must not reach renumber(): going from 12 to 12, it would find the
    // rider's own entries under 12 and refuse the save as NumberInUse.
    if (m_editMode && m_boxes[0]->text() != m_editedNumber)
        return renumber(m_editedNumber, m_boxes[0]->text());
    return {Written::Saved, result};
}

// A renumbered rider keeps its season: its entries, relay pairings, placings and the placing
// trail follow it, so an undo puts back the rider and not a number nobody has. Rows already
// under the new number belong to an earlier rider and must not merge in.
RiderForm::WriteOutcome RiderForm::renumber(const QString& from, const QString& to) {
    // One row is enough to refuse, hence LIMIT 1. The new number is bound six times, once for each
    // placeholder: pairings and placing changes name a rider in two columns each. This has to run
    // before the updates below, after which the rider's own rows would be found too.
    const Db::Read taken = Db::read(
        "SELECT 1 FROM TblEntry WHERE RiderNumber = ? "
        "UNION ALL SELECT 1 FROM TblPairing WHERE RiderNumber = ? OR PartnerNumber = ? "
        "UNION ALL SELECT 1 FROM TblPlacing WHERE RiderNumber = ? "
        "UNION ALL SELECT 1 FROM TblPlacingChange WHERE RiderBefore = ? OR RiderAfter = ? "
        "LIMIT 1",
        {Db::text(to), Db::text(to), Db::text(to), Db::text(to), Db::text(to), Db::text(to)});
    if (!taken.ok())
        return {Written::Failed, taken.result};
    if (!taken.rows.isEmpty())
        return {Written::NumberInUse, taken.result};
    // Pairings and placing changes need a statement for each column, as the rider may stand in
    // either one. All six share the binding order, new number first and old number second. The row
    // in TblPerson already has the new number here, so a failure depends on the transaction in
    // saveRider() to take that back. A further table that stores rider numbers would need a line
    // here and in the check above.
    for (const char* sql : {"UPDATE TblEntry SET RiderNumber = ? WHERE RiderNumber = ?",
                            "UPDATE TblPairing SET RiderNumber = ? WHERE RiderNumber = ?",
                            "UPDATE TblPairing SET PartnerNumber = ? WHERE PartnerNumber = ?",
                            "UPDATE TblPlacing SET RiderNumber = ? WHERE RiderNumber = ?",
                            "UPDATE TblPlacingChange SET RiderBefore = ? WHERE RiderBefore = ?",
                            "UPDATE TblPlacingChange SET RiderAfter = ? WHERE RiderAfter = ?"}) {
        const Db::Result r = Db::exec(sql, {Db::text(to), Db::text(from)});
        if (!r.ok)
            return {Written::Failed, r};
    }
    // Updates that matched no row are fine here: a rider without entries or placings has nothing
    // to move.
    return {Written::Saved, Db::success()};
}
