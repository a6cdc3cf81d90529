/*
 * Lets the operator pick a ring and a class and starts the work on its placings: entering them,
 * checking them against the card, undo and redo, the trail of changes and closing as not held. The
 * handlers that act on one class first pass chosen(), since ring() and classNumber() name nothing
 * without a selection. A placings or check form disables this screen through waitFor until it
 * closes, and the class states are then read again. The meet comes from setMeet; until it is set
 * the list of states stays empty. The last ring and class outlive the screen in a static member.
 */
#include "booth/PlacingsScreen.h"

#include "booth/RingClassBoxes.h"
#include "data/PlacingTrail.h"
#include "ui/Messages.h"
#include "ui/ScreenLayout.h"
#include "ui/SingleWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

PlacingsScreen::PlacingsScreen(QWidget* parent) : ActivityScreen(parent) {
    setObjectName("FrmPlacings");
    setWindowTitle("Placings");
    ScreenLayout layout(this, "Placings");

    QLabel* heading = layout.label("LblPlacings", "Enter Placings For");
    QLabel* ringLabel = layout.label("LblRing", "Ring");
    m_ring = new QComboBox(this);
    m_ring->setObjectName("CbRing");
    ringLabel->setBuddy(m_ring);
    QLabel* classLabel = layout.label("LblClass", "Class");
    m_class = new QComboBox(this);
    m_class->setObjectName("CbClass");
    classLabel->setBuddy(m_class);
    QLabel* stagesLabel = layout.label("LblClassStates", "Classes of the ring");
    layout.rows()->addWidget(heading, 0, 0, 1, 2);
    layout.rows()->addWidget(ringLabel, 1, 0);
    layout.rows()->addWidget(m_ring, 1, 1);
    layout.rows()->addWidget(classLabel, 2, 0);
    layout.rows()->addWidget(m_class, 2, 1);
    layout.rows()->addWidget(stagesLabel, 3, 0, 1, 2);
    layout.rows()->setColumnStretch(1, 1);

    m_stages = layout.list("LbClassStates", "Classes of the ring");
    stagesLabel->setBuddy(m_stages);
    QPushButton* add = layout.button("CmdAddPlacings", "Add Placings");
    QPushButton* check = layout.button("CmdCheckCard", "Check Against Card");
    QPushButton* undo = layout.button("CmdUndo", "Undo Last Change");
    QPushButton* redo = layout.button("CmdRedo", "Redo");
    QPushButton* changes = layout.button("CmdShowChanges", "Show Changes");
    QPushButton* notHeld = layout.button("CmdNotHeld", "Not Held");
    QPushButton* cards = layout.button("CmdCardsToCheck", "Cards to Check");
    layout.finish();
    connect(add, &QPushButton::clicked, this, &PlacingsScreen::onAddPlacingsClicked);
    connect(check, &QPushButton::clicked, this, &PlacingsScreen::onCheckCardClicked);
    connect(undo, &QPushButton::clicked, this, &PlacingsScreen::onUndoClicked);
    connect(redo, &QPushButton::clicked, this, &PlacingsScreen::onRedoClicked);
    connect(changes, &QPushButton::clicked, this, &PlacingsScreen::onShowChangesClicked);
    connect(notHeld, &QPushButton::clicked, this, &PlacingsScreen::onNotHeldClicked);
    connect(cards, &QPushButton::clicked, this, &PlacingsScreen::onCardsToCheckClicked);
    // The signal comes from the operator's choice alone; code that sets the ring itself has to
    // call refreshStages.
    connect(m_ring, &QComboBox::activated, this, &PlacingsScreen::refreshStages);
    // Choosing a class in the list chooses it above, so the buttons act on it.
    connect(m_stages, &QListWidget::itemSelectionChanged, this, [this] {
        // An emptied selection leaves the class box as it was, so the buttons keep their class.
        const QList<QListWidgetItem*> picked = m_stages->selectedItems();
        if (!picked.isEmpty())
            m_class->setCurrentIndex(m_class->findData(picked.first()->data(Qt::UserRole)));
    });

    RingClassBoxes::fillRings(m_ring);
    RingClassBoxes::fillClasses(m_class, this);
    // Back in the booth, the secretary finds the ring and class left there.
    if (remembered.ring > 0 && remembered.ring <= m_ring->count())
        m_ring->setCurrentIndex(remembered.ring - 1);
    // A class that is not offered gives -1 and leaves the box without a choice, which chosen()
    // then reports. The states are not read here, as the meet is still 0; setMeet does that.
    m_class->setCurrentIndex(m_class->findData(remembered.classNumber));
}

