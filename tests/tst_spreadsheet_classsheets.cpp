/*
 * Checks that the table in a class sheet document agrees with the printed rider numbers and
 * survives being written as XLSX and CSV. A data row gives a class number with the headings and
 * lines it must produce. The test seeds teams, riders, entries and pairings through the fixtures,
 * builds the sheet for that class, compares its table with the document, then writes both formats
 * and reads them back. The seed differs just in the class entered, so the class number selects the
 * plain, timed or relay layout.
 */
#include "BoothFixture.h"
#include "DocumentText.h"
#include "SpreadsheetFile.h"
#include "TestFixture.h"

#include "booth/ClassSheets.h"
#include "booth/RelayClassSheet.h"
#include "booth/StandardClassSheet.h"
#include "data/Db.h"
#include "report/SpreadsheetWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using ClassSheets::Request;

namespace {

// The class in ring 1 at meet 1.
Request request(int classNumber) {
    // The name is read from the database, so the fixture must be set up before this is called.
    const QString name =
        TestFixture::value("SELECT ClassName FROM TblClass WHERE ClassNumber = ?", {classNumber})
            .toString();
    return {{.meet = 1, .ring = 1, .classNumber = classNumber},
            QString("%1 - %2").arg(classNumber).arg(name),
            ClassSheets::Order::Sequential};
}

std::optional<Report::Document> build(const Request& r) {
    // Class 17 is built by the relay sheet, other numbers by the standard one, which therefore
    // serves both the plain and the timed data row.
    return r.key.classNumber == 17 ? RelayClassSheet(r).build() : StandardClassSheet(r).build();
}

} // namespace

class TestSpreadsheetClassSheets : public QObject {
    Q_OBJECT
private slots:
    void classSheetsReadBack_data();
    void classSheetsReadBack();
};

void TestSpreadsheetClassSheets::classSheetsReadBack_data() {
    QTest::addColumn<int>("classNumber");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QVector<QStringList>>("rows");
    const QStringList plain{"Rider Number", "First Name", "Last Name", "Team"};
    // The order is that of text: "010", "10", "9". Sorting by numeric value would put 9 first.
    const QVector<QStringList> riders{{"010", "Ann", "Müller", "Oakwood"},
                                      {"10", "Bob", "Lee", "Oakwood"},
                                      {"9", "Cy", "Day", "=HYPERLINK(\"x\")"}};
    QTest::newRow("plain class") << 1 << plain << riders;
    // Same riders as the plain class, with an empty Time field put in front of each line.
    QVector<QStringList> timed = riders;
    for (QStringList& r : timed)
        r.prepend("");
    QTest::newRow("timed class") << 15 << (QStringList{"Time"} + plain) << timed;
    // A pair shares one line, so rider 10 appears as the partner of 010 and has no line of its
    // own, although all three riders are entered. Partner 077 is not added as a rider: the name
    // "Guest" and the empty last name come from the pairing.
    QTest::newRow("relay")
        << 17 << QStringList{"Time", "Rider Number",   "First Name",         "Last Name",
                             "Team", "Partner Number", "Partner First Name", "Partner Last Name"}
        << QVector<QStringList>{{"", "010", "Ann", "Müller", "Oakwood", "10", "Bob", "Lee"},
                                {"", "9", "Cy", "Day", "=HYPERLINK(\"x\")", "077", "Guest", ""}};
}

void TestSpreadsheetClassSheets::classSheetsReadBack() {
    QFETCH(int, classNumber);
    QFETCH(QStringList, headings);
    QFETCH(QVector<QStringList>, rows);
    BoothFixture fx;
    const int oak = fx.addTeam("Oakwood", "B");
    const int formula = fx.addTeam("=HYPERLINK(\"x\")", "A");
    fx.addRider("010", "Ann", "Müller", oak);
    fx.addRider("10", "Bob", "Lee", oak);
    fx.addRider("9", "Cy", "Day", formula);
    TestFixture::assignRing(oak, 1, 1);
    TestFixture::assignRing(formula, 1, 1);
    for (const QString rider : {"010", "10", "9"})
        TestFixture::addEntry(rider, classNumber, 1);
    TestFixture::addPairing(1, "010", "10", "Bob", "Lee");
    TestFixture::addPairing(1, "9", "077", "Guest", "");

    const Request r = request(classNumber);
    const std::optional<Report::Document> doc = build(r);
    QVERIFY(doc && doc->table);
    const Report::Table& t = *doc->table;
    QCOMPARE(t.title, ClassSheets::riderListTitle(r));
    QCOMPARE(t.headings, headings);
    // The index is 0 for the plain class and 1 where Time comes first, so it is looked up.
    const int number = int(headings.indexOf("Rider Number"));
    QStringList numbers;
    for (const QStringList& row : rows)
        numbers << row[number];
    // The expected numbers must match the printed ones in order as well as in content.
    QCOMPARE(numbers, DocumentText::ofElement(*doc, "TxtRiderNumber"));

    QTemporaryDir dir;
    QVERIFY(SpreadsheetWriter::write(t, dir.filePath("class.xlsx")).ok);
    QVERIFY(SpreadsheetWriter::write(t, dir.filePath("class.csv")).ok);
    const SpreadsheetFile::Xlsx x = SpreadsheetFile::readXlsx(dir.filePath("class.xlsx"));
    QVERIFY2(x.error.isEmpty(), qPrintable(x.error));
    QCOMPARE(x.title, ClassSheets::riderListTitle(r));
    QCOMPARE(x.rows.size(), rows.size() + 1);
    QCOMPARE(x.texts()[0], headings);
    for (int i = 0; i < rows.size(); ++i) {
        QStringList line = x.texts()[i + 1];
        // A line read back shorter than the headings, for example when its last cells are empty,
        // is filled with empty strings before the comparison.
        line.resize(headings.size());
        QCOMPARE(line, rows[i]);
        // Rider and partner numbers are text, so "010" keeps its zero.
        QCOMPARE(x.rows[i + 1][number].type, QString("s"));
    }
    QFile csv(dir.filePath("class.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QVector<QStringList> records = SpreadsheetFile::readCsv(csv.readAll());
    QCOMPARE(records.size(), rows.size() + 1);
    QCOMPARE(records[0], headings);
    // The last line of each data row has the team named like a formula. CSV must return it with a
    // leading apostrophe, while the XLSX comparison above expects it without one.
    QCOMPARE(records.back()[headings.indexOf("Team")], QString("'=HYPERLINK(\"x\")"));
}

QTEST_MAIN(TestSpreadsheetClassSheets)
#include "tst_spreadsheet_classsheets.moc"
