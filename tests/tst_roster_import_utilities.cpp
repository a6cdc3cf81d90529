#include "RosterImportFixture.h"
#include "Ui.h"

#include "CompositionRoot.h"
#include "export/UtilitiesWindow.h"
#include "roster/RosterImportWindow.h"
#include "ui/FileChooser.h"
#include "ui/UtilitiesActions.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

// The "UtilitiesActions" screen offers the roster import the composition root hands it.
class TestRosterImportUtilities : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { CompositionRoot::registerActivities(); }
    void importRosterOpensFromTheUtilitiesScreen();
    void withoutAnImportTheScreenOffersNone();
};

void TestRosterImportUtilities::importRosterOpensFromTheUtilitiesScreen() {
    RosterImportFixture fx;
    CompositionRoot::registerActivities();
    const QString file = fx.file("roster.csv", "Team,Division,Rider Number,First Name,Last Name\r\n"
                                               "Oakwood,B,1,Ann,Lee\r\n");
    FileChooser::setChooser([&](const FileChooser::Request&) { return file; });
    auto* screen = new UtilitiesWindow;
    screen->show();
    QVERIFY(!Ui::child<QLabel>(screen, "LblTeamArray_1"));
    QVERIFY(!Ui::get<QPushButton>(screen, "CmdExport")->isEnabled());
    auto* button = Ui::child<QPushButton>(screen, "CmdImportRoster");
    QVERIFY(button);
    QCOMPARE(button->text(), QString("Import Roster..."));
    QVERIFY(button->isVisible());
    // Within the window, clear of the export's own buttons.
    QVERIFY(screen->rect().contains(button->geometry()));
    QVERIFY(!button->geometry().intersects(Ui::get<QPushButton>(screen, "CmdCancel")->geometry()));
    button->click();
    QPointer<QWidget> window = Ui::window("FrmRosterImport");
    QVERIFY(window);
    QCOMPARE(window->parentWidget(), screen);
    QVERIFY(Ui::click(window, "CmdImport"));
    QCOMPARE(Ui::boxes(), QStringList{"Hoofline|The roster has been imported.\n1 team and 1 rider "
                                      "added, 0 riders changed, 0 lines refused."});
    Ui::settle();
    QVERIFY(!window);
    QCOMPARE(fx.riders(), QStringList{"1|Ann|Lee||||Oakwood (B)"});
    // The screen lists the imported team at once, ready to export.
    auto* row = Ui::child<QLabel>(screen, "LblTeamArray_1");
    QVERIFY(row);
    QCOMPARE(row->text(), QString("Oakwood (B)"));
    QVERIFY(Ui::get<QPushButton>(screen, "CmdExport")->isEnabled());
    delete screen;
}

void TestRosterImportUtilities::withoutAnImportTheScreenOffersNone() {
    RosterImportFixture fx;
    UtilitiesActions::registerRosterImport({});
    QVERIFY(!UtilitiesActions::rosterImport());
    UtilitiesWindow screen;
    QVERIFY(!Ui::get<QPushButton>(&screen, "CmdImportRoster"));
}

QTEST_MAIN(TestRosterImportUtilities)
#include "tst_roster_import_utilities.moc"
