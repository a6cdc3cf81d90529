/*
 * Writes small tables with SpreadsheetWriter, as CSV bytes in memory or as files in a temporary
 * folder, and reads them back to compare texts, cell types, column widths, permissions and error
 * messages. Most tests share the table from sample(), which mixes numbers kept as text, quotes, a
 * line break, an empty cell and real numbers. Data-driven tests take their rows from the _data
 * method of the same name, and two of those borrow the file names of
 * replacesAnOldFileWhole_data(). Tests that touch the disk make their own folder, so they share no
 * files. One test changes the writer's module folder and puts it back before its checks.
 */
#include "SpreadsheetFile.h"

#include "report/SpreadsheetWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Report::Cell;

namespace {

// Rider numbers are made as text and points as numbers, so "010" and "10" stay two riders while
// 13, 2.5 and -3 keep a numeric type. The comma, the quotes and the line break in the names force
// CSV quoting, and the default Cell() gives an empty field.
Report::Table sample() {
    Report::Table t;
    t.title = "Complete Rider's List";
    t.headings = {"Rider Number", "Name", "Points"};
    t.addRow({Cell::text("010"), Cell::text("Müller, \"Jo\""), Cell::number(13)});
    t.addRow({Cell::text("10"), Cell::text("Lee\nAnn"), Cell::number(2.5)});
    t.addRow({Cell::text("9"), Cell(), Cell::number(-3)});
    return t;
}

// A file that can't be opened gives an empty array, so callers can't tell it from an empty file
// and need a comparison with known content as well.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test: it
// fills the rows for the slot with the same name without that ending.
class TestSpreadsheet : public QObject {
    Q_OBJECT
private slots:
    void csvIsRfc4180WithCrlfAndMark();
    void csvGuardsFormulaLookingText_data();
    void csvGuardsFormulaLookingText();
    void formatFollowsTheName_data();
    void formatFollowsTheName();
    void xlsxReadsBackWithTypesAndOrder();
    void xlsxKeepsFormulaLookingTextAsStrings();
    void replacesAnOldFileWhole_data();
    void replacesAnOldFileWhole();
    void newFileIsReadableLikeAnyNewFile_data();
    void newFileIsReadableLikeAnyNewFile();
    void aFolderThatIsNotThereFailsWithAReason_data();
    void aFolderThatIsNotThereFailsWithAReason();
    void xlsxWithoutItsModuleIsToldAndKeepsTheOldFile();
};

void TestSpreadsheet::csvIsRfc4180WithCrlfAndMark() {
    const QByteArray bytes = SpreadsheetWriter::csv(sample());
    // EF BB BF is the UTF-8 byte order mark. The first name holds a comma and quotes, so the field
    // is quoted and each inner quote doubled. The bare \n in the second name stays as it is inside
    // quotes and doesn't become the \r\n that ends a record. The empty cell leaves two commas side
    // by side.
    const QByteArray expected = "\xEF\xBB\xBF"
                                "Rider Number,Name,Points\r\n"
                                "010,\"Müller, \"\"Jo\"\"\",13\r\n"
                                "10,\"Lee\nAnn\",2.5\r\n"
                                "9,,-3\r\n";
    QCOMPARE(bytes, expected);
    QString error;
    const QVector<QStringList> records = SpreadsheetFile::readCsv(bytes, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Four records are the headings and three riders: the line break inside a quoted name must not
    // split its record in two.
    QCOMPARE(records.size(), 4);
    QCOMPARE(records[1], (QStringList{"010", "Müller, \"Jo\"", "13"}));
    QCOMPARE(records[2], (QStringList{"10", "Lee\nAnn", "2.5"}));
}

// `field` is the exact bytes expected for the first column. The apostrophe stands inside the
// quotes: =HYPERLINK("x") is led by ' and then, because it holds quotes, wrapped and doubled. A
// carriage return forces quotes too, a tab doesn't, and an equals sign further in needs no guard.
void TestSpreadsheet::csvGuardsFormulaLookingText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("equals") << "=HYPERLINK(\"x\")" << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
    QTest::newRow("plus") << "+1" << QByteArray("'+1");
    QTest::newRow("minus") << "-2+3" << QByteArray("'-2+3");
    QTest::newRow("at") << "@SUM(A1)" << QByteArray("'@SUM(A1)");
    QTest::newRow("tab") << "\tx" << QByteArray("'\tx");
    QTest::newRow("carriage return") << "\rx" << QByteArray("\"'\rx\"");
    QTest::newRow("inside is harmless") << "a=b" << QByteArray("a=b");
}

void TestSpreadsheet::csvGuardsFormulaLookingText() {
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    Report::Table t;
    t.headings = {"Team", "Points"};
    t.addRow({Cell::text(text), Cell::number(-4)});
    // A negative number is a number, not a formula: it stays as it is.
    QCOMPARE(SpreadsheetWriter::csv(t), "\xEF\xBB\xBFTeam,Points\r\n" + field + ",-4\r\n");
}

void TestSpreadsheet::formatFollowsTheName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("csv");
    // The last ending decides, whatever its case: LIST.CSV is CSV, but list.csv.xlsx and a name
    // with no ending are not.
    QTest::newRow("csv") << "list.csv" << true;
    QTest::newRow("upper-case CSV") << "LIST.CSV" << true;
    QTest::newRow("xlsx") << "list.xlsx" << false;
    QTest::newRow("no ending") << "list" << false;
    QTest::newRow("csv inside the name") << "list.csv.xlsx" << false;
}

