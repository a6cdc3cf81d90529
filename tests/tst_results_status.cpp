#include "PageText.h"
#include "PdfText.h"
#include "ResultsFixture.h"

#include "booth/ClassPlacings.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Globals.h"
#include "report/Report.h"
#include "results/OverallStandingsSheet.h"
#include "results/RiderResultsSheet.h"
#include "results/TeamStandingsSheet.h"
#include "standings/ResultsStatus.h"
#include "standings/SheetsMade.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"
#include "web/ResultsPages.h"

#include <QPrinter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Three class and ring pairs at meet 1, one at meet 2, none at meet 3 (its entry's team rides
// in no ring there): rider 1 of Oakwood rides ring 1 at meet 1, rider 2 of Elm ring 2; both
// teams ride ring 2 at meet 2.
void seedEntries() {
    const int oak = TestFixture::addTeam("Oakwood", "B");
    const int elm = TestFixture::addTeam("Elm", "A");
    TestFixture::addRider("1", "Ona", "Oak", oak);
    TestFixture::addRider("2", "Eli", "Elm", elm);
    TestFixture::addRider("3", "Ola", "Oak", oak);
    TestFixture::assignRing(oak, 1, 1);
    TestFixture::assignRing(elm, 2, 1);
    TestFixture::assignRing(oak, 2, 2);
    TestFixture::assignRing(elm, 2, 2);
    TestFixture::addEntry("1", 5, 1); // (meet 1, ring 1, class 5)
    TestFixture::addEntry("2", 5, 1); // (1, 2, 5)
    TestFixture::addEntry("3", 7, 1); // (1, 1, 7)
    TestFixture::addEntry("1", 5, 2); // (2, 2, 5)
    TestFixture::addEntry("2", 5, 2); // the same class and ring
    TestFixture::addEntry("3", 9, 3); // no ring at meet 3
}

// "meet ring class" of every class with entries above.
const QStringList EnteredClasses = {"1 1 5", "1 2 5", "1 1 7", "2 2 5"};

// Runs steps "place|check|save|undo|unplace meet ring class" on the season.
void run(const QStringList& steps) {
    for (const QString& step : steps) {
        const QStringList w = step.split(' ');
        const int meet = w[1].toInt(), ring = w[2].toInt(), classNumber = w[3].toInt();
        if (w[0] == "place") {
            ResultsFixture::place("1", {meet, ring, classNumber}, 1);
            TestFixture::addChange({meet, ring, classNumber}, 1, QVariant(), "1", "save");
        } else if (w[0] == "check") {
            TestFixture::checkClass({meet, ring, classNumber});
        } else if (w[0] == "save" || w[0] == "undo") {
            TestFixture::addChange({meet, ring, classNumber}, 2, QVariant(), "2", w[0]);
        } else if (w[0] == "unplace") {
            TestFixture::exec("DELETE FROM TblPlacing WHERE Week = ? AND Ring = ? AND "
                              "ClassNumber = ?",
                              {meet, ring, classNumber});
        }
    }
}

QStringList each(const QString& verb, const QStringList& classes) {
    QStringList out;
    for (const QString& c : classes)
        out << verb + ' ' + c;
    return out;
}

QStringList allBut(const QString& verb, const QString& left) {
    QStringList classes = EnteredClasses;
    classes.removeAll(left);
    return each(verb, classes);
}

Report::Document built(Report::Sheet& sheet) {
    std::optional<Report::Document> doc = sheet.build();
    if (!doc)
        qWarning("the sheet could not be built: %s", qPrintable(sheet.error()));
    return doc.value_or(Report::Document{});
}

// The same sheet as designed, without the results state: the sheet as it was printed before
// there was a state to show.
template <class S> struct AsDesigned : S {
    using S::S;
    Report::Definition definition() const override { return S::design(); }
};

enum SheetKind { Standings, Results, Overall };

std::unique_ptr<ResultsSheet> sheetOf(int kind, bool designed) {
    switch (kind) {
    case Standings:
        return designed ? std::unique_ptr<ResultsSheet>(new AsDesigned<TeamStandingsSheet>(2))
                        : std::make_unique<TeamStandingsSheet>(2);
    case Results:
        return designed ? std::unique_ptr<ResultsSheet>(new AsDesigned<RiderResultsSheet>)
                        : std::make_unique<RiderResultsSheet>();
    default:
        return designed ? std::unique_ptr<ResultsSheet>(new AsDesigned<OverallStandingsSheet>)
                        : std::make_unique<OverallStandingsSheet>();
    }
}

// The room a line of text takes on the paper.
QRectF inkOf(const Report::TextItem& t) {
    return QRectF(t.x, t.top, t.width, (t.baseline - t.top) * 1.25);
}

// Placings at meet 1 (classes 1 and 2) and meet 2 (classes 5 and 6), all in ring 1, each
// class checked unless named in `unchecked` ("meet class").
void seedPlacings(const QStringList& unchecked) {
    const int oak = TestFixture::addTeam("Oakwood", "B");
    const int elm = TestFixture::addTeam("Elm", "A");
    TestFixture::addRider("10", "Ted", "Ten", oak);
    TestFixture::addRider("20", "Tia", "Twenty", elm);
    const QList<QPair<int, int>> classes = {{1, 1}, {1, 2}, {2, 5}, {2, 6}};
    for (const auto& [meet, classNumber] : classes) {
        ResultsFixture::place("10", {.meet = meet, .ring = 1, .classNumber = classNumber}, 1);
        ResultsFixture::place("20", {.meet = meet, .ring = 1, .classNumber = classNumber}, 2);
        if (!unchecked.contains(QString("%1 %2").arg(meet).arg(classNumber)))
            TestFixture::checkClass({.meet = meet, .ring = 1, .classNumber = classNumber});
    }
}

QList<QStringList> sheetsMadeRows() {
    const Db::Read read =
        Db::read("SELECT Sheet, Week, ChangeNumber, Output FROM TblSheetMade ORDER BY Sheet, Week");
    QList<QStringList> out;
    for (const Db::Row& r : read.rows)
        out << QStringList{r.text("Sheet"), r.value("Week").isNull() ? "-" : r.text("Week"),
                           r.text("ChangeNumber"), r.text("Output")};
    return out;
}

QStringList outOfDateTexts() {
    const SheetsMade::List late = SheetsMade::outOfDate();
    if (!late.ok())
        return {"unread: " + late.result.message()};
    QStringList out;
    for (const SheetsMade::OutOfDate& s : late.sheets)
        out << s.text();
    return out;
}

