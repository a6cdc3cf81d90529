#pragma once

#include "report/ReportDocument.h"

#include <QDir>
#include <QString>
#include <QStringList>

class QWidget;

// Plain-text pictures of what the program shows, made to be compared line by line between two
// builds: a laid-out sheet item by item, a window's controls by objectName, and the window
// itself as pixels.
namespace SnapshotDump {

// Every page of the document: bands, texts, lines and images with every property that reaches
// the paper, then the rows it saves as a spreadsheet.
QStringList document(const Report::Document& doc);

// The window and every control under it, one line each, indented by depth: Qt class,
// objectName, geometry, enabled/visible, and what it shows (text, items, value).
QStringList widgetTree(const QWidget* window);
// The program's own classes under the window (not seen by users; kept apart from the tree).
QStringList classNames(const QWidget* window);

// Writes lines to folder/name, the temporary season folder shown as <SEASON>.
void writeText(const QDir& folder, const QString& name, const QStringList& lines);
void writeBytes(const QDir& folder, const QString& name, const QByteArray& bytes);
// The folder the season lives in for this run, masked wherever it is written.
void setSeasonFolder(const QString& folder);

} // namespace SnapshotDump
