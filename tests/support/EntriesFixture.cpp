/*
 * Seeds and reads back meet entries for tests, and drives the entry grid as a user would. The
 * readers turn table rows into sorted text, so a test can compare the stored state before and
 * after a step. The grid helpers find child widgets by object name, which ties them to the names
 * the window gives its controls. Screen size is held in globals, set when the fixture is built and
 * so before a test opens a grid.
 */
#include "EntriesFixture.h"

#include "booth/EntryGridWindow.h"
#include "data/Db.h"
#include "data/Globals.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>
#include <stdexcept>

// These globals outlive the fixture, so a later test sees them until something sets them again.
EntriesFixture::EntriesFixture(int screenWidth, int screenHeight) {
    Global::screenWidthTwips = screenWidth;
    Global::screenHeightTwips = screenHeight;
}

void EntriesFixture::addRiders(int team, const QStringList& numbers) {
    for (const QString& n : numbers)
        addRider(n, "First" + n, "Last" + n, team);
}

namespace {
QStringList sortedColumn(const QString& sql, const QVariantList& binds) {
    const Db::Read read = Db::read(sql, binds);
    // A failed query throws; an empty list would look like a table without rows.
    if (!read.ok())
        throw std::runtime_error(read.message().toStdString());
    QStringList out;
    for (const Db::Row& r : read.rows)
        out << r.value(0).toString();
    // Sorted as text, not as numbers: "10:2" comes before "9:1".
    out.sort();
    return out;
}
} // namespace

QStringList EntriesFixture::entries(int meet) {
    return sortedColumn("SELECT RiderNumber || ':' || ClassNumber FROM TblEntry WHERE Week = ?",
                        {meet});
}

QStringList EntriesFixture::pairings(int meet) {
    return sortedColumn("SELECT RiderNumber || '>' || PartnerNumber || ' ' || PartnerFirst || ' ' "
                        "|| PartnerLast FROM TblPairing WHERE Week = ?",
                        {meet});
}

// The E and P prefixes keep the two tables apart, and UNION ALL keeps duplicates, so a row stored
// twice shows up twice.
QStringList EntriesFixture::everything() {
    return sortedColumn("SELECT 'E ' || Week || ' ' || RiderNumber || ':' || ClassNumber FROM "
                        "TblEntry UNION ALL SELECT 'P ' || Week || ' ' || RiderNumber || '>' || "
                        "PartnerNumber || ' ' || PartnerFirst || ' ' || PartnerLast FROM "
                        "TblPairing",
                        {});
}

EntryGridWindow* EntriesFixture::openGrid(int team, int meet, bool show) {
    EntryGridWindow* grid = EntryGridWindow::open(team, meet);
    // The window may decline to open; the caller gets null and must check for it.
    if (!grid)
        return nullptr;
    if (show)
        grid->show();
    return grid;
}

QCheckBox* EntriesFixture::box(const QWidget* grid, int row, int classNumber) {
    // Rows and classes count from 1, with 17 numbers to a row: row 2, class 3 is 17 * 1 + 3 = 20.
    // Null when no such box exists.
    return grid->findChild<QCheckBox*>(
        QString("ChbArrayControl_%1").arg(17 * (row - 1) + classNumber));
}

QComboBox* EntriesFixture::partner(const QWidget* grid, int row) {
    return grid->findChild<QComboBox*>(QString("Cbpartner_%1").arg(row));
}

QScrollBar* EntriesFixture::bar(const QWidget* grid, const QString& name) {
    return grid->findChild<QScrollBar*>(name);
}

// Needs an editable combo box, as lineEdit() is null otherwise. Real key events make the editor
// report user edits, which setting the text from code would not do.
void EntriesFixture::typePartner(QComboBox* box, const QString& text) {
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(box->lineEdit(), text);
}