// Oakwood rides ring 1 at meets 1 and 2; its riders 12 and 7 are entered in the Cloverleaf
// Race (15) at both meets, and 12 in class 3 at meet 2, which nobody rode.
void seedBooth() {
    const int oak = TestFixture::addTeam("Oakwood", "B");
    TestFixture::addRider("12", "Ann", "Lee", oak);
    TestFixture::addRider("7", "Bo", "Hart", oak);
    for (int meet : {1, 2}) {
        TestFixture::assignRing(oak, 1, meet);
        TestFixture::addEntry("12", 15, meet);
        TestFixture::addEntry("7", 15, meet);
    }
    TestFixture::addEntry("12", 3, 2);
}

// Runs "save|check|close|undo|redo meet ring class [riders]" through the booth's own writes;
// empty when every step went through, otherwise the step that did not.
QString atTheBooth(const QStringList& steps) {
    for (const QString& step : steps) {
        const QStringList w = step.split(' ');
        const ClassInRing key{w[1].toInt(), w[2].toInt(), w[3].toInt()};
        ClassPlacings::Picks picks{};
        for (int i = 4; i < w.size(); ++i)
            picks[i - 4] = w[i];
        bool done = false;
        if (w[0] == "save") {
            done = ClassPlacings::save(key, picks).ok;
        } else if (w[0] == "check") {
            done = ClassPlacings::checkCard(key, picks).done == ClassPlacings::CheckDone::Checked;
        } else if (w[0] == "close") {
            done = ClassPlacings::closeNotHeld(key).done == ClassPlacings::NotHeldDone::Closed;
        } else if (w[0] == "undo" || w[0] == "redo") {
            const bool redo = w[0] == "redo";
            const ClassPlacings::UndoPlan plan =
                redo ? ClassPlacings::planRedo(key) : ClassPlacings::planUndo(key);
            done = plan.ok() && plan.any &&
                   (redo ? ClassPlacings::redo(key, plan.lastNumber)
                         : ClassPlacings::undo(key, plan.lastNumber))
                           .done == ClassPlacings::UndoDone::PutBack;
        }
        if (!done)
            return step;
    }
    return {};
}

// The list as the screen shows it, without the times the sheets were made.
QStringList outOfDateUntimed() {
    static const QRegularExpression made(
        ", (printed|saved) (\\d{4}-\\d\\d-\\d\\d )?\\d\\d:\\d\\d:");
    QStringList out;
    for (const QString& text : outOfDateTexts())
        out << QString(text).replace(made, ":");
    return out;
}

// The local time the list gives the sheet's making.
QString madeAtOf(SheetsMade::Sheet sheet, int meet = 0) {
    for (const SheetsMade::OutOfDate& s : SheetsMade::outOfDate().sheets)
        if (s.sheet == sheet && s.meet == meet)
            return s.madeAt.toLocalTime().toString("HH:mm");
    return "(not listed)";
}

// A layout without its page footer's lines: the sheet as designed above it.
QStringList aboveTheFooter(const QStringList& layout) {
    QStringList out;
    for (const QString& line : layout)
        if (!line.startsWith("band PageFooter ") && !line.startsWith("text PageFooter.") &&
            !line.startsWith("line PageFooter."))
            out << line;
    return out;
}

// A season as a show secretary has it after the first meet: meet 1 placed and checked in
// ring 1, where both teams ride (classes 3, 5, 7, 9, 12, 14); ring 2 of meet 1 without
// entries; meet 2 entered (class 5 in ring 1, class 7 in ring 2) and not yet ridden.
void seedFirstMeet() {
    const int oak = TestFixture::addTeam("Oakwood", "B");
    const int elm = TestFixture::addTeam("Elm", "A");
    TestFixture::addRider("101", "Ona", "Oak", oak);
    TestFixture::addRider("102", "Ben", "Oak", oak);
    TestFixture::addRider("201", "Cy", "Elm", elm);
    TestFixture::assignRing(oak, 1, 1);
    TestFixture::assignRing(elm, 1, 1);
    TestFixture::assignRing(oak, 1, 2);
    TestFixture::assignRing(elm, 2, 2);
    const QList<QPair<QString, int>> entries = {{"101", 3}, {"101", 5},  {"201", 5},  {"101", 7},
                                                {"201", 9}, {"201", 12}, {"102", 12}, {"102", 14}};
    for (const auto& [rider, classNumber] : entries) {
        TestFixture::addEntry(rider, classNumber, 1);
        // Placed in the order entered: the first rider of a class first.
        const int place = int(TestFixture::value("SELECT count(*) FROM TblPlacing WHERE Week = 1 "
                                                 "AND ClassNumber = ?",
                                                 {classNumber})
                                  .toInt()) +
                          1;
        ResultsFixture::place(rider, {.meet = 1, .ring = 1, .classNumber = classNumber}, place);
        TestFixture::addChange({.meet = 1, .ring = 1, .classNumber = classNumber}, place,
                               QVariant(), rider, "save");
    }
    for (int classNumber : {3, 5, 7, 9, 12, 14})
        TestFixture::checkClass({.meet = 1, .ring = 1, .classNumber = classNumber});
    TestFixture::addEntry("101", 5, 2);
    TestFixture::addEntry("201", 7, 2);
}

// Dec 19, 2026, 17:25 on this computer's clock.
QDateTime showTime() {
    return QDateTime(QDate(2026, 12, 19), QTime(17, 25, 40));
}

// The note a sheet prints and its font, on every page alike (or "(differs by page)").
struct SheetNote {
    QString text;
    Report::Font font;
    QString made;
};
SheetNote noteOf(const Report::Document& doc) {
    SheetNote out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        QStringList lines;
        for (const Report::TextItem& t : doc.pages[p].texts)
            if (t.element == ResultsSheet::NoteElement) {
                lines << t.text;
                out.font = t.font;
            }
        const Report::TextItem* made = doc.pages[p].findElement(ResultsSheet::MadeElement);
        const QString madeText = made ? made->text : QString("(not made)");
        if (p > 0 && (lines.join(' ') != out.text || madeText != out.made))
            return {"(differs by page)", {}, {}};
        out.text = lines.join(' ');
        out.made = madeText;
    }
    return out;
}

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

int lastChange() {
    return SheetsMade::trailPosition().changeNumber;
}

} // namespace

class TestResultsStatus : public QObject {
    Q_OBJECT
private slots:
    void classesToCheck_data();
    void classesToCheck();
    void anUnreadStateIsToldAsAFailure();
    void noteNamesWhatIsLeft_data();
    void noteNamesWhatIsLeft();
    void provisionalSheetDiffersOnlyByItsNote_data();
    void provisionalSheetDiffersOnlyByItsNote();
    void provisionalNoteInThePdf();
    void sheetsOutOfDateUntilMadeAgain();
    void sheetCountsAsMadeFromThePlacingsItRead();
    void noteThatCannotBeStoredIsTold();
    void outOfDateText_data();
    void outOfDateText();
    void outOfDateCountsThePlacesThatDiffer_data();
    void outOfDateCountsThePlacesThatDiffer();
    void outOfDateWhenClassesAreCheckedOrClosed_data();
    void outOfDateWhenClassesAreCheckedOrClosed();
    void outOfDateIsReadAsOfOneMoment();
    void firstMeetOfTheSeason_data();
    void firstMeetOfTheSeason();
    void notHeldCountsAsDone();
};

