/*
 * Lists the classes of one meet whose places came from a phone and still wait for the judge's
 * card, and passes the chosen one to a callback. showMeet() sets the meet and fills the list;
 * after that the timer and window activation run the same refresh(), which rebuilds the list from
 * the database. List rows and m_keys are filled together in one loop, so a row number is also the
 * index of its class key, both for keeping the selection and in checkChosen().
 */
#include "booth/CardsToCheckWindow.h"

#include "data/Db.h"
#include "data/PlacingTrail.h"
#include "data/Stations.h"
#include "ui/Messages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int RefreshMs = 15'000;
}

CardsToCheckWindow::CardsToCheckWindow(Check check, QWidget* parent)
    : Window(parent), m_check(std::move(check)) {
    setObjectName("FrmCardsToCheck");
    setWindowTitle("Cards to Check");
    auto* outer = new QVBoxLayout(this);
    addTitle(outer, "Cards to Check");
    m_heading = addLabel("TxtMeet", "");
    outer->addWidget(m_heading);
    QLabel* hint = addLabel("LblCardsHint", "Classes sent from a ring steward's phone, oldest "
                                            "first. Type each judge's card to check them.");
    hint->setWordWrap(true);
    outer->addWidget(hint);
    m_list = new QListWidget(this);
    m_list->setObjectName("LbCardsToCheck");
    m_list->setAccessibleName("Cards to check, oldest first");
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(660, 220);
    outer->addWidget(m_list, 1);
    m_none = addLabel("LblNoCards", "No class sent from a phone is waiting for its card.");
    m_none->hide();
    outer->addWidget(m_none);

    auto* row = new QHBoxLayout;
    m_open = new QPushButton("Check Against Card", this);
    m_open->setObjectName("CmdCheckCard");
    auto* close = new QPushButton("Close", this);
    close->setObjectName("CmdClose");
    for (QPushButton* b : {m_open, close}) {
        b->setAutoDefault(true);
        row->addWidget(b);
    }
    // The stretch goes in at index 1, between the two buttons, and so pushes Close to the far end
    // of the row.
    row->insertStretch(1, 1);
    outer->addLayout(row);
    connect(m_open, &QPushButton::clicked, this, &CardsToCheckWindow::checkChosen);
    connect(m_list, &QListWidget::itemActivated, this, &CardsToCheckWindow::checkChosen);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_open->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    m_timer = new QTimer(this);
    m_timer->setInterval(RefreshMs);
    connect(m_timer, &QTimer::timeout, this, &CardsToCheckWindow::refresh);
    // The timer runs from construction, so a tick may come before showMeet(); refresh() then finds
    // m_meet 0, leaves the list empty and reads nothing.
    m_timer->start();
}

void CardsToCheckWindow::showMeet(int meet) {
    m_meet = meet;
    m_heading->setText(QString("Meet %1").arg(meet));
    refresh();
}

bool CardsToCheckWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        refresh();
    return Window::event(event);
}

void CardsToCheckWindow::refresh() {
    // The chosen class stays chosen while it is listed.
    const QList<QListWidgetItem*> picked = m_list->selectedItems();
    // The key must be copied out before clear(), which deletes the items that picked points to. A
    // row number would not do instead: when a class higher up has been checked, row 2 becomes row
    // 1, while the key still finds the class.
    const int was = picked.isEmpty() ? -1 : m_list->row(picked.first());
    const ClassInRing chosen = was >= 0 ? m_keys.value(was) : ClassInRing{};
    m_list->clear();
    m_keys.clear();
    m_open->setEnabled(false);
    if (m_meet == 0)
        return;
    const Stations::ToCheckList cards = Stations::toCheck(m_meet);
    const Db::Read names = Db::read("SELECT ClassNumber, ClassName FROM TblClass");
    if (!cards.ok() || !names.ok()) {
        m_timer->stop(); // told once, not every quarter minute
        Messages::tellFailure(this, "cards to check", "read",
                              cards.ok() ? names.message() : cards.result.message());
        return;
    }
    QHash<int, QString> classNames;
    for (const Db::Row& r : names.rows)
        classNames.insert(r.toInt("ClassNumber"), r.text("ClassName"));
    for (const Stations::ToCheck& card : cards.classes) {
        const ClassInRing& key = card.key;
        // A class number missing from TblClass gives an empty name, and the row then reads "Class
        // 15, ring 2: ..." without the dash.
        const QString name = classNames.value(key.classNumber);
        auto* item =
            new QListWidgetItem(QString("Class %1%2, ring %3: sent from the phone %4 at %5")
                                    .arg(key.classNumber)
                                    .arg(name.isEmpty() ? QString() : " - " + name)
                                    .arg(key.ring)
                                    .arg(card.station, PlacingTrail::clockText(card.receivedAt)));
        m_list->addItem(item);
        m_keys.append(key);
        // An item can be selected once it belongs to the list, so this comes after addItem().
        if (key == chosen)
            item->setSelected(true);
    }
    // Else the oldest card: the one to check next.
    if (m_list->selectedItems().isEmpty() && m_list->count() > 0)
        m_list->item(0)->setSelected(true);
    m_none->setVisible(m_keys.isEmpty());
}

void CardsToCheckWindow::checkChosen() {
    const QList<QListWidgetItem*> picked = m_list->selectedItems();
    if (picked.isEmpty())
        return;
    // The key is a copy, so the callback may lead to refresh(), which empties m_keys, without
    // changing the key it was given.
    const ClassInRing key = m_keys.value(m_list->row(picked.first()));
    if (m_check)
        m_check(key);
}