// Shared by all screens of this type and kept while the program runs. It holds the ring and the
// class but not the meet; 0 stands for none chosen.
PlacingsScreen::Choice PlacingsScreen::remembered;

// A screen still open writes its own choice back when it is destroyed, so this has a lasting
// effect only once that has happened.
void PlacingsScreen::forgetChoice() {
    remembered = {};
}

PlacingsScreen::~PlacingsScreen() {
    // The boxes are child widgets and still exist here; Qt deletes them after this body has run.
    remembered = {m_ring->currentIndex() < 0 ? 0 : ring(),
                  m_class->currentIndex() < 0 ? 0 : classNumber()};
    // The trail shown belongs to this choice of meet; the forms live on by themselves.
    if (PlacingChangesWindow* open = SingleWindow::current(m_changes))
        open->close();
    // The cards window was given a function that calls into this screen, so it is not left open
    // once the screen goes.
    if (m_cards)
        m_cards->close();
}

void PlacingsScreen::setMeet(int meet) {
    // Set before the refresh, which reads m_meet.
    m_meet = meet;
    refreshStages();
    if (m_cards)
        m_cards->showMeet(meet);
}

// Rings are numbered by their position in the box: index 2 is ring 3. Without a choice the result
// is 0.
int PlacingsScreen::ring() const {
    return m_ring->currentIndex() + 1;
}

int PlacingsScreen::classNumber() const {
    return m_class->currentData().toInt();
}

// Meaningful after chosen() has returned true; before that the ring or the class may be 0.
ClassInRing PlacingsScreen::chosenClass() const {
    return {m_meet, ring(), classNumber()};
}

QString PlacingsScreen::classText() const {
    return "Class " + m_class->currentText();
}

// Tells the operator what is lacking, the ring before the class, so a caller just returns on
// false.
bool PlacingsScreen::chosen() {
    if (m_ring->currentIndex() < 0) {
        Messages::tell(this, Messages::AppTitle,
                       "You must provide the ring number you are trying to place.");
        return false;
    }
    if (m_class->currentIndex() < 0) {
        Messages::tell(this, Messages::AppTitle,
                       "You must provide the class you are trying to place.");
        return false;
    }
    return true;
}

void PlacingsScreen::refreshStages() {
    // Rebuilding the list changes its selection; blocked signals keep that from reaching the
    // handler that sets the class box.
    const QSignalBlocker quiet(m_stages);
    m_stages->clear();
    if (m_ring->currentIndex() < 0 || m_meet == 0)
        return;
    // One read covers the whole meet; the loop picks each class out of it by meet, ring and
    // number. If it fails, the list stays empty.
    const PlacingTrail::Stages stages = PlacingTrail::stages(m_meet);
    if (!stages.ok()) {
        Messages::tellFailure(this, "class states", "read", stages.result.message());
        return;
    }
    for (int i = 0; i < m_class->count(); ++i) {
        const int number = m_class->itemData(i).toInt();
        auto* item = new QListWidgetItem(
            m_class->itemText(i) + ": " +
            PlacingTrail::stageText(stages.of({m_meet, ring(), number}),
                                    stages.stations.value({m_meet, ring(), number})));
        // The selection handler searches the class box for this number, so it must be the same
        // value as the box's item data.
        item->setData(Qt::UserRole, number);
        item->setToolTip(item->text()); // a long phone name runs past the list's edge
        m_stages->addItem(item);
    }
}