void TestResultsStatus::classesToCheck_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("toCheck"); // meet 1, meet 2, meet 3, season
    QTest::addColumn<QString>("finals");     // the same, y or n

    const QStringList placed = each("place", EnteredClasses);
    const QStringList checked = placed + each("check", EnteredClasses);
    // A meet without placings is not final, nor is the season before every meet is; the
    // season counts the classes of the meets ridden.
    QTest::newRow("nothing placed") << QStringList() << QList<int>{3, 1, 0, 0} << "nnnn";
    QTest::newRow("placed, none checked") << placed << QList<int>{3, 1, 0, 4} << "nnnn";
    QTest::newRow("every class checked") << checked << QList<int>{0, 0, 0, 0} << "yynn";
    QTest::newRow("every meet checked")
        << checked + QStringList{"place 3 2 5", "check 3 2 5"} << QList<int>{0, 0, 0, 0} << "yyyy";
    QTest::newRow("saved again after its check")
        << checked + QStringList{"save 1 1 5"} << QList<int>{1, 0, 0, 1} << "nynn";
    QTest::newRow("undone after its check")
        << checked + QStringList{"undo 2 2 5"} << QList<int>{0, 1, 0, 1} << "ynnn";
    QTest::newRow("checked again after a save")
        << checked + QStringList{"save 1 1 5", "check 1 1 5"} << QList<int>{0, 0, 0, 0} << "yynn";
    // Each key alone: a later check of the same class and meet in another ring, of the same
    // ring and meet in another class, of the same ring and class at another meet.
    QTest::newRow("a check in another ring")
        << placed + allBut("check", "1 1 5") + QStringList{"place 1 3 5", "check 1 3 5"}
        << QList<int>{1, 0, 0, 1} << "nynn";
    QTest::newRow("a check of another class")
        << placed + allBut("check", "1 1 7") + QStringList{"place 1 1 8", "check 1 1 8"}
        << QList<int>{1, 0, 0, 1} << "nynn";
    QTest::newRow("a check at another meet")
        << placed + allBut("check", "2 2 5") + QStringList{"place 3 2 5", "check 3 2 5"}
        << QList<int>{0, 1, 0, 1} << "ynyn";
    QTest::newRow("checked, then its placings gone")
        << checked + QStringList{"unplace 1 2 5"} << QList<int>{1, 0, 0, 1} << "nynn";
    // Placings stand on the sheets even where no entry is left: they need their check too.
    QTest::newRow("placings without entries")
        << checked + QStringList{"place 2 3 12"} << QList<int>{0, 1, 0, 1} << "ynnn";
}

// Counted on the real file: the class and ring pairs with entries or placings that are not
// checked, per meet and over the season.
void TestResultsStatus::classesToCheck() {
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, toCheck);
    QFETCH(QString, finals);
    ResultsFixture fx;
    seedEntries();
    run(steps);
    QList<int> counts;
    QString final;
    for (int meet = 1; meet <= 3; ++meet) {
        const ResultsStatus::Status s = ResultsStatus::ofMeet(meet);
        QVERIFY2(s.ok(), qPrintable(s.result.message()));
        counts << s.classesToCheck;
        final += s.final ? 'y' : 'n';
    }
    const ResultsStatus::Status season = ResultsStatus::ofSeason();
    QVERIFY2(season.ok(), qPrintable(season.result.message()));
    counts << season.classesToCheck;
    final += season.final ? 'y' : 'n';
    QCOMPARE(counts, toCheck);
    QCOMPARE(final, finals);
}

void TestResultsStatus::noteNamesWhatIsLeft_data() {
    QTest::addColumn<QStringList>("meets"); // per meet: "ridden|unchecked ring.class ...|not held"
    QTest::addColumn<QString>("season");
    QTest::addColumn<QString>("meetOne");
    QTest::addColumn<QString>("ringOne");
    QTest::newRow("nothing ridden") << QStringList({"n||", "n||", "n||"}) << ""
                                    << ""
                                    << "";
    QTest::newRow("meets 1 and 3 final")
        << QStringList({"y||", "n||", "y||"}) << "Provisional: after meets 1 and 3 of 3"
        << "Final"
        << "Final";
    QTest::newRow("every meet final") << QStringList({"y||", "y||", "y||"}) << "Final"
                                      << "Final"
                                      << "Final";
    QTest::newRow("one left in another ring")
        << QStringList({"y|2.7|", "n||", "n||"})
        << "Provisional: class 7 in ring 2 at meet 1 not yet checked"
        << "Provisional: class 7 in ring 2 not yet checked"
        << "Final";
    QTest::newRow("four left, one not held")
        << QStringList({"y|1.3 2.7 1.12 1.14|2.9", "n||", "n||"})
        << "Provisional: class 3 in ring 1 at meet 1, class 7 in ring 2 at meet 1, class 12 in "
           "ring 1 at meet 1 and 1 more not yet checked; class 9 in ring 2 at meet 1 not held"
        << "Provisional: class 3 in ring 1, class 7 in ring 2, class 12 in ring 1 and 1 more not "
           "yet checked; class 9 in ring 2 not held"
        << "Provisional: class 3, class 12 and class 14 not yet checked";
    QTest::newRow("final with a class not held")
        << QStringList({"y||1.16", "y||", "y||"}) << "Final (class 16 in ring 1 at meet 1 not held)"
        << "Final (class 16 in ring 1 not held)"
        << "Final (class 16 not held)";
}

