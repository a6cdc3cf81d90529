#pragma once

#include "booth/ClassPlacings.h"
#include "ui/Window.h"

#include <array>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;

// "Class Placings": eight pick lists, first to eighth place, of the riders who may be placed
// in a class, ring and meet. Submit replaces the stored placings with the chosen ones.
class PlacingsForm : public Window {
    Q_OBJECT
public:
    // Reads the eligible riders and the stored placings of the class and shows them in their
    // places; a failed read is told and leaves nothing to submit.
    explicit PlacingsForm(const ClassInRing& key, QWidget* parent = nullptr);

    const ClassInRing& key() const { return m_key; }
    // The form open for that class, if any: a second is never opened over it.
    static PlacingsForm* openFor(const ClassInRing& key);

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
    void readPlacings();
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
    ClassInRing m_key;
    PlacingTrail::Basis m_basis; // the class's trail when the form read it
};