// Disables the screen while the form is open and brings it back, with fresh states, when the form
// closes. A form found again from an earlier visit needs this too, because its connection went
// with the former screen.
void PlacingsScreen::waitFor(Window* form) {
    // The form outlives the picker when another activity closes it; the connection then
    // goes with the picker.
    connect(form, &Window::closed, this, [this] {
        setEnabled(true);
        refreshStages();
        if (m_cards)
            m_cards->refresh();
    });
    setEnabled(false);
    form->present();
}

void PlacingsScreen::onAddPlacingsClicked() {
    if (!chosen())
        return;
    // The class's form may be open still from an earlier visit to this screen.
    if (PlacingsForm* open = PlacingsForm::openFor(chosenClass())) {
        m_form = open;
        waitFor(open);
        return;
    }
    // No parent is given, so destroying this screen does not delete the form, and openFor can find
    // it on a later visit.
    auto* form = new PlacingsForm(chosenClass());
    m_form = form;
    waitFor(form);
}

// Also reached from the cards window through checkFromCards, which sets the ring and the class
// first.
void PlacingsScreen::onCheckCardClicked() {
    if (!chosen())
        return;
    if (CheckCardForm* open = CheckCardForm::openFor(chosenClass())) {
        m_check = open;
        waitFor(open);
        return;
    }
    auto* form = new CheckCardForm(chosenClass(), classText());
    m_check = form;
    waitFor(form);
}

void PlacingsScreen::onUndoClicked() {
    putBack(false);
}

void PlacingsScreen::onRedoClicked() {
    putBack(true);
}

// Undo and redo share these steps: make a plan, ask the plan's question, then carry it out.
// Nothing is changed before the operator agrees.
void PlacingsScreen::putBack(bool redo) {
    if (!chosen())
        return;
    const ClassPlacings::UndoPlan plan =
        redo ? ClassPlacings::planRedo(chosenClass()) : ClassPlacings::planUndo(chosenClass());
    if (!plan.ok()) {
        Messages::tellFailure(this, "placing changes", "read", plan.result.message());
        return;
    }
    // Without a change to put back, redo tells the plan's own reason while undo words its own. A
    // plan that has a change but may not be carried out is refused in the next test.
    if (!plan.any) {
        Messages::tell(this, Messages::AppTitle,
                       redo ? plan.refusal
                            : QString("There is no earlier state of %1 in ring %2 to put back.")
                                  .arg(classText())
                                  .arg(ring()));
        return;
    }
    if (!plan.refusal.isEmpty()) {
        Messages::tell(this, Messages::AppTitle, plan.refusal, Messages::Icon::Exclamation);
        return;
    }
    if (!Messages::ask(this, redo ? "Redo" : "Undo Last Change", plan.question))
        return;
    // lastNumber ties the action to the trail the question was asked about. If the trail has moved
    // on while the question stood open, the outcome can say so and the operator is told.
    const ClassPlacings::UndoOutcome outcome =
        redo ? ClassPlacings::redo(chosenClass(), plan.lastNumber)
             : ClassPlacings::undo(chosenClass(), plan.lastNumber);
    switch (outcome.done) {
    case ClassPlacings::UndoDone::PutBack:
        break;
    case ClassPlacings::UndoDone::ChangedMeanwhile:
        Messages::tell(this, Messages::AppTitle, outcome.told);
        break;
    case ClassPlacings::UndoDone::NothingToUndo:
        Messages::tell(this, Messages::AppTitle,
                       !outcome.told.isEmpty()
                           ? outcome.told
                           : "The placings were changed in another window meanwhile; nothing was "
                             "put back. Press " +
                                 QString(redo ? "Redo" : "Undo Last Change") +
                                 " again to see what it would put back now.");
        break;
    case ClassPlacings::UndoDone::UnknownRider:
        Messages::tell(this, Messages::AppTitle, outcome.told, Messages::Icon::Exclamation);
        break;
    case ClassPlacings::UndoDone::Failed:
        Messages::tellFailure(this, "placings", "put back", outcome.result.message());
        break;
    }
    // Done after failed and refused outcomes too, since the placings may have been changed
    // elsewhere and the states shown be out of date.
    refreshStages();
}