// The notes, read from the states of the classes: up to three named, the rest counted, the
// classes not held after them.
void TestResultsStatus::noteNamesWhatIsLeft() {
    QFETCH(QStringList, meets);
    QFETCH(QString, season);
    QFETCH(QString, meetOne);
    QFETCH(QString, ringOne);
    using PlacingTrail::Stage;
    QVector<ResultsStatus::Status> states;
    ResultsStatus::Classes first;
    for (int m = 0; m < meets.size(); ++m) {
        const QStringList parts = meets[m].split('|');
        ResultsStatus::Classes classes;
        classes.result.ok = true;
        if (parts[0] == "y")
            classes.stages.insert({.meet = m + 1, .ring = 1, .classNumber = 1},
                                  Stage::Checked); // class 1 ridden and checked
        for (const QString& c : parts[1].split(' ', Qt::SkipEmptyParts))
            classes.stages.insert({.meet = m + 1,
                                   .ring = c.section('.', 0, 0).toInt(),
                                   .classNumber = c.section('.', 1).toInt()},
                                  Stage::Entered);
        for (const QString& c : parts[2].split(' ', Qt::SkipEmptyParts))
            classes.stages.insert({.meet = m + 1,
                                   .ring = c.section('.', 0, 0).toInt(),
                                   .classNumber = c.section('.', 1).toInt()},
                                  Stage::NotHeld);
        if (m == 0)
            first = classes;
        states << ResultsStatus::ofMeet(classes);
    }
    QCOMPARE(ResultsStatus::ofSeason(states).note(), season);
    QCOMPARE(states[0].note(), meetOne);
    QCOMPARE(ResultsStatus::ofRing(first, 1).note(), ringOne);
}

void TestResultsStatus::anUnreadStateIsToldAsAFailure() {
    ResultsFixture fx;
    ResultsFixture::breakTable("TblPlacingChange");
    const ResultsStatus::Status s = ResultsStatus::ofMeet(1);
    QVERIFY(!s.ok());
    QVERIFY(!s.final);
    QCOMPARE(s.note(), QString()); // an unread state is told as a failure, not as a note
    QVERIFY(s.result.message().contains("TblPlacingChange"));
    TeamStandingsSheet sheet(1);
    QVERIFY(!sheet.build());
    QVERIFY2(sheet.error().startsWith("The results state could not be read from the database."),
             qPrintable(sheet.error()));
}

void TestResultsStatus::provisionalSheetDiffersOnlyByItsNote_data() {
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QStringList>("unchecked"); // "meet class"
    QTest::addColumn<QString>("note");

    // Meets 1 and 2 are ridden, meet 3 is not: the season sheets stay provisional.
    const QStringList three = {"2 5", "2 6", "1 1"};
    const QString after = "Provisional: after meets 1 and 2 of 3";
    QTest::newRow("team standings, final") << int(Standings) << QStringList() << "Final";
    QTest::newRow("team standings, another meet unchecked")
        << int(Standings) << QStringList{"1 1"} << "Final";
    QTest::newRow("team standings, one class")
        << int(Standings) << QStringList{"2 5"} << "Provisional: class 5 in ring 1 not yet checked";
    QTest::newRow("team standings, two classes")
        << int(Standings) << three
        << "Provisional: class 5 in ring 1 and class 6 in ring 1 not yet checked";
    QTest::newRow("rider results, every meet ridden checked")
        << int(Results) << QStringList() << after;
    QTest::newRow("rider results, one class")
        << int(Results) << QStringList{"1 1"}
        << "Provisional: class 1 in ring 1 at meet 1 not yet checked";
    QTest::newRow("rider results, three classes")
        << int(Results) << three
        << "Provisional: class 1 in ring 1 at meet 1, class 5 in ring 1 at meet 2 and class 6 in "
           "ring 1 at meet 2 not yet checked";
    QTest::newRow("overall standings, every meet ridden checked")
        << int(Overall) << QStringList() << after;
    QTest::newRow("overall standings, one class")
        << int(Overall) << QStringList{"1 1"}
        << "Provisional: class 1 in ring 1 at meet 1 not yet checked";
    QTest::newRow("overall standings, three classes")
        << int(Overall) << three
        << "Provisional: class 1 in ring 1 at meet 1, class 5 in ring 1 at meet 2 and class 6 in "
           "ring 1 at meet 2 not yet checked";
}

// On the laid-out documents: every sheet is the sheet as designed above its page footer, where
// it states its results and when it was made, clear of every other text and rule.
void TestResultsStatus::provisionalSheetDiffersOnlyByItsNote() {
    QFETCH(int, sheet);
    QFETCH(QStringList, unchecked);
    QFETCH(QString, note);
    ResultsFixture fx;
    seedPlacings(unchecked);
    const Report::Document doc = built(*sheetOf(sheet, false));
    const Report::Document designed = built(*sheetOf(sheet, true));
    QVERIFY(doc.pageCount() > 0);
    const QString element = ResultsSheet::NoteElement;
    QCOMPARE(aboveTheFooter(DocumentText::layout(doc)),
             aboveTheFooter(DocumentText::layout(designed)));
    QVERIFY(!DocumentText::all(designed).join(' ').contains("Provisional"));
    QCOMPARE(DocumentText::clipped(doc), QStringList());
    int shown = 0;
    for (const Report::Page& page : doc.pages) {
        QStringList lines;
        for (const Report::TextItem& n : page.texts)
            if (n.element == element)
                lines << n.text;
        QCOMPARE(lines.join(' '), note);
        ++shown;
        QVERIFY(page.findElement(ResultsSheet::MadeElement));
        for (const Report::TextItem& n : page.texts) {
            if (n.section != ResultsSheet::FooterSection)
                continue;
            for (const Report::TextItem& t : page.texts)
                if (&t != &n)
                    QVERIFY2(!inkOf(n).intersects(inkOf(t)),
                             qPrintable(n.text + " runs into " + t.text));
            for (const Report::LineItem& l : page.lines) {
                const QRectF rule = QRectF(l.from, l.to).normalized().adjusted(-8, -8, 8, 8);
                QVERIFY2(!inkOf(n).intersects(rule), qPrintable(n.text + " crosses " + l.element));
            }
        }
    }
    QCOMPARE(shown, doc.pageCount());
}

// The note reaches the paper: the sheet saved from its preview shows it in the PDF.
void TestResultsStatus::provisionalNoteInThePdf() {
    ResultsFixture fx;
    seedPlacings({"2 5"});
    const QString path = fx.path("standings.pdf");
    ReportPreview* preview = TeamStandingsSheet(2).preview();
    QVERIFY(preview);
    QVERIFY(preview->saveAsPdf(path));
    const QString text = PdfText::text(path).simplified();

    QVERIFY2(text.contains("Provisional: class 5 in ring 1 not yet checked"), qPrintable(text));
}

