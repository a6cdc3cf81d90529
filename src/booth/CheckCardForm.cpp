/*
 * Takes a judge's card typed blind, has it compared with the saved placings of one class, and
 * shows the result place by place. The trail basis read at construction goes with the check and
 * with the save, so that both are refused if the class changed since. showOutcome() keeps the last
 * comparison in m_differs; when it differs, onSaveCardClicked() can save that card over the
 * placings, after which the form reads a new basis and empties itself for a second typing. A check
 * that succeeds closes the form.
 */
#include "booth/CheckCardForm.h"

#include "data/Wording.h"
#include "ui/FieldSize.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Empty for a place that matches without remark. showOutcome() relies on that: a result label with
// text marks a place to look at, and the first such place gets the focus.
QString resultText(const ClassPlacings::CardPlace& place) {
    if (place.status == ClassPlacings::CardPlace::Status::Differs)
        return QString("Saved: %1; typed: %2").arg(place.savedText, place.typedText);
    return place.told; // why the number was refused, or a matching rider no longer entered
}

// "1st: 12 - Ann Lee is no longer entered in class 15 in ring 1." per matching place told.
QStringList matchWarnings(const ClassPlacings::CheckOutcome& outcome) {
    QStringList out;
    for (int i = 0; i < ClassPlacings::Places; ++i)
        if (!outcome.places[i].told.isEmpty())
            out << ClassPlacings::ordinal(i + 1) + ": " + outcome.places[i].told;
    return out;
}

// Who made the saved places a differing card is compared with: the office types the card
// blind, and then needs to know whom to ask.
QString savedBy(const PlacingTrail::Basis& basis) {
    // Change number 0 means the trail names no change, and a check is not the act that saved the
    // places, so in both cases nobody can be named. The empty text makes showOutcome() hide the
    // label.
    if (basis.changeNumber == 0 || basis.action == PlacingTrail::Check)
        return {};
    const QString at = PlacingTrail::clockText(basis.changedAt);
    const QString phone = PlacingTrail::phoneOf(basis.station);
    if (!phone.isEmpty())
        return QString("The saved places were sent from the phone %1 at %2.").arg(phone, at);
    if (basis.station.isEmpty())
        return QString("The saved places were saved at %1.").arg(at);
    return QString("The saved places were saved at %1 on %2.").arg(at, basis.station);
}

// Meant for an outcome of InvalidRiders. That outcome needs an unknown, a not entered or a
// repeated rider, so once the first two are ruled out, repetition is the reason left. One unknown
// number beside a repeated one gives false, and the more general message is shown.
bool onlyDuplicates(const ClassPlacings::CheckOutcome& outcome) {
    using Status = ClassPlacings::CardPlace::Status;
    for (const ClassPlacings::CardPlace& p : outcome.places)
        if (p.status == Status::UnknownRider || p.status == Status::NotEntered)
            return false;
    return true;
}

} // namespace

CheckCardForm::CheckCardForm(const ClassInRing& key, const QString& classText, QWidget* parent)
    : Window(parent), m_key(key) {
    setObjectName("FrmCheckCard");
    setWindowTitle("Check Against Card");
    auto* outer = new QVBoxLayout(this);
    addTitle(outer, "Check Against Card");

    auto* heading = new QGridLayout;
    m_classText = addLabel("TxtClass", classText);
    m_ringText = addLabel("TxtRing", QString::number(key.ring));
    m_weekText = addLabel("TxtWeek", QString::number(key.meet));
    heading->addWidget(m_classText, 0, 0, 1, 4);
    heading->addWidget(addLabel("LblRingCaption", "Ring:"), 1, 0);
    heading->addWidget(m_ringText, 1, 1);
    heading->addWidget(addLabel("LblWeekCaption", "Meet:"), 1, 2);
    heading->addWidget(m_weekText, 1, 3);
    heading->setColumnStretch(3, 1);
    outer->addLayout(heading);
    outer->addWidget(addLabel("LblCardHint", "Type each rider number from the judge's card and "
                                             "press Enter; leave a place empty for none."));

    auto* grid = new QGridLayout;
    const int riderSize = fieldSize("TblPlacing", "RiderNumber", this);
    for (int i = 0; i < ClassPlacings::Places; ++i) {
        QLineEdit* box =
            addTextBox(grid, i, QString("TxtCard_%1").arg(i), QString("LblCard_%1").arg(i),
                       ClassPlacings::caption(i + 1), riderSize);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance("0000") + 16);
        box->installEventFilter(this);
        m_places[i] = box;
        m_results[i] = addLabel(QString("LblCardResult_%1").arg(i), "");
        m_results[i]->setMinimumWidth(360);
        grid->addWidget(m_results[i], i, 2);
    }
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid);
    m_savedBy = addLabel("LblSavedBy", "");
    m_savedBy->setTextFormat(Qt::PlainText);
    m_savedBy->hide();
    outer->addWidget(m_savedBy);
    m_check = addButtons(outer, "CmdCheck", "Check");
    connect(m_check, &QPushButton::clicked, this, &CheckCardForm::onCheckClicked);
    // addButtons() has just added its row as the last item of the outer layout. The button is put
    // into that row at index 1, so this block must follow addButtons() directly, before anything
    // else is added to the layout.
    m_saveCard = new QPushButton("Save the Card's Places", this);
    m_saveCard->setObjectName("CmdSaveCardPlaces");
    m_saveCard->setAutoDefault(true);
    m_saveCard->hide();
    if (auto* row = qobject_cast<QBoxLayout*>(outer->itemAt(outer->count() - 1)->layout()))
        row->insertWidget(1, m_saveCard);
    connect(m_saveCard, &QPushButton::clicked, this, &CheckCardForm::onSaveCardClicked);
    // A number typed again is no longer the card that was compared.
    for (QLineEdit* box : m_places)
        connect(box, &QLineEdit::textEdited, m_saveCard, &QWidget::hide);
    // The hiding above hangs on textEdited, which Qt sends for typing by the user and not for
    // clear() or setText(); code that changes the boxes has to hide the save button itself.
    m_places[0]->setFocus();
    // Comes last because a failed read disables m_check, which must exist by then.
    readBasis();
}

