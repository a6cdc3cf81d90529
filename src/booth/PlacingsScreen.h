#pragma once

#include "booth/CardsToCheckWindow.h"
#include "booth/CheckCardForm.h"
#include "booth/PlacingChangesWindow.h"
#include "booth/PlacingsForm.h"
#include "ui/ActivityScreen.h"

#include <QPointer>

class QComboBox;
class QListWidget;

// The Placings activity: the ring and the class whose places the placings form records, the
// state of each class of the chosen ring, undo of the last change, the trail of changes and
// the check against the judge's card, the cards to check of the classes sent from phones, and
// the closing of a class nobody rode as not held.
// The picker waits, disabled, while its form is open.
class PlacingsScreen : public ActivityScreen {
    Q_OBJECT
public:
    explicit PlacingsScreen(QWidget* parent = nullptr);
    ~PlacingsScreen() override;

    void setMeet(int meet) override;
    void becameActive() override { refreshStages(); }
    int meet() const { return m_meet; }
    // The placings form it opened, while that is open.
    PlacingsForm* form() const { return m_form; }
    CheckCardForm* checkForm() const { return m_check; }
    // The ring and class chosen are kept for the run, for the next visit to the screen;
    // tests start from none.
    static void forgetChoice();
    PlacingChangesWindow* changesWindow() const { return m_changes; }
    CardsToCheckWindow* cardsWindow() const { return m_cards; }

private:
    // The chosen ring and class, or false after telling what is missing.
    bool chosen();
    int ring() const;
    int classNumber() const;
    // The chosen class in the chosen ring at the screen's meet.
    ClassInRing chosenClass() const;
    QString classText() const;
    void refreshStages();
    void waitFor(Window* form);
    void onAddPlacingsClicked();
    void onUndoClicked();
    void onRedoClicked();
    // Undo (false) or redo (true) of the chosen class: its question, then the write.
    void putBack(bool redo);
    void onShowChangesClicked();
    void onCheckCardClicked();
    void onNotHeldClicked();
    void onCardsToCheckClicked();
    // Check Against Card of a class chosen in Cards to Check: chosen above, then as its button.
    void checkFromCards(const ClassInRing& key);

    QComboBox* m_ring = nullptr;
    QComboBox* m_class = nullptr;
    QListWidget* m_stages = nullptr;
    QPointer<PlacingsForm> m_form;
    QPointer<CheckCardForm> m_check;
    QPointer<PlacingChangesWindow> m_changes;
    QPointer<CardsToCheckWindow> m_cards;
    int m_meet = 0;

    struct Choice {
        int ring = 0; // 0: none chosen
        int classNumber = 0;
    };
    static Choice remembered;
};
