/*
 * Fills the two pickers, rings by counting and classes from the database; both append without
 * clearing, so each expects an empty box.
 */
#include "booth/RingClassBoxes.h"

#include "data/Db.h"
#include "data/Rings.h"
#include "ui/Messages.h"

#include <QComboBox>

namespace RingClassBoxes {

void fillRings(QComboBox* box) {
    for (int ring = 1; ring <= Rings::current(); ++ring)
        box->addItem(QString::number(ring), ring);
    // Qt selects the first item added to an empty box, so the choice has to be taken back.
    box->setCurrentIndex(-1);
}

void fillClasses(QComboBox* box, QWidget* owner) {
    const Db::Read classes =
        Db::read("SELECT ClassNumber, ClassName FROM TblClass ORDER BY ClassNumber");
    if (!classes.ok()) {
        Messages::tellFailure(owner, "classes", "read", classes.message());
        return;
    }
    for (const Db::Row& r : classes.rows)
        box->addItem(r.text("ClassNumber") + " - " + r.text("ClassName"), r.toInt("ClassNumber"));
    box->setCurrentIndex(-1);
}

} // namespace RingClassBoxes