void CheckCardForm::readBasis() {
    const PlacingTrail::BasisRead read = PlacingTrail::readBasis(m_key);
    // The basis is kept for the checks that follow and is read again after a save made here.
    // Nothing in this form enables m_check again, so after a failed read the form has to be opened
    // anew.
    m_basis = read.basis;
    if (!read.ok()) {
        m_check->setEnabled(false);
        Messages::tellFailure(this, "placing changes", "read", read.result.message());
    }
}

// Searches the application's top-level windows instead of keeping a register. A form that is
// already closing is passed over, since handing it out would give the caller a window about to go
// away.
CheckCardForm* CheckCardForm::openFor(const ClassInRing& key) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<CheckCardForm*>(window);
            form && !form->isClosing() && form->m_key == key)
            return form;
    return nullptr;
}

bool CheckCardForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A number, Enter, the next place; Enter on the last place checks.
            for (int i = 0; i < ClassPlacings::Places; ++i)
                if (watched == m_places[i]) {
                    // With eight places, Enter in boxes 0 to 6 moves on and Enter in box 7 checks.
                    // click() does nothing on a disabled button, so a class whose trail could not
                    // be read is not checked this way either. Returning true ends the key here;
                    // otherwise the box or the window could act on the same Enter.
                    if (i + 1 < ClassPlacings::Places)
                        m_places[i + 1]->setFocus();
                    else
                        m_check->click();
                    return true;
                }
        }
    }
    return Window::eventFilter(watched, event);
}

ClassPlacings::Picks CheckCardForm::typed() const {
    ClassPlacings::Picks out;
    // Numbers are compared as text further on, so a stray blank would make "12 " differ from a
    // saved "12". A box with blanks alone counts as an empty place.
    for (int i = 0; i < ClassPlacings::Places; ++i)
        out[i] = m_places[i]->text().trimmed();
    return out;
}

void CheckCardForm::onCheckClicked() {
    // Passing the basis makes checkCard() compare it with the trail first; a null pointer would
    // skip that test.
    const ClassPlacings::CheckOutcome outcome = ClassPlacings::checkCard(m_key, typed(), &m_basis);
    showOutcome(outcome);
}

namespace {

// "2nd: 12 - Ann Lee in place of 7 - Bo Hart" for each place where the card differs.
QStringList cardChanges(const ClassPlacings::CheckOutcome& outcome) {
    QStringList out;
    for (int i = 0; i < ClassPlacings::Places; ++i)
        if (outcome.places[i].status == ClassPlacings::CardPlace::Status::Differs)
            out << QString("%1: %2 in place of %3")
                       .arg(ClassPlacings::ordinal(i + 1), outcome.places[i].typedText,
                            outcome.places[i].savedText);
    return out;
}

} // namespace

