#include "DocumentText.h"

namespace DocumentText {

QStringList ofSection(const Report::Page& page, const QString& section) {
    QStringList out;
    for (const Report::TextItem& t : page.texts)
        if (t.section == section)
            out << t.text;
    return out;
}

QStringList ofElement(const Report::Document& doc, const QString& element) {
    QStringList out;
    for (const Report::Page& page : doc.pages)
        for (const Report::TextItem& t : page.texts)
            if (t.element == element)
                out << t.text;
    return out;
}

QStringList all(const Report::Document& doc) {
    QStringList out;
    for (const Report::Page& page : doc.pages)
        out += page.textList();
    return out;
}

QStringList clipped(const Report::Document& doc) {
    QStringList out;
    for (const Report::Page& page : doc.pages)
        for (const Report::TextItem& t : page.texts)
            if (t.clipped)
                out << t.text;
    return out;
}

} // namespace DocumentText
