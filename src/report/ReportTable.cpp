/*
 * Turns values into typed table cells and back into display text. Rows are fitted to the headings,
 * so those must be set before rows are added.
 */
#include "report/ReportTable.h"

#include <cmath>

namespace Report {

Cell Cell::text(const QString& text) {
    Cell c;
    if (!text.isEmpty()) {
        c.m_kind = Kind::Text;
        c.m_text = text;
    }
    return c;
}

Cell Cell::number(double value) {
    Cell c;
    c.m_kind = Kind::Number;
    c.m_number = value;
    return c;
}

// Goes by the stored type: a string "12" stays text here, while numberIn would make it a number.
Cell Cell::of(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return number(value.toDouble());
    default:
        return text(value.toString());
    }
}

// "12.50" becomes 12.5; "A7" stays text, trimmed.
Cell Cell::numberIn(const QVariant& value) {
    const QString s = value.toString().trimmed();
    if (s.isEmpty())
        return {};
    bool ok = false;
    const double d = s.toDouble(&ok);
    return ok ? number(d) : text(s);
}

QString Cell::display() const {
    switch (m_kind) {
    case Kind::Text:
        return m_text;
    case Kind::Number:
        return numberText(m_number);
    case Kind::Empty:
        break;
    }
    return {};
}

void Table::addRow(TableRow cells) {
    // With three headings, a row of two gains a default cell and a row of five loses its last two.
    cells.resize(headings.size());
    rows.append(std::move(cells));
}

QString numberText(double value) {
    // The limit keeps the qint64 conversion in range. Fractions use 15 digits, so 0.1 + 0.2 shows
    // as 0.3.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

} // namespace Report
