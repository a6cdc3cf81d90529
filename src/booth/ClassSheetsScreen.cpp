/*
 * Lets the operator pick a ring and a class, shows how many riders that choice covers, and opens
 * the class sheet for it. The constructor builds and fills the boxes; from then on a choice in
 * either box, a new meet or the window becoming active runs showCount. The two buttons share
 * print, which checks the choices again and hands a request to ClassSheets::preview. The meet is 0
 * until setMeet is called.
 */
#include "booth/ClassSheetsScreen.h"

#include "booth/RingClassBoxes.h"
#include "data/ClassCatalogue.h"
#include "data/Db.h"
#include "data/RingEntries.h"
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
    m_entered = layout.label("LblEnteredCount", QString());
    m_limit = layout.label("LblTeamLimit", QString());
    layout.rows()->addWidget(m_entered, 2, 1);
    layout.rows()->addWidget(m_limit, 3, 1);
    layout.rows()->setColumnStretch(1, 1);

    QPushButton* random = layout.button("CmdRandom", "Random Order");
    QPushButton* sequential = layout.button("CmdSequential", "Sequential Order");
    layout.finish();
    connect(random, &QPushButton::clicked, this, [this] { print(ClassSheets::Order::Random); });
    connect(sequential, &QPushButton::clicked, this,
            [this] { print(ClassSheets::Order::Sequential); });

    // The boxes report through activated, which Qt sends only for a choice by the user, so filling
    // them does not start a count.
    RingClassBoxes::fillClasses(m_class, this);
    RingClassBoxes::fillRings(m_ring);
    connect(m_ring, &QComboBox::activated, this, [this] { showCount(); });
    connect(m_class, &QComboBox::activated, this, [this] { showCount(); });
}

void ClassSheetsScreen::setMeet(int meet) {
    m_meet = meet;
    showCount();
}

void ClassSheetsScreen::showCount() {
    // Cleared before the check, so an incomplete choice or a failed read leaves no figures of an
    // earlier choice behind.
    m_entered->clear();
    m_limit->clear();
    if (m_ring->currentIndex() < 0 || m_class->currentIndex() < 0)
        return;
    // The class number comes from the item's data, but the ring number from its position: the
    // first item is ring 1, so the ring box must list the rings in order from 1.
    const int classNumber = m_class->currentData().toInt();
    // Riders, not entry rows: the sheet's riders, each once.
    const Db::Read count = Db::read("SELECT count(DISTINCT TblEntry.RiderNumber) AS Entered" +
                                        RingEntries::fromClause() +
                                        " WHERE TblEntry.ClassNumber = ? AND TblEntry.Week = ? AND "
                                        "TblRing.RingNumber = ?",
                                    {classNumber, m_meet, m_ring->currentIndex() + 1});
    // A failure is written into the count label, not a message box, and the limit stays blank.
    if (!count.ok() || count.rows.isEmpty()) {
        m_entered->setText(Db::failureText("entries", "read from the database", count.message()));
        return;
    }
    m_entered->setText(
        QString("Riders entered at this meet: %1").arg(count.rows.first().toInt("Entered")));
    m_limit->setText(QString("Limit per team: %1").arg(ClassCatalogue::teamLimit(classNumber)));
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
    // Filled by position as meet, ring, class: the third ring and class 17 at meet 2 give {2, 3,
    // 17}.
    request.key = {m_meet, m_ring->currentIndex() + 1, m_class->currentData().toInt()};
    request.classText = m_class->currentText();
    request.order = order;
    ClassSheets::preview(request);
}
