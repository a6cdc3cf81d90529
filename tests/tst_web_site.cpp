#include "PageText.h"
#include "ResultsFixture.h"
#include "Ui.h"

#include "CompositionRoot.h"
#include "data/Globals.h"
#include "data/SettingsStore.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"
#include "web/ResultsPages.h"
#include "web/ResultsSite.h"
#include "web/ShowDayWindow.h"
#include "web/SiteFolder.h"
#include "web/WebSettings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

// "Save Results Site...": the pages written whole into a folder, or not at all.
class TestWebSite : public QObject {
    Q_OBJECT
private slots:
    void everyPageBecomesAFileOfTheFolder();
    void aFailedWriteLeavesNoHalfFolder_data();
    void aFailedWriteLeavesNoHalfFolder();
    void aFileWhereTheFolderMustBeIsLeftAlone();
    void aSiteThatCannotBeRenamedIntoPlaceKeepsTheOld_data();
    void aSiteThatCannotBeRenamedIntoPlaceKeepsTheOld();
    void savedFromTheShowDayWindow();
    void riderNamesAreTheDistrictsChoice();
    void turningRiderNamesOnAsksFirst_data();
    void turningRiderNamesOnAsksFirst();
};

namespace {

// Every entry of a folder and below, "name" or "name/inner", with the bytes of each file.
QMap<QString, QByteArray> tree(const QString& folder) {
    QMap<QString, QByteArray> out;
    const QDir dir(folder);
    for (const QFileInfo& e :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (e.isDir()) {
            out.insert(e.fileName() + "/", {});
            const auto inner = tree(e.filePath());
            for (auto it = inner.begin(); it != inner.end(); ++it)
                out.insert(e.fileName() + "/" + it.key(), it.value());
        } else {
            QFile f(e.filePath());
            if (f.open(QIODevice::ReadOnly))
                out.insert(e.fileName(), f.readAll());
        }
    }
    return out;
}

WebPages::PageSetPtr seasonPages(ResultsFixture& fx) {
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("101", "Ona", "Oak", oak);
    fx.place("101", {.meet = 1, .ring = 1, .classNumber = 5}, 1);
    ResultsPages::Options o;
    o.district = "7";
    o.rings = 1;
    o.made = QDateTime::currentDateTime();
    return ResultsPages::render(o).pages;
}

WebPages::PageSet pagesWith(const QMap<QString, QByteArray>& bodies) {
    WebPages::PageSet set;
    for (auto it = bodies.begin(); it != bodies.end(); ++it)
        set.pages.insert(it.key(), {it.value(), ResultsPages::etagOf(it.value())});
    return set;
}

} // namespace

void TestWebSite::everyPageBecomesAFileOfTheFolder() {
    ResultsFixture fx;
    const WebPages::PageSetPtr pages = seasonPages(fx);
    QVERIFY(pages);
    QTemporaryDir parent;
    const QString target = QDir(parent.path()).filePath("District7-Results");
    QCOMPARE(SiteFolder::write(*pages, target), QString());
    QMap<QString, QByteArray> expected{{"District7-Results/", {}}};
    for (auto it = pages->pages.constBegin(); it != pages->pages.constEnd(); ++it)
        expected.insert("District7-Results" + it.key(), it->body);
    // Nothing else is left beside it: the temporary folder became the site.
    QCOMPARE(tree(parent.path()), expected);
    QVERIFY(expected.contains("District7-Results/index.html"));
    QVERIFY(QFile::permissions(target) & QFileDevice::ReadOther);
}

void TestWebSite::aFailedWriteLeavesNoHalfFolder_data() {
    QTest::addColumn<bool>("siteBefore");
    QTest::newRow("new site") << false;
    QTest::newRow("site replaced") << true;
}