void TestSpreadsheet::formatFollowsTheName() {
    QFETCH(QString, name);
    QFETCH(bool, csv);
    // The format is reduced to "CSV or not", so a false row doesn't say which other format was
    // chosen.
    QCOMPARE(SpreadsheetWriter::formatFor(name) == SpreadsheetWriter::Format::Csv, csv);
}

void TestSpreadsheet::xlsxReadsBackWithTypesAndOrder() {
    QTemporaryDir dir;
    const QString path = dir.filePath("riders.xlsx");
    const Db::Result written = SpreadsheetWriter::write(sample(), path);
    QVERIFY2(written.ok, qPrintable(written.message()));

    const SpreadsheetFile::Xlsx x = SpreadsheetFile::readXlsx(path);
    QVERIFY2(x.error.isEmpty(), qPrintable(x.error));
    QCOMPARE(x.title, QString("Complete Rider's List"));
    // The title has 21 characters, within the 31 that Excel allows for a sheet name, so the two
    // can be equal here. A longer title in sample() could break this line.
    QCOMPARE(x.sheetName, QString("Complete Rider's List"));
    QVERIFY(x.headingFrozen);
    QCOMPARE(x.texts(), (QVector<QStringList>{{"Rider Number", "Name", "Points"},
                                              {"010", "Müller, \"Jo\"", "13"},
                                              {"10", "Lee\nAnn", "2.5"},
                                              {"9", "", "-3"}}));
    for (const SpreadsheetFile::Cell& heading : x.rows[0]) {
        QCOMPARE(heading.type, QString("s"));
        QVERIFY(heading.bold);
    }
    // Row 0 holds the headings, so rider n of sample() is at x.rows[n]. A plain cell here shows
    // that bold belongs to the heading and not to the whole sheet.
    QVERIFY(!x.rows[1][0].bold);
    QCOMPARE(x.rows[1][0].type, QString("s")); // "010" stays text
    QCOMPARE(x.rows[2][0].type, QString("s"));
    QCOMPARE(x.rows[1][2].type, QString("n"));
    QCOMPARE(x.rows[3][2].type, QString("n"));
    // An empty cell passes either without a type or with a type and an empty value.
    QVERIFY(x.rows[3][1].type.isEmpty() || x.rows[3][1].value.isEmpty());
    // Columns are fitted to their texts: the heading "Rider Number" is wider than "Points",
    // and so is the name "Müller, "Jo"" under its short heading "Name".
    QCOMPARE(x.widths.size(), 3);
    // "Rider Number" and the quoted name are both 12 characters long, while the longest text in
    // the third column is "Points" with 6.
    QVERIFY(x.widths[0] >= QString("Rider Number").size());
    QVERIFY(x.widths[0] > x.widths[2]);
    QVERIFY(x.widths[1] >= QString("Müller, \"Jo\"").size());
    QVERIFY(x.widths[1] > x.widths[2]);
}

// Unlike CSV, an XLSX cell carries its own type, so the texts must come back unchanged, with no
// apostrophe in front.
void TestSpreadsheet::xlsxKeepsFormulaLookingTextAsStrings() {
    QTemporaryDir dir;
    const QString path = dir.filePath("teams.xlsx");
    Report::Table t;
    t.title = "Overall Standings Report";
    t.headings = {"Team"};
    for (const QString& s : {"=HYPERLINK(\"x\")", "+1", "-1", "@A1"})
        t.addRow({Cell::text(s)});
    QVERIFY(SpreadsheetWriter::write(t, path).ok);
    const SpreadsheetFile::Xlsx x = SpreadsheetFile::readXlsx(path);
    QVERIFY2(x.error.isEmpty(), qPrintable(x.error));
    QCOMPARE(x.rows.size(), 5);
    // The heading is row 0 of the sheet, so sheet row r belongs to table row r - 1.
    for (int r = 1; r < 5; ++r) {
        QCOMPARE(x.rows[r][0].type, QString("s"));
        QVERIFY(!x.rows[r][0].formula);
        QCOMPARE(x.rows[r][0].value, t.rows[r - 1][0].textValue());
    }
    // A formula is stored in an <f> element, so the raw sheet XML is searched too and the check
    // doesn't rest on the reader's flag alone.
    QVERIFY(!SpreadsheetFile::member(path, "xl/worksheets/sheet1.xml").contains("<f>"));
}

