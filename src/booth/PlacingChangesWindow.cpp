#include "booth/PlacingChangesWindow.h"

#include "booth/ClassPlacings.h"
#include "data/PlacingTrail.h"
#include "ui/Messages.h"
#include "ui/SeasonWindows.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString riderShown(const QString& text) {
    return text.isEmpty() ? QString("none") : text;
}

// The stored UTC time in the station's own time, as the operator reads a clock.
QString localTime(const QString& changedAt) {
    const QDateTime at = QDateTime::fromString(changedAt, Qt::ISODate);
    return at.isValid() ? at.toLocalTime().toString("yyyy-MM-dd HH:mm:ss") : changedAt;
}

// A phone's save says so: the office sees at once which places came from a ring.
QString madeBy(const PlacingTrail::ChangedPlace& r) {
    if (r.action == PlacingTrail::Save && !PlacingTrail::phoneOf(r.station).isEmpty())
        return r.redo ? "sent from the phone (redo)" : "sent from the phone";
    return r.redo ? r.action + " (redo)" : r.action;
}

} // namespace

PlacingChangesWindow::PlacingChangesWindow(const ClassInRing& key, const QString& classText,
                                           QWidget* parent)
    : Window(parent), m_key(key), m_classText(classText) {
    setObjectName("FrmPlacingChanges");
    setWindowTitle("Placing Changes");
    auto* outer = new QVBoxLayout(this);
    addTitle(outer, "Placing Changes");
    m_heading = addLabel("TxtClass", "");
    outer->addWidget(m_heading);
    m_list = new QTreeWidget(this);
    m_list->setObjectName("LstChanges");
    m_list->setAccessibleName("Changes, newest first");
    m_list->setRootIsDecorated(false);
    m_list->setSortingEnabled(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels({"When", "Place", "Before", "After", "Made by", "Station"});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->setMinimumSize(720, 300);
    outer->addWidget(m_list, 1);
    m_none = addLabel("LblNoChanges", "No placing of this class has been changed.");
    m_none->hide();
    outer->addWidget(m_none);
    addCloseButton(outer);
    // A restore or an import replaced the trail shown.
    SeasonWindows::onReplaced(this, [this] { fill(); });
    fill();
}

void PlacingChangesWindow::showClass(const ClassInRing& key, const QString& classText) {
    m_key = key;
    m_classText = classText;
    fill();
}

void PlacingChangesWindow::fill() {
    m_heading->setText(
        QString("%1, ring %2, meet %3").arg(m_classText).arg(m_key.ring).arg(m_key.meet));
    m_list->clear();
    const PlacingTrail::Trail trail = PlacingTrail::read(m_key);
    if (!trail.ok()) {
        m_none->hide();
        Messages::tellFailure(this, "placing changes", "read", trail.result.message());
        return;
    }
    int previous = 0; // the number of the row above, newest first
    bool previousCheck = false;
    for (const PlacingTrail::ChangedPlace& r : trail.rows) {
        // A check changes no place: its rows of one run are one line.
        const bool check = r.action == PlacingTrail::Check;
        const bool sameCheck = check && previousCheck && r.number + 1 == previous;
        previous = r.number;
        previousCheck = check;
        if (sameCheck)
            continue;
        if (r.place == 0) {
            // A closing as not held, or its undo: a row of no place.
            m_list->addTopLevelItem(new QTreeWidgetItem(
                {localTime(r.changedAt), QString(), QString(), QString(),
                 r.action == PlacingTrail::NotHeld
                     ? (r.redo ? "closed as not held (redo)" : "closed as not held")
                     : "not held taken back",
                 r.station}));
            continue;
        }
        m_list->addTopLevelItem(new QTreeWidgetItem(
            check ? QStringList{localTime(r.changedAt), QString(), QString(), QString(),
                                "checked against the card", r.station}
                  : QStringList{localTime(r.changedAt), ClassPlacings::ordinal(r.place),
                                riderShown(r.beforeText), riderShown(r.afterText), madeBy(r),
                                r.station}));
    }
    m_none->setVisible(trail.rows.isEmpty());
}
