/*
 * Reduces a results page from HTML to lines of text that a test can compare. The outline picks out
 * the known headings, rows and paragraphs with regular expressions, in page order, and passes
 * their content through the plain-text step. A class section is then cut from that outline by its
 * line prefixes, so a change to the prefixes must be made in both places.
 */
#include "PageText.h"

#include <QRegularExpression>

namespace PageText {

QString html(const WebPages::PageSetPtr& pages, const QString& path) {
    // A null set and an unknown path both give an empty text.
    if (!pages || !pages->pages.contains(path))
        return {};
    return QString::fromUtf8(pages->pages.value(path).body);
}

QString plain(const QString& fragment) {
    static const QRegularExpression tags("<[^>]*>");
    QString s = fragment;
    // Tags go before entities are decoded, or a decoded "<" could be taken for markup. The space
    // keeps the words of neighbouring elements apart.
    s.replace(tags, " ");
    s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'");
    s.replace("&ndash;", "-").replace("&middot;", ".").replace("&larr;", "<-");
    // Must come last: "&amp;lt;" stands for the text "&lt;" and would become "<" if the ampersand
    // were decoded first.
    s.replace("&amp;", "&");
    return s.simplified();
}

QStringList outline(const QString& html) {
    // One expression with alternatives keeps the matches in page order; the group that captured
    // something tells the kind. Rows match a plain <tr> without attributes, and \1 makes a heading
    // end at its own level.
    static const QRegularExpression parts(
        "<(h[12])[^>]*>(.*?)</\\1>|<tr>(.*?)</tr>|<p class=\"none\">(.*?)</p>|"
        "<p class=\"state\">(.*?)</p>|<p class=\"short\"[^>]*>(.*?)</p>|"
        "<p class=\"standing\">(.*?)</p>",
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cells("<td[^>]*>(.*?)</td>",
                                          QRegularExpression::DotMatchesEverythingOption);
    QStringList out;
    auto it = parts.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Group 1 holds the tag name, so even a heading without text gives a line.
        if (!m.captured(1).isEmpty()) {
            out << "# " + plain(m.captured(2));
        } else if (!m.captured(4).isEmpty()) {
            out << "(" + plain(m.captured(4)) + ")";
        } else if (!m.captured(5).isEmpty()) {
            out << "[" + plain(m.captured(5)) + "]";
        } else if (!m.captured(6).isEmpty()) {
            out << "- " + plain(m.captured(6));
        } else if (!m.captured(7).isEmpty()) {
            out << "= " + plain(m.captured(7));
        } else {
            QStringList row;
            auto c = cells.globalMatch(m.captured(3));
            while (c.hasNext())
                row << plain(c.next().captured(1));
            if (!row.isEmpty()) // a heading row has no <td>
                out << row.join(" | ");
        }
    }
    return out;
}

QStringList classSection(const QString& html, int k) {
    const QStringList all = outline(html);
    QStringList out;
    const QString heading = QString("# Class %1").arg(k);
    bool in = false;
    for (const QString& line : all) {
        // A class without placings is one line: "- Class 7: Trail - no placings yet".
        if (line.startsWith("# Class ") || line.startsWith("- Class ")) {
            // Cuts the two-character prefix, so headings and short lines compare alike. The name
            // must end there or go on with ":" or " -", or class 1 would also take in "Class 10".
            const QString name = line.mid(2);
            in = name == heading.mid(2) || name.startsWith(heading.mid(2) + ":") ||
                 name.startsWith(heading.mid(2) + " -");
            if (in)
                out << line;
            continue;
        }
        // Lines before the first class are dropped; those after the last one, down to the end of
        // the page, count as part of it.
        if (in)
            out << line;
    }
    return out;
}

} // namespace PageText