// A sheet made, a placing changed, the sheet listed, made again, gone: each sheet saved or
// printed from its preview, on the real file.
void TestResultsStatus::sheetsOutOfDateUntilMadeAgain() {
    ResultsFixture fx;
    seedPlacings({});
    QTemporaryDir out;
    QString chosen;
    FileChooser::setChooser([&](const FileChooser::Request&) { return chosen; });
    ReportPreview::setPrinterChooser([&](QWidget*, QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.filePath("printed.pdf"));
        return true;
    });
    const int start = lastChange();
    QVERIFY(start > 0);

    chosen = out.filePath("standings.pdf");
    QVERIFY(TeamStandingsSheet(2).preview()->saveAsPdf());
    chosen = out.filePath("overall.csv");
    QVERIFY(OverallStandingsSheet().preview()->saveAsSpreadsheet());
    QVERIFY(RiderResultsSheet().preview()->printReport());
    const QString at = QString::number(start);
    QCOMPARE(sheetsMadeRows(), (QList<QStringList>{{"RptIndividualResults", "-", at, "Print"},
                                                   {"RptOverallStandings", "-", at, "CSV"},
                                                   {"RptTeamStandings", "2", at, "PDF"}}));
    QCOMPARE(outOfDateTexts(), QStringList());

    // A change at meet 1 dates the season sheets, not meet 2's standings; a check changes
    // no placing and dates nothing.
    fx.addChange({.meet = 1, .ring = 1, .classNumber = 1}, 3, QVariant(), "10");
    fx.checkClass({.meet = 2, .ring = 1, .classNumber = 5});
    using SheetsMade::Sheet;
    QCOMPARE(sorted(outOfDateTexts()),
             QStringList({"Individual Results, printed " + madeAtOf(Sheet::RiderResults) +
                              ": 1 placing changed since",
                          "Overall Standings, saved " + madeAtOf(Sheet::OverallStandings) +
                              ": 1 placing changed since"}));

    fx.addChange({.meet = 2, .ring = 1, .classNumber = 5}, 1, "10", "20");
    fx.addChange({.meet = 2, .ring = 1, .classNumber = 5}, 2, "20", "10");
    fx.addChange({.meet = 2, .ring = 1, .classNumber = 6}, 3, QVariant(), "20", "undo");
    QStringList late = outOfDateTexts();
    QCOMPARE(late.size(), 3);
    QCOMPARE(late.filter("Team Standings"),
             QStringList("Team Standings, Meet 2, saved " + madeAtOf(Sheet::TeamStandings, 2) +
                         ": 3 placings changed since"));
    QCOMPARE(late.filter("Overall Standings"),
             QStringList("Overall Standings, saved " + madeAtOf(Sheet::OverallStandings) +
                         ": 4 placings changed since"));
    // Oldest making first.
    QVERIFY(late[0].startsWith("Team Standings"));

    // Made again, each drops off; the table keeps one making per sheet and meet.
    chosen = out.filePath("standings again.xlsx");
    QVERIFY(TeamStandingsSheet(2).preview()->saveAsSpreadsheet());
    late = outOfDateTexts();
    QCOMPARE(late.size(), 2);
    QVERIFY(late.filter("Team Standings").isEmpty());
    QVERIFY(RiderResultsSheet().preview()->printReport());
    chosen = out.filePath("overall.pdf");
    QVERIFY(OverallStandingsSheet().preview()->saveAsPdf());
    QCOMPARE(outOfDateTexts(), QStringList());
    const QString now = QString::number(lastChange());
    QCOMPARE(sheetsMadeRows(), (QList<QStringList>{{"RptIndividualResults", "-", now, "Print"},
                                                   {"RptOverallStandings", "-", now, "PDF"},
                                                   {"RptTeamStandings", "2", now, "XLSX"}}));

    // The standings of another meet are a sheet of their own.
    chosen = out.filePath("meet 1.pdf");
    QVERIFY(TeamStandingsSheet(1).preview()->saveAsPdf());
    fx.addChange({.meet = 1, .ring = 1, .classNumber = 2}, 4, QVariant(), "20");
    late = outOfDateTexts();
    QCOMPARE(late.size(), 3);
    QCOMPARE(late.filter("Team Standings, Meet 1, saved ").size(), 1);
    QVERIFY(late.filter("Meet 2").isEmpty());
}

// The preview prints what was read when it opened: a change made while it is open dates the
// sheet it then prints.
void TestResultsStatus::sheetCountsAsMadeFromThePlacingsItRead() {
    ResultsFixture fx;
    seedPlacings({});
    const QString path = fx.path("overall.pdf");
    FileChooser::setChooser([&](const FileChooser::Request&) { return path; });
    ReportPreview* preview = OverallStandingsSheet().preview();
    const int read = lastChange();
    fx.addChange({.meet = 2, .ring = 1, .classNumber = 5}, 1, "10", "20");
    QVERIFY(preview->saveAsPdf());
    QCOMPARE(sheetsMadeRows(),
             QList<QStringList>({{"RptOverallStandings", "-", QString::number(read), "PDF"}}));
    QCOMPARE(outOfDateTexts(), QStringList("Overall Standings, saved " +
                                           madeAtOf(SheetsMade::Sheet::OverallStandings) +
                                           ": 1 placing changed since"));
    // A cancelled save makes nothing.
    FileChooser::setChooser([](const FileChooser::Request&) { return QString(); });
    QVERIFY(!OverallStandingsSheet().preview()->saveAsPdf());
    QCOMPARE(sheetsMadeRows().size(), 1);
    QCOMPARE(outOfDateTexts().size(), 1);
}

// The sheet has left the program either way; a note that cannot be stored is told, and the
// earlier note stays as it was.
void TestResultsStatus::noteThatCannotBeStoredIsTold() {
    ResultsFixture fx;
    seedPlacings({});
    const QString path = fx.path("standings.pdf");
    FileChooser::setChooser([&](const FileChooser::Request&) { return path; });
    QVERIFY(TeamStandingsSheet(2).preview()->saveAsPdf());
    const QList<QStringList> before = sheetsMadeRows();
    fx.addChange({.meet = 2, .ring = 1, .classNumber = 5}, 1, "10", "20");
    fx.refuse("INSERT", "TblSheetMade");
    QVERIFY(TeamStandingsSheet(2).preview()->saveAsPdf());
    const QList<Messages::Record> boxes = Messages::takeRecords();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, Messages::AppTitle);
    QCOMPARE(boxes[0].icon, Messages::Icon::Exclamation);
    QVERIFY2(boxes[0].text.startsWith("The sheet left the program, but it could not be noted in "
                                      "the database, so the list of sheets out of date will not "
                                      "show it.\n") &&
                 boxes[0].text.contains("disk full"),
             qPrintable(boxes[0].text));
    QCOMPARE(sheetsMadeRows(), before);
    QCOMPARE(outOfDateTexts().size(), 1);
}

