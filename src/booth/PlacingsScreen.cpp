#include "booth/PlacingsScreen.h"

#include "booth/PlacingsForm.h"
#include "booth/RingClassBoxes.h"
#include "ui/Messages.h"
#include "ui/ScreenLayout.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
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
    layout.rows()->addWidget(heading, 0, 0, 1, 2);
    layout.rows()->addWidget(ringLabel, 1, 0);
    layout.rows()->addWidget(m_ring, 1, 1);
    layout.rows()->addWidget(classLabel, 2, 0);
    layout.rows()->addWidget(m_class, 2, 1);
    layout.rows()->setColumnStretch(1, 1);

    QPushButton* add = layout.button("CmdAddPlacings", "Add Placings");
    layout.finish();
    connect(add, &QPushButton::clicked, this, &PlacingsScreen::onAddPlacingsClicked);

    RingClassBoxes::fillRings(m_ring);
    RingClassBoxes::fillClasses(m_class, this);
}

void PlacingsScreen::onAddPlacingsClicked() {
    if (m_ring->currentIndex() < 0) {
        Messages::tell(this, Messages::AppTitle,
                       "You must provide the ring number you are trying to place.");
        return;
    }
    if (m_class->currentIndex() < 0) {
        Messages::tell(this, Messages::AppTitle,
                       "You must provide the class you are trying to place.");
        return;
    }
    auto* form = new PlacingsForm;
    form->initializeForm(m_ring->currentIndex() + 1, m_class->currentData().toInt(), m_meet);
    m_form = form;
    // The form outlives the picker when another activity closes it; the connection then
    // goes with the picker.
    connect(form, &Form::closed, this, [this] { setEnabled(true); });
    setEnabled(false);
    form->present();
}
