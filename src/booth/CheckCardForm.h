#pragma once

#include "booth/ClassPlacings.h"
#include "ui/Window.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// "Check Against Card": the rider numbers of the judge's card typed again, place by place,
// without the saved placings in sight. When every place matches, the class is checked; when
// any differs, the form shows place by place what was saved and what was typed.
class CheckCardForm : public Window {
    Q_OBJECT
public:
    // classText: "Class 15 - Cloverleaf Race". A class whose trail cannot be read is told and
    // cannot be checked.
    CheckCardForm(const ClassInRing& key, const QString& classText, QWidget* parent = nullptr);

    const ClassInRing& key() const { return m_key; }
    // The check open for that class, if any: a second is never opened over it.
    static CheckCardForm* openFor(const ClassInRing& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onCheckClicked();
    // Saves the card that differs as the class's placings, asking first; the class then needs
    // a new check, so the places are emptied to be typed again.
    void onSaveCardClicked();
    void showOutcome(const ClassPlacings::CheckOutcome& outcome);
    ClassPlacings::Picks typed() const;
    void readBasis();

    QLabel* m_classText = nullptr;
    QLabel* m_ringText = nullptr;
    QLabel* m_weekText = nullptr;
    std::array<QLineEdit*, ClassPlacings::Places> m_places{};
    std::array<QLabel*, ClassPlacings::Places> m_results{};
    QPushButton* m_check = nullptr;
    QPushButton* m_saveCard = nullptr;     // shown while the card as compared differs
    QLabel* m_savedBy = nullptr;           // who saved the places it differs from, then
    ClassPlacings::CheckOutcome m_differs; // that comparison
    ClassInRing m_key;
    PlacingTrail::Basis m_basis; // the class's trail when the form opened
};