void TestResultsStatus::outOfDateText_data() {
    QTest::addColumn<int>("sheet");
    QTest::addColumn<int>("meet");
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("classes");
    QTest::addColumn<QDateTime>("madeAt"); // local
    QTest::addColumn<QString>("text");

    const QDateTime morning(QDate(2026, 6, 13), QTime(10, 42, 30));
    QTest::newRow("printed today")
        << int(SheetsMade::Sheet::TeamStandings) << 2 << int(Report::Output::Print) << 3 << 0
        << morning << "Team Standings, Meet 2, printed 10:42: 3 placings changed since";
    QTest::newRow("saved, one change")
        << int(SheetsMade::Sheet::OverallStandings) << 0 << int(Report::Output::Csv) << 1 << 0
        << morning << "Overall Standings, saved 10:42: 1 placing changed since";
    QTest::newRow("another day")
        << int(SheetsMade::Sheet::RiderResults) << 0 << int(Report::Output::Pdf) << 2 << 0
        << morning.addDays(-1)
        << "Individual Results, saved 2026-06-12 10:42: 2 placings changed since";
    QTest::newRow("one class")
        << int(SheetsMade::Sheet::TeamStandings) << 1 << int(Report::Output::Print) << 0 << 1
        << morning
        << "Team Standings, Meet 1, printed 10:42: 1 class checked, closed or reopened since";
    QTest::newRow("classes")
        << int(SheetsMade::Sheet::OverallStandings) << 0 << int(Report::Output::Pdf) << 0 << 2
        << morning << "Overall Standings, saved 10:42: 2 classes checked, closed or reopened since";
    QTest::newRow("placings and a class")
        << int(SheetsMade::Sheet::TeamStandings) << 2 << int(Report::Output::Print) << 3 << 1
        << morning
        << "Team Standings, Meet 2, printed 10:42: 3 placings changed and 1 class checked, "
           "closed or reopened since";
    QTest::newRow("a placing and classes")
        << int(SheetsMade::Sheet::RiderResults) << 0 << int(Report::Output::Xlsx) << 1 << 3
        << morning
        << "Individual Results, saved 10:42: 1 placing changed and 3 classes checked, closed "
           "or reopened since";
}

void TestResultsStatus::outOfDateText() {
    QFETCH(int, sheet);
    QFETCH(int, meet);
    QFETCH(int, how);
    QFETCH(int, changes);
    QFETCH(int, classes);
    QFETCH(QDateTime, madeAt);
    QFETCH(QString, text);
    SheetsMade::OutOfDate late;
    late.sheet = SheetsMade::Sheet(sheet);
    late.meet = meet;
    late.how = Report::Output(how);
    late.changes = changes;
    late.classes = classes;
    late.madeAt = madeAt.toUTC();
    QCOMPARE(late.text(QDateTime(QDate(2026, 6, 13), QTime(18, 0))), text);
}

void TestResultsStatus::outOfDateCountsThePlacesThatDiffer_data() {
    QTest::addColumn<QStringList>("changes"); // "meet ring class place before after action"
    QTest::addColumn<int>("standings");       // counted on meet 2's Team Standings
    QTest::addColumn<int>("overall");         // counted on the Overall Standings
    // Classes checked or closed otherwise than printed, counted on both sheets.
    QTest::addColumn<int>("classes");
    // Printed: 10 first and 20 second in classes 1 and 2 at meet 1 and 5 and 6 at meet 2, all
    // checked. A class whose places come back as printed is no longer checked all the same:
    // the sheets' "Final" no longer holds.
    QTest::newRow("a place changed and changed back")
        << QStringList{"2 1 5 1 10 20 save", "2 1 5 1 20 10 save"} << 0 << 0 << 1;
    QTest::newRow("changed back by an undo")
        << QStringList{"2 1 5 1 10 20 save", "2 1 5 1 20 10 undo"} << 0 << 0 << 1;
    QTest::newRow("one place saved twice")
        << QStringList{"2 1 5 3 - 10 save", "2 1 5 3 10 20 save"} << 1 << 1 << 0;
    QTest::newRow("two places swapped")
        << QStringList{"2 1 5 1 10 20 save", "2 1 5 2 20 10 save"} << 2 << 2 << 0;
    QTest::newRow("a changed place checked")
        << QStringList{"2 1 5 1 10 20 save", "2 1 5 1 20 20 check"} << 1 << 1 << 0;
    // The same place of another ring, class or meet is a place of its own.
    QTest::newRow("the place in another ring")
        << QStringList{"2 1 5 1 10 20 save", "2 2 5 1 20 10 save"} << 2 << 2 << 0;
    QTest::newRow("the place in another class")
        << QStringList{"2 1 5 1 10 20 save", "2 1 6 1 20 10 save"} << 2 << 2 << 0;
    QTest::newRow("the place at another meet")
        << QStringList{"1 1 1 1 10 20 save", "2 1 1 1 20 10 save"} << 1 << 2 << 0;
}

// "n placings changed since" counts the places that differ now from the sheet, not the saves.
void TestResultsStatus::outOfDateCountsThePlacesThatDiffer() {
    QFETCH(QStringList, changes);
    QFETCH(int, standings);
    QFETCH(int, overall);
    QFETCH(int, classes);
    ResultsFixture fx;
    seedPlacings({});
    using SheetsMade::Sheet;
    // The standings made first: the list gives the oldest making first.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QVERIFY(SheetsMade::note(Sheet::TeamStandings, 2, lastChange(), Report::Output::Print,
                             now.addSecs(-2))
                .ok);
    QVERIFY(SheetsMade::note(Sheet::OverallStandings, 0, lastChange(), Report::Output::Pdf,
                             now.addSecs(-1))
                .ok);
    for (const QString& change : changes) {
        const QStringList w = change.split(' ');
        auto rider = [](const QString& r) { return r == "-" ? QVariant() : QVariant(r); };
        fx.addChange({.meet = w[0].toInt(), .ring = w[1].toInt(), .classNumber = w[2].toInt()},
                     w[3].toInt(), rider(w[4]), rider(w[5]), w[6]);
    }
    auto counted = [&](int n) {
        QStringList since;
        if (n > 0)
            since << QString("%1 %2 changed").arg(n).arg(n == 1 ? "placing" : "placings");
        if (classes > 0)
            since << QString("%1 %2 checked, closed or reopened")
                         .arg(classes)
                         .arg(classes == 1 ? "class" : "classes");
        return ": " + since.join(" and ") + " since";
    };
    QStringList expected;
    if (standings > 0 || classes > 0)
        expected << "Team Standings, Meet 2, printed " + madeAtOf(Sheet::TeamStandings, 2) +
                        counted(standings);
    if (overall > 0 || classes > 0)
        expected << "Overall Standings, saved " + madeAtOf(Sheet::OverallStandings) +
                        counted(overall);
    QCOMPARE(outOfDateTexts(), expected);
}

