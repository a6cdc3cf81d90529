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
// The texts of a page but its page footer's, where a results sheet prints its state and when
// it was made: the page as designed.
QStringList aboveFooter(const Report::Page& page);
// Texts that reach beyond their box.
QStringList clipped(const Report::Document& doc);
// Everything the document lays out, one line per band, text, line and image with every
// property that reaches the paper (pictures by their pixels' checksum): two documents print
// alike exactly when their layouts are equal. The items of `leaveOut` (an element) are left out.
QStringList layout(const Report::Document& doc, const QString& leaveOut = {});

} // namespace DocumentText
