#pragma once

#include "RosterFixture.h"
#include "app/Activities.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class UtilitiesWindow;
class QWidget;

// A fresh season for the data export tests: district 7, an empty folder to export into,
// the folder chooser answered from the test, and the export file read back with the sqlite3
// command-line tool, as a user's other tools would read it.
class ExportFixture : public RosterFixture {
public:
    ExportFixture();
    ~ExportFixture();

    // An empty folder made for the export.
    QString exportFolder() const { return path("exports"); }
    // The district's export file in exportFolder().
    QString exportPath() const;

    // The folder chooser answers folder from now on (empty: the user cancels).
    void answerFolder(const QString& folder);
    struct ChooserCall {
        QString title;
        QWidget* owner = nullptr;
    };
    QList<ChooserCall> chooserCalls;

    // The Utilities window, shown as the "Utilities" link shows it; every return step it takes
    // is noted in returns.
    UtilitiesWindow* openUtilities();
    QList<Activities::Return> returns;

    // Runs sql on the file with the sqlite3 tool; its output lines (fields joined by "|"),
    // or "error: ..." when the tool refused it.
    static QStringList sqlite(const QString& file, const QString& sql);
    // The names in a folder, sorted.
    static QStringList filesIn(const QString& folder);
    static QByteArray bytes(const QString& file);
    static bool writeFile(const QString& file, const QByteArray& content);
};
