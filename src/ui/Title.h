#pragma once

#include <QString>

class QLabel;
class QWidget;

// The bold, centred heading of a window or screen, named LblTitle unless told otherwise.
namespace Title {

inline constexpr qreal ScreenPoints = 16; // the main window and its activity screens
inline constexpr qreal WindowPoints = 14; // forms and windows of their own

QLabel* label(QWidget* parent, const QString& caption, qreal points,
              const QString& name = QStringLiteral("LblTitle"));

} // namespace Title
