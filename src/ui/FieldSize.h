#pragma once

#include <QString>

class QWidget;

// The size of a text field, for setMaxLength on the box that edits it. A table or field the
// schema does not hold is a fault of the program: it is told above parent and answered with
// a box's own default length, so it never leaves the slot that opened the window.
int fieldSize(const QString& table, const QString& field, QWidget* parent = nullptr);
