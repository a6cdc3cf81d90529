#pragma once

#include <QString>

class QLabel;
class QLineEdit;

// Captions too long for their box (team names above all) are cut in the middle, so the end
// of the name and its division stay visible: "Saint Barthol…Academy North (A)". The whole
// caption stays the box's tooltip and accessible name.
namespace Elided {

// Shows caption in label within `width` pixels. A label with a buddy keeps "&" as text.
void show(QLabel* label, const QString& caption, int width);
// The same in a read-only box, within the width its text has at its present size.
void show(QLineEdit* box, const QString& caption);

} // namespace Elided
