#pragma once

#include "report/ReportData.h"
#include "report/ReportDefinition.h"
#include "report/ReportDocument.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <memory>
#include <vector>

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
    // A font's metrics with the figures a layout reads for every text, read once.
    struct Face {
        Face(const Font& font, const QFontMetricsF& metrics);
        Font font;
        QFontMetricsF metrics;
        double lineHeight;
        double lineSpacing;
        double ascent;
    };

    static TextMetrics& instance();

    const Face& face(const Font& font);
    const QFontMetricsF& metrics(const Font& font) { return face(font).metrics; }
    double width(const Font& font, const QString& text) {
        return metrics(font).horizontalAdvance(text);
    }
    double lineHeight(const Font& font) { return face(font).lineHeight; }
    double ascent(const Font& font) { return face(font).ascent; }

    // Breaks text into the lines of a box: one line unless the box holds two or more,
    // then at words (a word wider than the box stands alone and is clipped).
    QStringList breakLines(const Font& font, const QString& text, double width, int height) {
        return breakLines(face(font), text, width, height);
    }
    static QStringList breakLines(const Face& face, const QString& text, double width, int height);

private:
    TextMetrics() = default;
    // A report uses a handful of fonts: found by value in a short list, most recent first
    // to look at. Held by pointer so the references handed out stay valid while it grows;
    // it lives as long as the program.
    std::vector<std::unique_ptr<Face>> m_faces;
    const Face* m_last = nullptr;
};

// The QFont for a report font, sized in points for a device of `dpi`.
QFont qtFont(const Font& font, double dpi = 1440);

} // namespace Report
