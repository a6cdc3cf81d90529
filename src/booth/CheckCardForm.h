#pragma once

#include "booth/ClassPlacings.h"
#include "ui/Form.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// "Check Against Card": the rider numbers of the judge's card typed again, place by place,
// without the saved placings in sight. When every place matches, the class is checked; when
// any differs, the form shows place by place what was saved and what was typed.
class CheckCardForm : public Form {
    Q_OBJECT
public:
    explicit CheckCardForm(QWidget* parent = nullptr);

    void initializeForm(int ring, int classNumber, const QString& classText, int meet);

    int ring() const { return m_ring; }
    int classNumber() const { return m_classNumber; }
    int meet() const { return m_meet; }
    // The check open for that class, ring and meet, if any: a second is never opened over it.
    static CheckCardForm* openFor(int ring, int classNumber, int meet);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onCheckClicked();
    // Saves the card that differs as the class's placings, asking first; the class then needs
    // a new check, so the places are emptied to be typed again.
    void onSaveCardClicked();
    void showOutcome(const ClassPlacings::CheckOutcome& outcome);
    ClassPlacings::Picks typed() const;

    QLabel* m_classText = nullptr;
    QLabel* m_ringText = nullptr;
    QLabel* m_weekText = nullptr;
    std::array<QLineEdit*, ClassPlacings::Places> m_places{};
    std::array<QLabel*, ClassPlacings::Places> m_results{};
    QPushButton* m_check = nullptr;
    QPushButton* m_saveCard = nullptr;     // shown while the card as compared differs
    QLabel* m_savedBy = nullptr;           // who saved the places it differs from, then
    ClassPlacings::CheckOutcome m_differs; // that comparison
    int m_ring = 0;
    int m_classNumber = 0;
    int m_meet = 0;
    PlacingTrail::Basis m_basis; // the class's trail when the form opened
};
