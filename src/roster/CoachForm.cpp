/*
 * Shows one coach in a single shared window and writes it to TblCoach, as a new row or over the
 * old one. open() builds the form or refills the one already there; both ways lead to showCoach(),
 * which sets the mode, the codes and the boxes. Submit runs the checks in onSubmitClicked(), then
 * writeCoach(), and the window closes once the row is written. read() stands apart: it fetches a
 * stored coach that a caller can pass to open().
 */
#include "roster/CoachForm.h"

#include "data/Db.h"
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
QPointer<CoachForm> g_form;

// These texts are both the choices in the box and the values stored in the Position column, so
// changing one leaves rows written earlier with the old text.
const QString HeadCoach = QStringLiteral("Head Coach");
const QString AssistantCoach = QStringLiteral("Assistant Coach");

struct Box {
    const char* name;
    const char* label;
    const char* caption;
    const char* field;
};
// The order is a rule: showCoach() and read() match entry i to Coach::fields[i], onSubmitClicked()
// takes 0 and 1 as first and last name, and the SQL in writeCoach() lists its columns in this
// order.
const std::array<Box, 8> Boxes = {{
    {"TxtFirst", "LblFirst", "First Name", "FirstName"},
    {"TxtLast", "LblLast", "Last Name", "LastName"},
    {"TxtAddress", "LblAddress", "Address", "Address"},
    {"TxtCity", "LblCity", "City", "City"},
    {"TxtZip", "LblZip", "Zip", "Zip"},
    {"TxtPrimary", "LblPrimary", "Primary Contact Number", "Primary"},
    {"TxtSecondary", "LblSecondary", "Secondary Contact Number", "Secondary"},
    {"TxtEmail", "LblEmail", "Email Address", "Email"},
}};
} // namespace

CoachForm* CoachForm::open(const Coach& coach) {
    return SingleWindow::showNext(
        g_form, [&coach] { return new CoachForm(coach); },
        [&coach](CoachForm* shown) { shown->showCoach(coach); });
}

CoachForm* CoachForm::current() {
    return SingleWindow::current(g_form);
}

CoachForm::CoachForm(const Coach& coach) {
    setObjectName("FrmCoach");
    setWindowTitle("Coach Entry Form");
    // The text is built when it is asked for, so it gives the mode and the names in the boxes at
    // that moment.
    SeasonWindows::join(this, [this] {
        return m_editMode ? QString("the changes to coach %1 %2")
                                .arg(m_boxes[0]->text(), m_boxes[1]->text())
                          : QString("the coach being added");
    });

    auto* layout = new QVBoxLayout(this);
    addTitle(layout, "Coach Information Form");

    auto* grid = new QGridLayout;
    for (int i = 0; i < int(Boxes.size()); ++i)
        m_boxes[i] = addTextBox(grid, i, Boxes[i].name, Boxes[i].label, Boxes[i].caption,
                                fieldSize("TblCoach", Boxes[i].field, this));
    m_position = addChoice(grid, int(Boxes.size()), "CbPosition", "LblPosition", "Position");
    layout->addLayout(grid);

    connect(addButtons(layout, "CmdSubmit", "Submit"), &QPushButton::clicked, this,
            &CoachForm::onSubmitClicked);

    setFixedWidth(420);
    showCoach(coach);
    adjustSize();
}

void CoachForm::showCoach(const Coach& coach) {
    // Codes from 0 up mean a stored coach. The default -1 means one to be added, and the insert
    // does not use m_coachCode.
    m_editMode = coach.code >= 0;
    m_coachCode = coach.code;
    m_teamCode = coach.teamCode;
    for (int i = 0; i < int(Boxes.size()); ++i)
        m_boxes[i]->setText(coach.fields[i]);
    const QSignalBlocker quiet(m_position);
    m_position->clear();
    m_position->addItems({HeadCoach, AssistantCoach});
    // A new coach starts with no position (-1), which onSubmitClicked() refuses, so the user has
    // to choose one.
    m_position->setCurrentIndex(!m_editMode ? -1 : coach.position == HeadCoach ? 0 : 1);
    rememberFilled();
}

CoachForm::Stored CoachForm::read(int coachCode) {
    // Named columns: a column the file lacks fails the read instead of showing as empty.
    QStringList columns = {"TeamCode", "Position"};
    for (const Box& box : Boxes)
        // Brackets, not double quotes: SQLite reads a double-quoted name it cannot find as text.
        columns << QString("[%1]").arg(box.field);
    const Db::Read found = Db::read(
        "SELECT " + columns.join(", ") + " FROM TblCoach WHERE CoachCode = ?", {coachCode});
    Stored out;
    out.result = found.result;
    // A code without a row leaves coach empty but the result ok, which lets a caller tell a
    // deleted coach from a failed read.
    if (!found.ok() || found.rows.isEmpty())
        return out;
    const Db::Row& row = found.rows.first();
    Coach coach;
    coach.code = coachCode;
    // An edited coach stays with its team.
    coach.teamCode = row.toInt("TeamCode");
    for (int i = 0; i < int(Boxes.size()); ++i)
        coach.fields[i] = row.text(Boxes[i].field);
    coach.position = row.text("Position");
    out.coach = coach;
    return out;
}

void CoachForm::onSubmitClicked() {
    if (!Confirm::save(this))
        return;
    if (m_boxes[0]->text().isEmpty()) {
        Messages::tell(this, SubmitError, "The First Name box must be filled in");
        return;
    }
    if (m_boxes[1]->text().isEmpty()) {
        Messages::tell(this, SubmitError, "The Last Name box must be filled in");
        return;
    }
    if (m_position->currentIndex() < 0) {
        Messages::tell(this, SubmitError, "The Position box must have a valid entry");
        return;
    }
    if (writeCoach())
        close();
}

bool CoachForm::writeCoach() {
    // The team may have been deleted while the form was open; without this look the coach could be
    // written under a code no team has.
    const Db::Read team = readTeam(m_teamCode);
    if (!team.ok() || team.rows.isEmpty()) {
        if (team.ok())
            Messages::tell(this, Messages::AppTitle,
                           "The coach cannot be saved: its team no longer exists.");
        else
            Messages::tellFailure(this, "coach", "saved", team.message());
        return false;
    }
    QVariantList values;
    for (QLineEdit* box : m_boxes)
        values << Db::text(box->text());
    // Ten values now stand in placeholder order: eight boxes, position, team. The insert takes
    // them as they are; the update adds the coach code as the eleventh, for its WHERE.
    values << m_position->currentText() << m_teamCode;
    Db::Result result;
    if (m_editMode) {
        result = Db::exec("UPDATE TblCoach SET FirstName = ?, LastName = ?, Address = ?, "
                          "City = ?, Zip = ?, \"Primary\" = ?, Secondary = ?, Email = ?, "
                          "Position = ?, TeamCode = ? WHERE CoachCode = ?",
                          values + QVariantList{m_coachCode});
        // An update that matches no row still succeeds in SQL, so the count is what shows that the
        // coach was deleted meanwhile.
        if (result.ok && result.rowsAffected == 0) {
            Messages::tell(this, Messages::AppTitle,
                           "The coach could not be saved: it no longer exists.");
            return false;
        }
    } else {
        result = Db::insert("INSERT INTO TblCoach (FirstName, LastName, Address, City, Zip, "
                            "\"Primary\", Secondary, Email, Position, TeamCode) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                            values);
    }
    if (!result.ok) {
        Messages::tellFailure(this, "coach", "saved", result.message());
        return false;
    }
    return true;
}