void TestWebSite::aFailedWriteLeavesNoHalfFolder() {
    QFETCH(bool, siteBefore);
    QTemporaryDir parent;
    const QString target = QDir(parent.path()).filePath("District7-Results");
    if (siteBefore)
        QCOMPARE(SiteFolder::write(pagesWith({{"/index.html", "old"}}), target), QString());
    const QMap<QString, QByteArray> before = tree(parent.path());
    // Written in name order, the page of a name no file system takes fails after the others.
    const QString tooLong = "/" + QString(300, 'z') + ".html";
    const QString error = SiteFolder::write(
        pagesWith({{"/index.html", "new"}, {"/a.html", "new"}, {tooLong, "new"}}), target);
    QVERIFY2(error.contains("zzzz"), qPrintable(error));
    QCOMPARE(tree(parent.path()), before);
}

void TestWebSite::aFileWhereTheFolderMustBeIsLeftAlone() {
    QTemporaryDir parent;
    const QString target = QDir(parent.path()).filePath("District7-Results");
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("mine") == 4);
    file.close();
    QCOMPARE(SiteFolder::write(pagesWith({{"/index.html", "new"}}), target),
             QString("A file stands where the folder %1 must be.")
                 .arg(QDir::toNativeSeparators(target)));
    QCOMPARE(tree(parent.path()), (QMap<QString, QByteArray>{{"District7-Results", "mine"}}));
    // A page path that is no plain file name is refused before anything is written.
    QTemporaryDir other;
    const QString elsewhere = QDir(other.path()).filePath("Site");
    QVERIFY(!SiteFolder::write(pagesWith({{"/../escape.html", "x"}}), elsewhere).isEmpty());
    QVERIFY(tree(other.path()).isEmpty());
    QVERIFY(!QFile::exists(QDir(other.path()).filePath("../escape.html")));
}

void TestWebSite::aSiteThatCannotBeRenamedIntoPlaceKeepsTheOld_data() {
    QTest::addColumn<bool>("siteBefore");
    QTest::addColumn<bool>("putBackFails");
    QTest::newRow("new site") << false << false;
    QTest::newRow("site replaced") << true << false;
    QTest::newRow("site replaced, not put back") << true << true;
}

// The new site is whole, but renaming it into place fails (another program holds the folder):
// the old site stays whole and is told where, the new one goes, nothing half is left.
void TestWebSite::aSiteThatCannotBeRenamedIntoPlaceKeepsTheOld() {
    QFETCH(bool, siteBefore);
    QFETCH(bool, putBackFails);
    QTemporaryDir parent;
    const QString target = QDir(parent.path()).filePath("District7-Results");
    const QMap<QString, QByteArray> old{{"/index.html", "old index"}, {"/meet-1.html", "old"}};
    if (siteBefore)
        QCOMPARE(SiteFolder::write(pagesWith(old), target), QString());
    const QMap<QString, QByteArray> before = tree(parent.path());
    QString aside;
    SiteFolder::setRenameFolder([&](const QString& from, const QString& to) {
        if (from.contains("-new-"))
            return false;
        if (to == target && putBackFails)
            return false;
        if (to != target)
            aside = to;
        return QDir().rename(from, to);
    });
    const QString error =
        SiteFolder::write(pagesWith({{"/index.html", "new"}, {"/a.html", "new"}}), target);
    SiteFolder::setRenameFolder({});
    const QString shown = QDir::toNativeSeparators(target);
    if (!siteBefore) {
        QCOMPARE(error, QString("The folder %1 could not be made.").arg(shown));
        QCOMPARE(tree(parent.path()), before);
        return;
    }
    if (!putBackFails) {
        QCOMPARE(error, QString("The site already in %1 could not be replaced.").arg(shown));
        QCOMPARE(tree(parent.path()), before);
        return;
    }
    QCOMPARE(error, QString("The site already in %1 could not be replaced, nor put back; it "
                            "stands whole in %2.")
                        .arg(shown, QDir::toNativeSeparators(aside)));
    QMap<QString, QByteArray> moved;
    const QString name = QFileInfo(aside).fileName();
    for (auto it = before.begin(); it != before.end(); ++it)
        moved.insert(QString(it.key()).replace("District7-Results", name), it.value());
    QCOMPARE(tree(parent.path()), moved);
}

