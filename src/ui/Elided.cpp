#include "ui/Elided.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace Elided {

namespace {
void describe(QWidget* widget, const QString& caption) {
    widget->setToolTip(caption);
    widget->setAccessibleName(caption);
}
} // namespace

void show(QLabel* label, const QString& caption, int width) {
    label->setTextFormat(Qt::PlainText);
    const QString shown = label->fontMetrics().elidedText(caption, Qt::ElideMiddle, width);
    // A buddy makes "&" a shortcut mark; a name as typed has none.
    label->setText(label->buddy() ? QString(shown).replace('&', "&&") : shown);
    describe(label, caption);
}

void show(QLineEdit* box, const QString& caption) {
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QMargins margins = box->textMargins();
    // The box keeps 2 pixels free on either side of its text.
    const int width =
        box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).width() -
        margins.left() - margins.right() - 4;
    box->setText(box->fontMetrics().elidedText(caption, Qt::ElideMiddle, width));
    box->setCursorPosition(0);
    describe(box, caption);
}

} // namespace Elided
