#include "booth/ClassSheetsScreen.h"

#include "booth/RingClassBoxes.h"
#include "ui/Messages.h"
#include "ui/ScreenLayout.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

ClassSheetsScreen::ClassSheetsScreen(QWidget* parent) : ActivityScreen(parent) {
    setObjectName("FrmClassSheets");
    setWindowTitle("Class Sheets");
    ScreenLayout layout(this, "Class Sheets");

    QLabel* ringLabel = layout.label("Label2", "Ring Number");
    m_ring = new QComboBox(this);
    m_ring->setObjectName("CbRing");
    ringLabel->setBuddy(m_ring);
    QLabel* classLabel = layout.label("Label3", "Class");
    m_class = new QComboBox(this);
    m_class->setObjectName("CbClass");
    classLabel->setBuddy(m_class);
    layout.rows()->addWidget(ringLabel, 0, 0);
    layout.rows()->addWidget(m_ring, 0, 1);
    layout.rows()->addWidget(classLabel, 1, 0);
    layout.rows()->addWidget(m_class, 1, 1);
    layout.rows()->setColumnStretch(1, 1);

    QPushButton* random = layout.button("CmdRandom", "Random Order");
    QPushButton* sequential = layout.button("CmdSequential", "Sequential Order");
    layout.finish();
    connect(random, &QPushButton::clicked, this, [this] { print(ClassSheets::Order::Random); });
    connect(sequential, &QPushButton::clicked, this,
            [this] { print(ClassSheets::Order::Sequential); });

    RingClassBoxes::fillClasses(m_class, this);
    RingClassBoxes::fillRings(m_ring);
}

void ClassSheetsScreen::print(ClassSheets::Order order) {
    if (m_ring->currentIndex() < 0) {
        Messages::tell(this, Messages::AppTitle,
                       "Please Enter the Ring Number for the Class Sheet");
        return;
    }
    if (m_class->currentIndex() < 0) {
        Messages::tell(this, Messages::AppTitle, "Please Enter Which Class the Class Sheet is for");
        return;
    }
    ClassSheets::Request request;
    request.meet = m_meet;
    request.ring = m_ring->currentIndex() + 1;
    request.classNumber = m_class->currentData().toInt();
    request.classText = m_class->currentText();
    request.order = order;
    ClassSheets::preview(request);
}
