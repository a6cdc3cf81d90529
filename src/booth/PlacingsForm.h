#pragma once

#include "booth/ClassPlacings.h"
#include "ui/Form.h"

#include <array>

class QComboBox;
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

private:
    void fill(const ClassPlacings::Offer& offer);
    ClassPlacings::Picks picks() const;
    void onSubmitClicked();

    QLabel* m_ringText = nullptr;
    QLabel* m_weekText = nullptr;
    QLabel* m_classText = nullptr;
    std::array<QComboBox*, ClassPlacings::Places> m_places{};
    QPushButton* m_submit = nullptr;
    int m_ring = 0;
    int m_classNumber = 0;
    int m_meet = 0;
};