void TestResultsStatus::outOfDateWhenClassesAreCheckedOrClosed_data() {
    QTest::addColumn<QStringList>("before"); // at the booth before the sheets are printed
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("listed"); // oldest first: meet 1's, meet 2's, the overall

    const QString standings1 = "Team Standings, Meet 1: ";
    const QString standings2 = "Team Standings, Meet 2: ";
    const QString overall = "Overall Standings: ";
    const QString oneClass = "1 class checked, closed or reopened since";
    const QStringList placed = {"save 2 1 15 12 7"};
    const QStringList checked = {"save 2 1 15 12 7", "check 2 1 15 12 7"};
    QTest::newRow("checked after the print")
        << placed << QStringList{"check 2 1 15 12 7"}
        << QStringList{standings2 + oneClass, overall + oneClass};
    QTest::newRow("closed as not held after the print")
        << placed << QStringList{"close 2 1 3"}
        << QStringList{standings2 + oneClass, overall + oneClass};
    QTest::newRow("a closing undone after the print")
        << QStringList{"close 2 1 3"} << QStringList{"undo 2 1 3"}
        << QStringList{standings2 + oneClass, overall + oneClass};
    QTest::newRow("a closing redone after the print")
        << QStringList{"close 2 1 3", "undo 2 1 3"} << QStringList{"redo 2 1 3"}
        << QStringList{standings2 + oneClass, overall + oneClass};
    QTest::newRow("checked at another meet")
        << QStringList{"save 1 1 15 12"} << QStringList{"check 1 1 15 12"}
        << QStringList{standings1 + oneClass, overall + oneClass};
    QTest::newRow("checked before the print") << checked << QStringList() << QStringList();
    QTest::newRow("checked again") << checked << QStringList{"check 2 1 15 12 7"} << QStringList();
    QTest::newRow("places and a check together")
        << placed << QStringList{"save 2 1 15 7 12", "check 2 1 15 7 12"}
        << QStringList{standings2 + "2 placings changed and " + oneClass,
                       overall + "2 placings changed and " + oneClass};
    QTest::newRow("two classes") << placed << QStringList{"check 2 1 15 12 7", "close 2 1 3"}
                                 << QStringList{
                                        standings2 + "2 classes checked, closed or reopened since",
                                        overall + "2 classes checked, closed or reopened since"};
    // A save that changes a place ends the check: with the places back as printed, only the
    // class tells that the sheet's "Final" no longer holds.
    QTest::newRow("a check ended, the places as printed")
        << checked << QStringList{"save 2 1 15 7 12", "save 2 1 15 12 7"}
        << QStringList{standings2 + oneClass, overall + oneClass};
    QTest::newRow("a check ended by places changed")
        << checked << QStringList{"save 2 1 15 7 12"}
        << QStringList{standings2 + "2 placings changed since",
                       overall + "2 placings changed since"};
    QTest::newRow("a closing ended by placings")
        << QStringList{"close 2 1 3"} << QStringList{"save 2 1 3 12"}
        << QStringList{standings2 + "1 placing changed since", overall + "1 placing changed since"};
    QTest::newRow("closed and taken back after the print")
        << placed << QStringList{"close 2 1 3", "undo 2 1 3"} << QStringList();
}

// A sheet whose note would read otherwise now (Final, Provisional, a class not held) is out
// of date even where no place changed: the booth's checks, closings, undos and redos on the
// season file, the standings of each meet and the overall standings printed between.
void TestResultsStatus::outOfDateWhenClassesAreCheckedOrClosed() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, listed);
    ResultsFixture fx;
    seedBooth();
    QCOMPARE(atTheBooth(before), QString());
    using SheetsMade::Sheet;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QVERIFY(SheetsMade::note(Sheet::TeamStandings, 1, lastChange(), Report::Output::Print,
                             now.addSecs(-3))
                .ok);
    QVERIFY(SheetsMade::note(Sheet::TeamStandings, 2, lastChange(), Report::Output::Print,
                             now.addSecs(-2))
                .ok);
    QVERIFY(SheetsMade::note(Sheet::OverallStandings, 0, lastChange(), Report::Output::Print,
                             now.addSecs(-1))
                .ok);
    QCOMPARE(outOfDateUntimed(), QStringList());
    QCOMPARE(atTheBooth(after), QString());
    QCOMPARE(outOfDateUntimed(), listed);
}

// The list's reads (the trail, then the placings) stand in one read transaction: a save from
// another station cannot land between them and set the counts against each other; it waits
// until the list is read.
void TestResultsStatus::outOfDateIsReadAsOfOneMoment() {
    ResultsFixture fx;
    seedPlacings({});
    QVERIFY(SheetsMade::note(SheetsMade::Sheet::TeamStandings, 2, lastChange(), Report::Output::Pdf,
                             Clock::now())
                .ok);
    fx.addChange({.meet = 2, .ring = 1, .classNumber = 5}, 1, "10", "20");
    QString between;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other station");
        other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        other.setDatabaseName(fx.databasePath());
        QVERIFY(other.open());
        const auto save = [&other] {
            QSqlQuery q(other);
            return q.exec("UPDATE TblPlacing SET RiderNumber = '20' WHERE Week = 2 AND "
                          "ClassNumber = 6 AND Place = 1")
                       ? QString("saved")
                       : "held off: " + q.lastError().text();
        };
        SheetsMade::setBetweenReads([&] { between = save(); });
        const QStringList late = outOfDateTexts();
        SheetsMade::setBetweenReads({});
        QCOMPARE(late.size(), 1);
        QVERIFY2(late.first().endsWith(": 1 placing changed since"), qPrintable(late.first()));
        QVERIFY2(between.startsWith("held off: ") && between.contains("locked"),
                 qPrintable(between));
        // Once the list is read the save goes through.
        QCOMPARE(save(), QString("saved"));
        other.close();
    }
    QSqlDatabase::removeDatabase("other station");
}

