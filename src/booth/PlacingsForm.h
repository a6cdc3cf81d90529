#pragma once

#include "booth/ClassPlacings.h"
#include "ui/Form.h"

#include <array>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;

// "Class Placings": eight pick lists, first to eighth place, of the riders who may be placed
// in a class, ring and meet. Submit replaces the stored placings with the chosen ones.
class PlacingsForm : public Form {
    Q_OBJECT
public:
    explicit PlacingsForm(QWidget* parent = nullptr);

    // Reads the eligible riders and the stored placings and shows them in their places.
    void initializeForm(int ring, int classNumber, int meet);

    int ring() const { return m_ring; }
    int classNumber() const { return m_classNumber; }
    int meet() const { return m_meet; }
    // The form open for that class, ring and meet, if any: a second is never opened over it.
    static PlacingsForm* openFor(int ring, int classNumber, int meet);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Keys on a place list: the typed rider number chooses its rider, Enter goes on to the
    // next place (Submit after the last), Delete chooses "N/A".
    bool placeKey(int place, QKeyEvent* key);
    // Takes the number typed at a place as its rider; a number that is no rider who may be
    // placed is refused beside the place, which keeps what it had. False when refused.
    bool takeTyped(int place);
    void tellAtPlace(int place, const QString& text);
    void fill(const ClassPlacings::Offer& offer);
    ClassPlacings::Picks picks() const;
    void onSubmitClicked();

    QLabel* m_ringText = nullptr;
    QLabel* m_weekText = nullptr;
    QLabel* m_classText = nullptr;
    QLabel* m_checked = nullptr;
    std::array<QComboBox*, ClassPlacings::Places> m_places{};
    std::array<QString, ClassPlacings::Places> m_typed;      // rider number typed so far per place
    std::array<int, ClassPlacings::Places> m_beforeTyping{}; // the choice the typing started from
    std::array<QLabel*, ClassPlacings::Places> m_notes{};    // a refused number, beside its place
    QPushButton* m_submit = nullptr;
    int m_ring = 0;
    int m_classNumber = 0;
    int m_meet = 0;
    PlacingTrail::Basis m_basis; // the class's trail when the form read it
};
