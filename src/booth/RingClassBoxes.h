#pragma once

class QComboBox;
class QWidget;

// The ring and class boxes the class sheets and the placings pickers both offer.
namespace RingClassBoxes {

// The rings 1 to the district's number of rings, none chosen.
void fillRings(QComboBox* box);
// Every class as "<number> - <name>", its number as the item's data, none chosen. A failed
// read is told above owner and leaves the box empty.
void fillClasses(QComboBox* box, QWidget* owner);

} // namespace RingClassBoxes
