#pragma once

#include "report/ReportData.h"
#include "report/ReportDefinition.h"
#include "report/ReportDocument.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <unordered_map>

// Lays a definition over its data into pages. Text is measured at one fixed resolution
// (1440 dpi, unhinted) so the document, the preview, the printer and the PDF break lines
// at the same words.
namespace Report {

// NameError when the data's levels do not fit the definition or a box names a field
// its rows lack.
Document layout(const Definition& definition, const Data& data);

// Measures text in twips for a report font.
class TextMetrics {
public:
    static TextMetrics& instance();

    const QFontMetricsF& metrics(const Font& font);
    double width(const Font& font, const QString& text) {
        return metrics(font).horizontalAdvance(text);
    }
    double lineHeight(const Font& font) { return metrics(font).height(); }
    double ascent(const Font& font) { return metrics(font).ascent(); }

    // Breaks text into the lines of a box: one line unless the box holds two or more,
    // then at words (a word wider than the box stands alone and is clipped).
    QStringList breakLines(const Font& font, const QString& text, double width, int height);

private:
    TextMetrics() = default;
    // Held by value: the cache lives as long as the program and frees its metrics with it.
    // A node-based map keeps the references handed out valid while it grows.
    std::unordered_map<QString, QFontMetricsF> m_cache;
};

// The QFont for a report font, sized in points for a device of `dpi`.
QFont qtFont(const Font& font, double dpi = 1440);

} // namespace Report