void PlacingsScreen::onShowChangesClicked() {
    if (!chosen())
        return;
    // One trail window at a time: the open one shows the class chosen now.
    if (PlacingChangesWindow* open = SingleWindow::current(m_changes))
        open->showClass(chosenClass(), classText());
    else
        m_changes = new PlacingChangesWindow(chosenClass(), classText());
    m_changes->present();
}

namespace {

// Why a class cannot be closed as not held, or empty when it can.
QString notHeldRefusal(ClassPlacings::NotHeldDone done, const QString& classText, int ring) {
    switch (done) {
    case ClassPlacings::NotHeldDone::HasPlacings:
        return QString("%1 in ring %2 has placings, so it was held. Only a class without "
                       "placings can be closed as not held.")
            .arg(classText)
            .arg(ring);
    case ClassPlacings::NotHeldDone::NoEntries:
        return QString("Nobody of the teams in ring %2 is entered in %1, so it needs no closing.")
            .arg(classText)
            .arg(ring);
    case ClassPlacings::NotHeldDone::AlreadyClosed:
        return QString("%1 in ring %2 is already closed as not held.").arg(classText).arg(ring);
    // Neither is a refusal: the caller handles Failed itself, and Closed means that the class can
    // be or has been closed.
    case ClassPlacings::NotHeldDone::Closed:
    case ClassPlacings::NotHeldDone::Failed:
        break;
    }
    return {};
}

} // namespace

void PlacingsScreen::onNotHeldClicked() {
    if (!chosen())
        return;
    // Closed is here the answer that the class may be closed; nothing has been written yet.
    const ClassPlacings::NotHeldOutcome can = ClassPlacings::canCloseNotHeld(chosenClass());
    if (can.done == ClassPlacings::NotHeldDone::Failed) {
        Messages::tellFailure(this, "placings", "read", can.result.message());
        return;
    }
    if (can.done != ClassPlacings::NotHeldDone::Closed) {
        Messages::tell(this, Messages::AppTitle, notHeldRefusal(can.done, classText(), ring()));
        return;
    }
    if (!Messages::ask(this, "Not Held",
                       QString("Close %1 in ring %2 as not held? It then counts as done for the "
                               "results; placings saved for it later open it again.")
                           .arg(classText())
                           .arg(ring())))
        return;
    // The answer is judged a second time, because placings may have been saved while the question
    // stood open. The same refusal texts serve both times.
    const ClassPlacings::NotHeldOutcome outcome = ClassPlacings::closeNotHeld(chosenClass());
    if (outcome.done == ClassPlacings::NotHeldDone::Failed)
        Messages::tellFailure(this, "class", "closed as not held", outcome.result.message());
    else if (outcome.done != ClassPlacings::NotHeldDone::Closed)
        Messages::tell(this, Messages::AppTitle, notHeldRefusal(outcome.done, classText(), ring()));
    refreshStages();
}

// Needs no chosen ring or class, as the window is given the meet alone. While m_cards is set, the
// same window is shown again, moved to the present meet.
void PlacingsScreen::onCardsToCheckClicked() {
    if (!m_cards)
        m_cards = new CardsToCheckWindow([this](const ClassInRing& key) { checkFromCards(key); });
    m_cards->showMeet(m_meet);
    m_cards->present();
}

void PlacingsScreen::checkFromCards(const ClassInRing& key) {
    // A card of another meet, or of a ring or class not offered here, is passed over without a
    // message. With four rings, ring 4 becomes index 3 below and ring 5 is dropped.
    if (key.meet != m_meet || key.ring < 1 || key.ring > m_ring->count() ||
        m_class->findData(key.classNumber) < 0)
        return;
    m_ring->setCurrentIndex(key.ring - 1);
    m_class->setCurrentIndex(m_class->findData(key.classNumber));
    // Setting the ring in code does not send activated, so the states of the new ring are read
    // here.
    refreshStages();
    // Takes the same way as the button; the ring and class just set let it pass chosen().
    onCheckCardClicked();
}