void TestWebSite::savedFromTheShowDayWindow() {
    ResultsFixture fx;
    CompositionRoot::registerResultsPages();
    Global::districtNumber = "7";
    Global::ringCount = 1;
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("101", "Ona", "Oak", oak);
    fx.place("101", {.meet = 1, .ring = 1, .classNumber = 5}, 1);
    QTemporaryDir parent;
    FileChooser::setChooser([&](const FileChooser::Request& r) {
        return r.kind == FileChooser::Kind::Folder ? parent.path() : QString();
    });
    auto* screen = new ShowDayWindow;
    screen->show();
    auto* save = Ui::child<QPushButton>(screen, "CmdSaveResultsSite");
    QVERIFY(save);
    QCOMPARE(save->text(), QString("Save Results Site..."));
    QVERIFY(screen->rect().contains(save->geometry()));
    save->click();
    const QString target = QDir(parent.path()).filePath("District7-Results");
    QCOMPARE(Ui::boxes(),
             QStringList{"Hoofline|The results site was saved in " +
                         QDir::toNativeSeparators(target) +
                         ". Its first page is index.html; put the whole folder on the web site "
                         "as it is."});
    const auto site = tree(target);
    QVERIFY(site.contains("index.html") && site.contains("meet-1-ring-1.html"));
    // The team's page too, by its code, linked from the index and the standings.
    const QString teamFile = QString("team-%1.html").arg(oak);
    QVERIFY(site.contains(teamFile));
    QCOMPARE(PageText::outline(QString::fromUtf8(site.value(teamFile))).mid(0, 7),
             QStringList({"# Oakwood", "# Season", "= 1st of 1 team in Division B with 8 points",
                          "# Meet 1", "[Provisional: class 5 in ring 1 not yet checked]",
                          "= 1st of 1 team in Division B with 8 points",
                          "Class 5: Saddle Seat Pattern | 1 - 101 | 8"}));
    for (const char* page : {"index.html", "meet-1.html", "overall.html"})
        QVERIFY2(site.value(page).contains("<a href=\"" + teamFile.toUtf8() + "\">Oakwood</a>"),
                 page);
    QCOMPARE(PageText::outline(QString::fromUtf8(site.value("meet-1.html"))),
             QStringList({"# Meet 1 Team Standings", "# Division B",
                          "Oakwood Class 5: place 1, 8 points | 8"}));

    // A site already there is replaced only when the user says so.
    fx.addTeam("Elm", "A");
    Messages::queueAnswers({false});
    save->click();
    QCOMPARE(Ui::boxes(), QStringList{"Results Site|A results site already exists at that "
                                      "location. Would you like to replace it?"});
    QCOMPARE(tree(target), site);
    Messages::queueAnswers({true});
    save->click();
    QCOMPARE(Ui::boxes().size(), 2);
    QCOMPARE(PageText::outline(QString::fromUtf8(tree(target).value("meet-1.html"))),
             QStringList({"# Meet 1 Team Standings", "# Division A", "Elm | 0", "# Division B",
                          "Oakwood Class 5: place 1, 8 points | 8"}));
    QCOMPARE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"District7-Results"});

    // A season that cannot be read writes nothing and says why.
    QVERIFY(QDir(target).removeRecursively());
    ResultsFixture::breakTable("TblPlacing");
    save->click();
    const QStringList boxes = Ui::boxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith("Hoofline|The results site could not be written.\nThe "
                                      "season could not be read.\n"),
             qPrintable(boxes.first()));
    QVERIFY(QDir(parent.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                .isEmpty());
    delete screen;
}