void TestSpreadsheet::replacesAnOldFileWhole_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("xlsx") << "sheet.xlsx";
    QTest::newRow("csv") << "sheet.csv";
}

void TestSpreadsheet::replacesAnOldFileWhole() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    {
        // The inner scope closes the file, so the old content is on disk before the writer
        // replaces it.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The filler is far longer than the CSV of sample(), so writing over the start without
        // cutting the file would leave a run of x behind.
        old.write(QByteArray(200000, 'x'));
    }
    QVERIFY(SpreadsheetWriter::write(sample(), path).ok);
    const QByteArray bytes = readAll(path);
    // An unreadable file would pass this line because readAll() gives nothing, but the comparison
    // after it would then fail.
    QVERIFY(!bytes.contains("xxxxxxxx"));
    if (name.endsWith(".csv"))
        QCOMPARE(bytes, SpreadsheetWriter::csv(sample()));
    else
        QCOMPARE(SpreadsheetFile::readXlsx(path).rows.size(), 4);
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestSpreadsheet::newFileIsReadableLikeAnyNewFile_data() {
    replacesAnOldFileWhole_data();
}

// Sheets go to other people: a new file is as readable as any file made in the folder, and a
// replaced one keeps the permissions it had.
void TestSpreadsheet::newFileIsReadableLikeAnyNewFile() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    // The probe shows which permissions a new file gets from the process's umask in this folder,
    // so no fixed bits have to be assumed.
    QFile probe(dir.filePath("probe.txt"));
    QVERIFY(probe.open(QIODevice::WriteOnly));
    probe.close();
    const QString path = dir.filePath(name);
    QVERIFY(SpreadsheetWriter::write(sample(), path).ok);
    QCOMPARE(QFile::permissions(path), QFile::permissions(probe.fileName()));

    // This is 0640, unlike the usual 0644 of a new file. Qt on Unix also reports the rights of the
    // current user, so the User flags are needed for the set to compare equal.
    const QFileDevice::Permissions kept = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser |
                                          QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(path, kept));
    QVERIFY(SpreadsheetWriter::write(sample(), path).ok);
    QCOMPARE(QFile::permissions(path), kept);
}

void TestSpreadsheet::aFolderThatIsNotThereFailsWithAReason_data() {
    replacesAnOldFileWhole_data();
}

void TestSpreadsheet::aFolderThatIsNotThereFailsWithAReason() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/" + name);
    const Db::Result written = SpreadsheetWriter::write(sample(), path);
    QVERIFY(!written.ok);
    QVERIFY(!written.message().isEmpty());
    QVERIFY(!QFile::exists(path));
    // Folders and hidden files count as well, so the writer may neither create "missing" nor leave
    // a temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// The XLSX writer is a module loaded from beside the program: when it is not there the save is
// refused with its name, the old file stays as it was and nothing is left beside it.
void TestSpreadsheet::xlsxWithoutItsModuleIsToldAndKeepsTheOldFile() {
    QTemporaryDir dir;
    QTemporaryDir noModule;
    const QString path = dir.filePath("sheet.xlsx");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old sheet");
    }
    // The lambda refers to the local noModule, so it must not stay set once this method returns.
    SpreadsheetWriter::setModuleFolder([&] { return noModule.path(); });
    const Db::Result written = SpreadsheetWriter::write(sample(), path);
    // Reset before the first check, because a failing QVERIFY returns at once and would leave the
    // empty folder set.
    SpreadsheetWriter::setModuleFolder({});
    QVERIFY(!written.ok);
    const QString error = written.message();
    const QString expected = QString("The spreadsheet writer %1 could not be loaded.\n")
                                 .arg(QDir::toNativeSeparators(
                                     QDir(noModule.path()).filePath("hoofline-spreadsheet.so")));
    // The first line of the message is fixed and names the full path of the module; what follows
    // it is not compared.
    QVERIFY2(error.startsWith(expected), qPrintable(error));
    QCOMPARE(readAll(path), QByteArray("the old sheet"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sheet.xlsx"});
    // Beside the program it is found, and the same call writes the sheet.
    QVERIFY(SpreadsheetWriter::write(sample(), path).ok);
    QCOMPARE(SpreadsheetFile::readXlsx(path).rows.size(), 4);
}

// This main makes a QCoreApplication, so the tests need no display. The moc file is included after
// it because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
