/*
 * Lets the operator choose a rider for each place of one class and saves the choice over the
 * stored placings. The constructor builds the lists and then reads the class into them. Keys
 * pressed in a list arrive through eventFilter and placeKey, which gather a rider number in
 * m_typed; takeTyped turns that number into a choice or into a note beside the place. Submit stops
 * while a note has text or a rider is chosen twice, then saves against m_basis, the state of the
 * trail when the form read it.
 */
#include "booth/PlacingsForm.h"

#include "ui/Confirm.h"
#include "ui/Messages.h"
#include "ui/SeasonWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// Stands at index 0 of each filled list. Delete goes to that index and picks() reads it as no
// rider, so it has to be added before the riders.
const QString NotApplicable = QStringLiteral("N/A");
}

PlacingsForm::PlacingsForm(const ClassInRing& key, QWidget* parent) : Window(parent), m_key(key) {
    setObjectName("FrmPlaceAssign");
    setWindowTitle("Class Placings");
    SeasonWindows::join(this, [this] {
        return QString("the places chosen for class %1 in ring %2 at meet %3")
            .arg(m_key.classNumber)
            .arg(m_key.ring)
            .arg(m_key.meet);
    });
    auto* outer = new QVBoxLayout(this);
    addTitle(outer, "Class Placings");

    auto* heading = new QGridLayout;
    m_classText = addLabel("TxtClass", "");
    QLabel* ringCaption = addLabel("LblRingCaption", "Ring:");
    m_ringText = addLabel("TxtRing", QString::number(key.ring));
    QLabel* weekCaption = addLabel("LblWeekCaption", "Meet:");
    m_weekText = addLabel("TxtWeek", QString::number(key.meet));
    heading->addWidget(m_classText, 0, 0, 1, 4);
    heading->addWidget(ringCaption, 1, 0);
    heading->addWidget(m_ringText, 1, 1);
    heading->addWidget(weekCaption, 1, 2);
    heading->addWidget(m_weekText, 1, 3);
    heading->setColumnStretch(3, 1);
    outer->addLayout(heading);
    m_checked = addLabel("LblChecked", "");
    m_checked->setWordWrap(true);
    m_checked->hide();
    outer->addWidget(m_checked);

    auto* grid = new QGridLayout;
    for (int i = 0; i < ClassPlacings::Places; ++i) {
        // Each place has a row under it for a number refused there, hidden while empty.
        QComboBox* box = addChoice(grid, 2 * i, QString("CbPlacing_%1").arg(i),
                                   QString("LblPlacing_%1").arg(i), ClassPlacings::caption(i + 1));
        // The width follows the minimum length set below and not the longest entry, so filling the
        // lists does not resize the form.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(56);
        // The form sees the keys before the list does, so typed digits do not start the list's own
        // search by first letters.
        box->installEventFilter(this);
        m_places[i] = box;
        // A place takes two grid rows: third place, i = 2, has its list in row 4 and its note in
        // row 5.
        m_notes[i] = addLabel(QString("LblPlacingNote_%1").arg(i), "");
        m_notes[i]->setVisible(false);
        grid->addWidget(m_notes[i], 2 * i + 1, 1);
        // A rider chosen from the list answers what was refused there.
        connect(box, &QComboBox::activated, this, [this, i] {
            // The activated signal comes from the operator's own choice and not from
            // setCurrentIndex, so the index changes made while a number is typed leave an earlier
            // note standing.
            m_typed[i].clear();
            tellAtPlace(i, {});
        });
    }
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);
    m_submit = addButtons(outer, "CmdSubmit", "Submit");
    connect(m_submit, &QPushButton::clicked, this, &PlacingsForm::onSubmitClicked);
    // Comes last, because it writes to the labels, the lists and the Submit button made above.
    readPlacings();
}