void TestResultsStatus::firstMeetOfTheSeason_data() {
    QTest::addColumn<QStringList>("savedAgain"); // classes of meet 1 saved after their check
    // The marks of the index, the overall standings, meet 1's standings, its two rings,
    // meet 2's standings and its ring 1.
    QTest::addColumn<QStringList>("pages");
    // The notes of the team standings of meets 1 and 2, the rider results and the overall
    // standings.
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<QString>("classSeven"); // the state of class 7 on meet 1's ring 1

    const QString after = "Provisional: after meet 1 of 3";
    const QString notRidden = "Not yet ridden";
    QTest::newRow("meet 1 checked")
        << QStringList()
        << QStringList({after, after, "Final", "Final", "No entries", notRidden, notRidden})
        << QStringList({"Final", "", after, after}) << "[checked]";
    const QString season = "Provisional: class 7 in ring 1 at meet 1 and class 12 in ring 1 at "
                           "meet 1 not yet checked";
    QTest::newRow("two classes saved again")
        << QStringList({"7", "12"})
        << QStringList({season, season,
                        "Provisional: class 7 in ring 1 and class 12 in ring 1 not yet checked",
                        "Provisional: class 7 and class 12 not yet checked", "No entries",
                        notRidden, notRidden})
        << QStringList({"Provisional: class 7 in ring 1 and class 12 in ring 1 not yet checked", "",
                        season, season})
        << "[not yet checked]";
    const QString five = "Provisional: class 3 in ring 1 at meet 1, class 5 in ring 1 at meet 1, "
                         "class 7 in ring 1 at meet 1 and 2 more not yet checked";
    QTest::newRow("five classes saved again")
        << QStringList({"12", "3", "7", "14", "5"})
        << QStringList({five, five,
                        "Provisional: class 3 in ring 1, class 5 in ring 1, class 7 in ring 1 "
                        "and 2 more not yet checked",
                        "Provisional: class 3, class 5, class 7 and 2 more not yet checked",
                        "No entries", notRidden, notRidden})
        << QStringList({"Provisional: class 3 in ring 1, class 5 in ring 1, class 7 in ring 1 "
                        "and 2 more not yet checked",
                        "", five, five})
        << "[not yet checked]";
}

// The whole state of the season after its first meet, on every page and every sheet: nothing
// final that is not, every note naming what is left, each sheet stamped with when it was made.
void TestResultsStatus::firstMeetOfTheSeason() {
    QFETCH(QStringList, savedAgain);
    QFETCH(QStringList, pages);
    QFETCH(QStringList, sheets);
    QFETCH(QString, classSeven);
    ResultsFixture fx;
    Global::ringCount = 2;
    seedFirstMeet();
    for (const QString& k : savedAgain)
        fx.addChange({.meet = 1, .ring = 1, .classNumber = k.toInt()}, 1, "101", "101", "save");
    Clock::setSource([] { return showTime().toUTC(); });

    ResultsPages::Options options;
    options.district = "7";
    options.rings = 2;
    options.made = showTime();
    const ResultsPages::Rendered site = ResultsPages::render(options);
    QVERIFY2(site.ok(), qPrintable(site.error));
    QStringList marks;
    for (const char* path : {"/index.html", "/overall.html", "/meet-1.html", "/meet-1-ring-1.html",
                             "/meet-1-ring-2.html", "/meet-2.html", "/meet-2-ring-1.html"}) {
        static const QRegularExpression status("<span class=\"status\">([^<]*)</span>");
        marks << PageText::plain(status.match(PageText::html(site.pages, path)).captured(1));
        QVERIFY(PageText::html(site.pages, path).contains("Updated 5:25:40 PM on Saturday"));
    }
    QCOMPARE(marks, pages);
    // Each class on a ring's page says its own state; a class nobody entered says none.
    const QString ring1 = PageText::html(site.pages, "/meet-1-ring-1.html");
    QCOMPARE(PageText::classSection(ring1, 7).value(1), classSeven);
    QCOMPARE(PageText::classSection(ring1, 9).value(1), QString("[checked]"));
    QCOMPARE(PageText::classSection(ring1, 1),
             QStringList({"- Class 1: Western Fitting and Showing - no placings yet"}));
    // Entered at meet 2 and not yet ridden: one line, which the ring's own mark names.
    QCOMPARE(PageText::classSection(PageText::html(site.pages, "/meet-2-ring-1.html"), 5),
             QStringList{"- Class 5: Saddle Seat Pattern - no placings yet"});

    TeamStandingsSheet meet1(1), meet2(2);
    RiderResultsSheet results;
    OverallStandingsSheet overall;
    const QList<ResultsSheet*> all = {&meet1, &meet2, &results, &overall};
    // The name each sheet prints its teams under.
    const QStringList teamElements = {"TxtTeamName", "TxtTeamName", "TxtTeamName", "TxtTeam"};
    QStringList notes;
    for (int i = 0; i < all.size(); ++i) {
        const Report::Document doc = built(*all[i]);
        QVERIFY(doc.pageCount() > 0);
        const SheetNote note = noteOf(doc);
        notes << note.text;
        QCOMPARE(note.made, QString("Made Dec 19, 2026, 17:25"));
        QCOMPARE(DocumentText::clipped(doc), QStringList());
        if (note.text.isEmpty())
            continue;
        // At least as large and as bold as the team names.
        const Report::TextItem* team = doc.pages[0].findElement(teamElements[i]);
        QVERIFY(team);
        QVERIFY2(note.font.points >= team->font.points,
                 qPrintable(QString::number(note.font.points)));
        QVERIFY(note.font.bold);
    }
    QCOMPARE(notes, sheets);
}

// A class nobody rode, closed as not held, is done: its meet can be final, and the notes,
// pages and class states say "not held".
void TestResultsStatus::notHeldCountsAsDone() {
    ResultsFixture fx;
    Global::ringCount = 2;
    seedFirstMeet();
    // Class 16 entered in ring 1 at meet 1, never ridden.
    fx.addEntry("102", 16, 1);
    QCOMPARE(ResultsStatus::ofMeet(1).note(),
             QString("Provisional: class 16 in ring 1 not yet checked"));
    fx.addChange({.meet = 1, .ring = 1, .classNumber = 16}, 0, QVariant(), QVariant(),
                 PlacingTrail::NotHeld);
    const ResultsStatus::Status meet = ResultsStatus::ofMeet(1);
    QVERIFY(meet.final);
    QCOMPARE(meet.note(), QString("Final (class 16 in ring 1 not held)"));
    QCOMPARE(ResultsStatus::ofSeason().note(),
             QString("Provisional: after meet 1 of 3; class 16 in ring 1 at meet 1 not held"));
    TeamStandingsSheet sheet(1);
    QCOMPARE(noteOf(built(sheet)).text, QString("Final (class 16 in ring 1 not held)"));
    ResultsPages::Options options;
    options.rings = 2;
    const ResultsPages::Rendered site = ResultsPages::render(options);
    const QString ring1 = PageText::html(site.pages, "/meet-1-ring-1.html");
    QVERIFY(ring1.contains("<span class=\"status\">Final (class 16 not held)</span>"));
    QCOMPARE(PageText::classSection(ring1, 16),
             QStringList({"- Class 16: Timed Event - not held"}));
    // Placed after all: entered again, so not yet checked.
    ResultsFixture::place("102", {.meet = 1, .ring = 1, .classNumber = 16}, 1);
    fx.addChange({.meet = 1, .ring = 1, .classNumber = 16}, 1, QVariant(), "102", "save");
    QCOMPARE(ResultsStatus::ofMeet(1).note(),
             QString("Provisional: class 16 in ring 1 not yet checked"));
}

QTEST_MAIN(TestResultsStatus)
#include "tst_results_status.moc"
