#include "ui/Title.h"

#include <QLabel>

namespace Title {

QLabel* label(QWidget* parent, const QString& caption, qreal points, const QString& name) {
    auto* title = new QLabel(caption, parent);
    title->setObjectName(name);
    // A title may carry the district number as typed: never markup.
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setPointSizeF(points);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    return title;
}

} // namespace Title