void PlacingsForm::readPlacings() {
    const ClassPlacings::Loaded loaded = ClassPlacings::load(m_key);
    m_classText->setText(loaded.offer.classText);
    if (!loaded.ok()) {
        // Nothing half-read is offered for saving.
        m_submit->setEnabled(false);
        Messages::tellFailure(this, "placings", "read", loaded.result.message());
        return;
    }
    // Kept from the same read that fills the lists, so that the save is judged against the state
    // the operator saw.
    m_basis = loaded.basis;
    if (!loaded.checkedAt.isEmpty()) {
        m_checked->setText(QString("Checked against the card at %1. A save that changes a place "
                                   "will need a new check.")
                               .arg(PlacingTrail::clockText(loaded.checkedAt)));
        m_checked->show();
    }
    fill(loaded.offer);
}

// A form that is already closing can still be among the top-level windows; it is passed over so
// that the caller does not wait on it.
PlacingsForm* PlacingsForm::openFor(const ClassInRing& key) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<PlacingsForm*>(window);
            form && !form->isClosing() && form->m_key == key)
            return form;
    return nullptr;
}

void PlacingsForm::fill(const ClassPlacings::Offer& offer) {
    // With nobody to place the lists stay empty and only Cancel closes the form.
    m_submit->setEnabled(!offer.eligible.isEmpty());
    if (offer.eligible.isEmpty())
        return;
    // The operator types the first place first.
    m_places[0]->setFocus();
    for (int i = 0; i < ClassPlacings::Places; ++i) {
        QComboBox* box = m_places[i];
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItem(NotApplicable, QString());
        for (const ClassPlacings::Choice& c : offer.eligible)
            box->addItem(c.text, c.riderNumber);
        box->setCurrentIndex(0);
        // A stored rider who is no longer eligible is added to this place's list alone, so that
        // saving another place does not drop him. With three eligible riders the indexes 0 to 3
        // are taken and he gets index 4, which is count() - 1.
        if (const auto& stored = offer.stored[i]) {
            if (!stored->eligible)
                box->addItem(stored->text, stored->riderNumber);
            box->setCurrentIndex(stored->eligible ? box->findData(stored->riderNumber)
                                                  : box->count() - 1);
        }
    }
}

// The focus events are noted and still passed on to the list. For a key press the answer of
// placeKey decides: true keeps the key from the list.
bool PlacingsForm::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < ClassPlacings::Places; ++i) {
        if (watched != m_places[i])
            continue;
        if (event->type() == QEvent::FocusIn)
            m_typed[i].clear();
        else if (event->type() == QEvent::FocusOut)
            takeTyped(i); // a number typed and left by Tab or the mouse counts as typed
        else if (event->type() == QEvent::KeyPress)
            return placeKey(i, static_cast<QKeyEvent*>(event));
    }
    return Window::eventFilter(watched, event);
}

bool PlacingsForm::placeKey(int place, QKeyEvent* key) {
    QComboBox* box = m_places[place];
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (!takeTyped(place))
            return true; // the refused place keeps the keyboard
        if (place + 1 < ClassPlacings::Places)
            m_places[place + 1]->setFocus();
        else
            m_submit->setFocus();
        return true;
    }
    if (key->key() == Qt::Key_Delete) {
        m_typed[place].clear();
        // The list has no entries after a failed read or with nobody eligible; then there is no
        // "N/A" to go to and the index is -1.
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
        tellAtPlace(place, {});
        return true;
    }
    if (key->key() == Qt::Key_Backspace) {
        if (m_typed[place].isEmpty())
            return true;
        m_typed[place].chop(1);
    } else {
        const QString text = key->text();
        if (text.isEmpty() || !text[0].isPrint() || text[0].isSpace() ||
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false; // arrows, Tab, Space and the rest work as in any list
        if (m_typed[place].isEmpty())
            m_beforeTyping[place] = box->currentIndex();
        m_typed[place] += text;
    }
    // While typing, the place shows the rider whose number is typed so far, or what it had:
    // never a rider whose number only begins so.
    const int exact = m_typed[place].isEmpty() ? -1 : box->findData(m_typed[place]);
    // With riders 12 and 123 offered and no rider 1, typing 1 shows the former choice, 12 shows
    // rider 12 and 123 shows rider 123; Backspace then returns to 12. Erasing the whole number
    // also brings back the former choice.
    box->setCurrentIndex(exact >= 0 ? exact : m_beforeTyping[place]);
    return true;
}

