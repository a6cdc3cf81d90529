#pragma once

#include "report/ReportDocument.h"

#include <QStringList>

// What a laid-out document shows, read as the tests compare it.
namespace DocumentText {

// The texts one section placed on the page, in placing order.
QStringList ofSection(const Report::Page& page, const QString& section);
// The texts of one element over every page, in order.
QStringList ofElement(const Report::Document& doc, const QString& element);
// The texts of every page of the document, page after page.
QStringList all(const Report::Document& doc);
// Texts that reach beyond their box.
QStringList clipped(const Report::Document& doc);

} // namespace DocumentText