void CheckCardForm::onSaveCardClicked() {
    // Works from the comparison kept in m_differs and not from the boxes. The two agree because
    // the button is hidden as soon as a number is typed again.
    const QStringList changes = cardChanges(m_differs);
    if (!Messages::ask(this, "Save the Card's Places",
                       QString("Save the card's places as the placings of %1 in ring %2?\n\n%3"
                               "\n\nThe class will then need a new check: the card typed once is "
                               "not its own check.")
                           .arg(m_classText->text())
                           .arg(m_key.ring)
                           .arg(changes.join("\n"))))
        return;
    // placed holds the rider that each typed number stands for. In the relay a partner's number
    // has already become the number of the rider who holds the entry, which is what TblPlacing
    // stores.
    const ClassPlacings::SaveOutcome saved =
        ClassPlacings::saveOver(m_basis, m_key, m_differs.placed);
    switch (saved.done) {
    case ClassPlacings::SaveDone::Saved:
    case ClassPlacings::SaveDone::Unchanged:
        break;
    case ClassPlacings::SaveDone::ChangedMeanwhile:
        // The basis is out of date now, and a second press would be refused for the same reason,
        // so the button goes. After a failed write it stays, and the save can be tried again.
        m_saveCard->hide();
        Messages::tell(this, Messages::AppTitle, saved.told);
        return;
    case ClassPlacings::SaveDone::Failed:
        Messages::tellFailure(this, "placings", "saved", saved.result.message());
        return;
    }
    // The saved card is what the next check compares with.
    const PlacingTrail::BasisRead read = PlacingTrail::readBasis(m_key);
    // The save added its own change to the trail. With the old basis the next check would take
    // that change for somebody else's and answer ChangedMeanwhile.
    m_basis = read.basis;
    m_saveCard->hide();
    m_savedBy->hide();
    for (int i = 0; i < ClassPlacings::Places; ++i) {
        m_places[i]->clear();
        m_results[i]->clear();
    }
    // The placings are saved at this point; what failed is the reading of the new basis, so just
    // the check is blocked.
    if (!read.ok()) {
        m_check->setEnabled(false);
        Messages::tellFailure(this, "placing changes", "read", read.result.message());
        return;
    }
    Messages::tell(this, Messages::AppTitle,
                   QString("The card's places are saved as the placings of %1 in ring %2. Type the "
                           "card again to check them.")
                       .arg(m_classText->text())
                       .arg(m_key.ring),
                   Messages::Icon::Information);
    m_places[0]->setFocus();
}

void CheckCardForm::showOutcome(const ClassPlacings::CheckOutcome& outcome) {
    using Done = ClassPlacings::CheckDone;
    // Kept for every outcome, though the save button that uses it is shown for Differs alone.
    m_differs = outcome;
    m_saveCard->setVisible(outcome.done == Done::Differs);
    m_savedBy->setText(outcome.done == Done::Differs ? savedBy(m_basis) : QString());
    m_savedBy->setVisible(!m_savedBy->text().isEmpty());
    // Places are described when the comparison means something. With nothing saved, a typed number
    // would otherwise read "Saved: none; typed: ...", although the message says that there is
    // nothing to check.
    for (int i = 0; i < ClassPlacings::Places; ++i)
        m_results[i]->setText(outcome.done == Done::Differs ||
                                      outcome.done == Done::InvalidRiders ||
                                      outcome.done == Done::Checked
                                  ? resultText(outcome.places[i])
                                  : QString());
    switch (outcome.done) {
    case Done::Checked: {
        // A matching place whose rider is no longer entered is checked, and said.
        const QStringList warnings = matchWarnings(outcome);
        Messages::tell(this, Messages::AppTitle,
                       QString("The placings of %1 in ring %2 match the card: they are checked.")
                               .arg(m_classText->text())
                               .arg(m_key.ring) +
                           (warnings.isEmpty() ? QString() : "\n\n" + warnings.join("\n")),
                       Messages::Icon::Information);
        close();
        return;
    }
    case Done::NothingPlaced:
        Messages::tell(this, Messages::AppTitle,
                       QString("No placings of %1 in ring %2 are saved; there is nothing to "
                               "check.")
                           .arg(m_classText->text())
                           .arg(m_key.ring));
        return;
    case Done::InvalidRiders:
        Messages::tell(this, Messages::AppTitle,
                       onlyDuplicates(outcome)
                           ? "A rider is typed at more than one place of the card; see the "
                             "places marked. Nothing was marked checked."
                           : "Some numbers on the card are not riders of this class in this ring; "
                             "see the places marked. Nothing was marked checked.");
        break;
    case Done::Differs:
        Messages::tell(this, Messages::AppTitle,
                       QString("The card differs from the saved placings at %1 %2; nothing was "
                               "marked checked. Correct the placings, or type the card again.")
                           .arg(outcome.differing)
                           .arg(Wording::word(outcome.differing, "place", "places")));
        break;
    case Done::ChangedMeanwhile:
        Messages::tell(this, Messages::AppTitle, outcome.told);
        return;
    case Done::Failed:
        Messages::tellFailure(this, "check", "written", outcome.result.message());
        return;
    }
    // The first place marked takes the typing again.
    for (int i = 0; i < ClassPlacings::Places; ++i)
        if (!m_results[i]->text().isEmpty()) {
            // Selecting the text lets the next number replace the old one without deleting it
            // first. InvalidRiders and Differs reach this loop; the other outcomes have returned
            // above.
            m_places[i]->setFocus();
            m_places[i]->selectAll();
            return;
        }
}