bool PlacingsForm::takeTyped(int place) {
    const QString number = m_typed[place];
    // Emptied before the look-up, so the FocusOut that follows Enter finds nothing typed and
    // leaves the choice and the note as they are.
    m_typed[place].clear();
    if (number.isEmpty())
        return true;
    QComboBox* box = m_places[place];
    int chosen = box->findData(number);
    QString refusal;
    if (chosen < 0) {
        // Not offered here: the relay partner stands for the pair; anyone else is refused.
        const auto read = ClassPlacings::readTyped(m_key, {number});
        // The look-up may answer with another number than the one typed. If 45 is answered with
        // rider 12, the last test below searches the list for 12 and sets chosen to that entry.
        const ClassPlacings::TypedRider typed = read.value.value(number);
        if (!read.ok())
            refusal =
                QString("The rider %1 could not be looked up: %2").arg(number, read.message());
        else if (!typed.refusal.isEmpty())
            refusal = typed.refusal;
        else if ((chosen = box->findData(typed.rider)) < 0)
            refusal = QString("%1 was entered after this form was opened; close it and open the "
                              "class again.")
                          .arg(typed.text);
    }
    if (!refusal.isEmpty()) {
        box->setCurrentIndex(m_beforeTyping[place]);
        tellAtPlace(place, refusal);
        return false;
    }
    box->setCurrentIndex(chosen);
    tellAtPlace(place, {});
    return true;
}

// The text has to be emptied and not merely hidden, since onSubmitClicked takes a note with text
// as a refusal still open.
void PlacingsForm::tellAtPlace(int place, const QString& text) {
    m_notes[place]->setText(text);
    m_notes[place]->setVisible(!text.isEmpty());
}

// Element i belongs to place i + 1. Index 0 and the -1 of an empty list both give an empty string.
ClassPlacings::Picks PlacingsForm::picks() const {
    ClassPlacings::Picks out;
    for (int i = 0; i < ClassPlacings::Places; ++i)
        out[i] =
            m_places[i]->currentIndex() > 0 ? m_places[i]->currentData().toString() : QString();
    return out;
}

void PlacingsForm::onSubmitClicked() {
    if (!Confirm::save(this))
        return;
    // A place whose typed number was refused is chosen again before anything is saved.
    QStringList refused;
    for (int i = 0; i < ClassPlacings::Places; ++i)
        if (!m_notes[i]->text().isEmpty())
            refused << ClassPlacings::caption(i + 1) + ": " + m_notes[i]->text();
    if (!refused.isEmpty()) {
        Messages::tell(this, Messages::AppTitle,
                       "The current placings cannot be saved: a number typed was refused. Choose "
                       "a rider or N/A at the place marked.\n\n" +
                           refused.join("\n"));
        return;
    }
    const ClassPlacings::Picks chosen = picks();
    if (ClassPlacings::hasDuplicate(chosen)) {
        // A name that cannot be read is given as its number.
        const QStringList twice = ClassPlacings::duplicates(chosen).value;
        Messages::tell(this, Messages::AppTitle,
                       "The current placings cannot be saved. Make sure you do not have the same "
                       "person placing twice\n\n" +
                           twice.join("\n"));
        return;
    }
    // After ChangedMeanwhile the form stays open with the m_basis of its first read; the class has
    // to be opened again to work from the newer placings.
    const ClassPlacings::SaveOutcome saved = ClassPlacings::saveOver(m_basis, m_key, chosen);
    switch (saved.done) {
    case ClassPlacings::SaveDone::Saved:
    case ClassPlacings::SaveDone::Unchanged:
        close();
        return;
    case ClassPlacings::SaveDone::ChangedMeanwhile:
        Messages::tell(this, Messages::AppTitle, saved.told);
        return;
    case ClassPlacings::SaveDone::Failed:
        Messages::tellFailure(this, "placings", "saved", saved.result.message());
        return;
    }
}
