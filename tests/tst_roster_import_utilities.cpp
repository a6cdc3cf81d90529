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

// The "Utilities" screen offers the roster import and the results pages the composition root
// hands it, each button in the row of what it does.
class TestRosterImportUtilities : public QObject {
    Q_OBJECT
private slots:
    void importRosterOpensFromTheUtilitiesScreen();
    void withoutAnImportTheScreenOffersNone();
    void theListHasACaptionAndTheButtonsStandInRows();
};

namespace {
// The objectNames of the screen's buttons, one list per row from the top, each left to right.
QList<QStringList> buttonRows(const QWidget* screen) {
    QList<QPushButton*> buttons = screen->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [](const QPushButton* a, const QPushButton* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    QList<QStringList> rows;
    int top = -1;
    for (const QPushButton* b : buttons) {
        if (rows.isEmpty() || b->y() != top)
            rows.append(QStringList());
        top = b->y();
        rows.last() << b->objectName();
    }
    return rows;
}
} // namespace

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

void TestRosterImportUtilities::theListHasACaptionAndTheButtonsStandInRows() {
    RosterImportFixture fx;
    fx.addTeam("Oakwood", "B");
    CompositionRoot::registerActivities();
    UtilitiesWindow screen;
    screen.show();
    auto* caption = Ui::get<QLabel>(&screen, "LblTeamsToExport");
    QVERIFY(caption);
    QCOMPARE(caption->text(), QString("Teams to export"));
    QVERIFY(caption->isVisible());
    // Above the list, starting where its rows start, clear of the title.
    auto* first = Ui::get<QLabel>(&screen, "LblTeamArray_1");
    QVERIFY(caption->geometry().bottom() < first->y());
    QVERIFY(caption->x() <= first->x());
    QVERIFY(!caption->geometry().intersects(Ui::get<QLabel>(&screen, "LblTitle")->geometry()));

    // Export with Cancel at its end; the season's safety. The results pages went to the Show
    // Day window.
    QCOMPARE(buttonRows(&screen),
             (QList<QStringList>{{"CmdExport", "CmdCancel"},
                                 {"CmdBackUpSeason", "CmdRestoreSeason", "CmdImportRoster"}}));
    const QStringList captions{"Export", "Cancel", "Back Up Season...", "Restore Season...",
                               "Import Roster..."};
    const QList<QPushButton*> buttons = screen.findChildren<QPushButton*>();
    QStringList shown;
    for (const QPushButton* b : buttons) {
        shown << b->text();
        QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
        QVERIFY2(screen.rect().contains(b->geometry()), qPrintable(b->objectName()));
        // The whole caption fits its button.
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) < b->width() - 8,
                 qPrintable(b->objectName()));
        for (const QPushButton* other : buttons)
            QVERIFY2(b == other || !b->geometry().intersects(other->geometry()),
                     qPrintable(b->objectName() + " overlaps " + other->objectName()));
    }
    shown.sort();
    QStringList expected = captions;
    expected.sort();
    QCOMPARE(shown, expected);
    // Cancel ends its row at the list's right edge.
    auto* cancel = Ui::get<QPushButton>(&screen, "CmdCancel");
    QCOMPARE(cancel->geometry().right(),
             Ui::get<QPushButton>(&screen, "CmdImportRoster")->geometry().right());
    QVERIFY(cancel->x() > Ui::get<QPushButton>(&screen, "CmdExport")->geometry().right());
}

QTEST_MAIN(TestRosterImportUtilities)
#include "tst_roster_import_utilities.moc"
