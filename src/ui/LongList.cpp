#include "ui/LongList.h"

#include <QFontMetricsF>
#include <QListWidget>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Below the combining marks: letters that shaping never joins, so a text of them is never
// wider than the sum of its characters' advances (kerning and ligatures only narrow it).
constexpr char16_t SimpleEnd = 0x0300;

class Widths {
public:
    explicit Widths(const QFont& font) : m_metrics(font) { m_advances.fill(-1); }

    // The width of `text` or more: its characters' advances summed, or the text measured
    // whole where it holds characters that shaping may widen.
    qreal atMost(const QString& text) {
        qreal width = 0;
        for (const QChar c : text) {
            if (c.unicode() >= SimpleEnd)
                return m_metrics.horizontalAdvance(text);
            qreal& advance = m_advances[c.unicode()];
            if (advance < 0)
                advance = m_metrics.horizontalAdvance(c);
            width += advance;
        }
        return width;
    }
    qreal exact(const QString& text) const { return m_metrics.horizontalAdvance(text); }

private:
    QFontMetricsF m_metrics;
    std::array<qreal, SimpleEnd> m_advances{};
};

} // namespace

namespace LongList {

void fill(QListWidget* list, const QStringList& texts, const QVariantList& values) {
    list->setUniformItemSizes(true);
    list->clear();
    if (texts.isEmpty())
        return;
    list->addItems(texts);
    for (int i = 0; i < values.size() && i < texts.size(); ++i)
        list->item(i)->setData(Qt::UserRole, values.at(i));

    Widths widths(list->font());
    int widest = 0;
    qreal widestWidth = -1;
    for (int i = 0; i < texts.size(); ++i) {
        const qreal w = widths.atMost(texts.at(i));
        if (w > widestWidth) {
            widest = i;
            widestWidth = w;
        }
    }
    // The widest row as the list's own delegate sizes it, widened to the most any row may take.
    const QSize hint = list->sizeHintForIndex(list->model()->index(widest, 0));
    const int slack = std::max(0, int(std::ceil(widestWidth - widths.exact(texts.at(widest)))));
    const QSize size(hint.width() + slack, hint.height());
    // Qt takes the one size from the last row (from the first in older versions).
    list->item(0)->setData(Qt::SizeHintRole, size);
    list->item(list->count() - 1)->setData(Qt::SizeHintRole, size);
}

} // namespace LongList
