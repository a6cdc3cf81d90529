#pragma once

#include "data/ClassInRing.h"
#include "ui/Window.h"

#include <QVector>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

// "Cards to Check": the classes of the meet whose places came from a ring steward's phone and
// are not yet checked against the judge's card, oldest first, each with its phone and when it
// came, never its places (the card is typed blind). Each opens Check Against Card.
class CardsToCheckWindow : public Window {
    Q_OBJECT
public:
    // Opens the check of a class (the placings screen's own way to it).
    using Check = std::function<void(const ClassInRing& key)>;

    explicit CardsToCheckWindow(Check check, QWidget* parent = nullptr);

    void showMeet(int meet);
    // Reads the list again: when the window comes to the front, after a check, and every
    // quarter minute while it is open (phones send without the office doing anything).
    void refresh();
    QVector<ClassInRing> listed() const { return m_keys; }

protected:
    bool event(QEvent* event) override;

private:
    void checkChosen();

    Check m_check;
    int m_meet = 0;
    QLabel* m_heading = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_none = nullptr;
    QPushButton* m_open = nullptr;
    QTimer* m_timer = nullptr;
    QVector<ClassInRing> m_keys; // of the rows, in list order
};