void TestWebSite::riderNamesAreTheDistrictsChoice() {
    ResultsFixture fx;
    CompositionRoot::registerResultsPages();
    Global::districtNumber = "7";
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("101", "Ona", "Oak", oak);
    fx.place("101", {.meet = 1, .ring = 1, .classNumber = 5}, 1);
    QTemporaryDir parent;
    FileChooser::setChooser([&](const FileChooser::Request& r) {
        return r.kind == FileChooser::Kind::Folder ? parent.path() : QString();
    });
    const QString ringPage = QDir(parent.path()).filePath("District7-Results/meet-1-ring-1.html");
    {
        ShowDayWindow screen;
        auto* names = Ui::child<QCheckBox>(&screen, "ChkResultsRiderNames");
        QVERIFY(names);
        QCOMPARE(names->text(), QString("Show rider names on the results pages"));
        QVERIFY(!names->isChecked()); // off until the district turns it on
        QVERIFY(Ui::click(&screen, "CmdSaveResultsSite"));
        QCOMPARE(Ui::boxes().size(), 1);
        QCOMPARE(PageText::classSection(QString::fromUtf8(tree(parent.path())
                                                              .value("District7-Results/"
                                                                     "meet-1-ring-1.html")),
                                        5),
                 QStringList(
                     {"# Class 5: Saddle Seat Pattern", "[not yet checked]", "1 | 101 | Oakwood"}));
        Messages::queueAnswers({true});
        names->click();
        QCOMPARE(Ui::boxes().size(), 1); // the question
        QCOMPARE(SettingsStore::read(WebSettings::RiderNamesKey), QString("Yes"));
    }
    // Remembered: a new screen shows it on, and the pages carry the names.
    ShowDayWindow screen;
    QVERIFY(Ui::get<QCheckBox>(&screen, "ChkResultsRiderNames")->isChecked());
    Messages::queueAnswers({true});
    QVERIFY(Ui::click(&screen, "CmdSaveResultsSite"));
    QCOMPARE(Ui::boxes().size(), 2);
    QFile page(ringPage);
    QVERIFY(page.open(QIODevice::ReadOnly));
    QCOMPARE(PageText::classSection(QString::fromUtf8(page.readAll()), 5),
             QStringList({"# Class 5: Saddle Seat Pattern", "[not yet checked]",
                          "1 | 101 | Ona Oak | Oakwood"}));
}

void TestWebSite::turningRiderNamesOnAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

// Riders are often minors: names go to every phone and into the saved site only once the
// district has said Yes to what that means. Turning them off asks nothing.
void TestWebSite::turningRiderNamesOnAsksFirst() {
    QFETCH(bool, yes);
    ResultsFixture fx;
    CompositionRoot::registerResultsPages();
    const int oak = fx.addTeam("Oakwood", "B");
    fx.addRider("101", "Ona", "Oak", oak);
    fx.place("101", {.meet = 1, .ring = 1, .classNumber = 5}, 1);
    ShowDayWindow screen;
    auto* names = Ui::child<QCheckBox>(&screen, "ChkResultsRiderNames");
    QVERIFY(names);
    Messages::queueAnswers({yes});
    names->click();
    QCOMPARE(Ui::boxes(), QStringList{"Show rider names on the results pages|Rider names will be "
                                      "shown to everyone on the show's network and in the saved "
                                      "site."});
    QCOMPARE(names->isChecked(), yes);
    QCOMPARE(SettingsStore::read(WebSettings::RiderNamesKey) == "Yes", yes);
    const ResultsPages::Rendered pages = ResultsPages::render(ResultsSite::currentOptions());
    QVERIFY(pages.ok());
    QCOMPARE(PageText::classSection(PageText::html(pages.pages, "/meet-1-ring-1.html"), 5).last(),
             QString(yes ? "1 | 101 | Ona Oak | Oakwood" : "1 | 101 | Oakwood"));
    if (!yes)
        return;
    names->click();
    QVERIFY(Ui::boxes().isEmpty());
    QVERIFY(!names->isChecked());
    QCOMPARE(SettingsStore::read(WebSettings::RiderNamesKey), QString("No"));
}

QTEST_MAIN(TestWebSite)
#include "tst_web_site.moc"
