#include "ResultsFixture.h"
#include "Ui.h"

#include "CompositionRoot.h"
#include "app/MainWindow.h"
#include "data/Globals.h"
#include "ui/Messages.h"
#include "web/ResultsSharing.h"
#include "web/ShowDayWindow.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

// The Show Day window as the office finds and leaves it: the link beside "Utilities" that
// leaves the specified links where they are, and the question before the program closes
// under the phones following the results.
class TestWebShowDay : public QObject {
    Q_OBJECT
private slots:
    void theLinkBesideUtilitiesOpensIt();
    void closingWhileSharingAsksFirst_data();
    void closingWhileSharingAsksFirst();
};

namespace {

void prepare() {
    Global::DistrictNum = "7";
    Global::NumRings = 2;
    CompositionRoot::registerResultsPages();
    ResultsSharing::setAddressSource([] { return QList<HostAddress>{HostAddress::localHost()}; });
}

void closeShowDay() {
    if (QWidget* earlier = Ui::window("FrmShowDay")) {
        earlier->close();
        Ui::settle();
    }
}

} // namespace

void TestWebShowDay::theLinkBesideUtilitiesOpensIt() {
    ResultsFixture fx;
    prepare();
    closeShowDay();
    MainWindow main;
    main.show();
    Ui::settle();
    auto* settings = Ui::get<QLabel>(&main, "LblSettings");
    auto* utilities = Ui::get<QLabel>(&main, "LblUtilities");
    auto* showDay = Ui::get<QLabel>(&main, "LblShowDay");
    QVERIFY(settings && utilities && showDay);
    // The specified links stay where they were; the new one shares Utilities' line.
    QCOMPARE(settings->geometry(), QRect(20, 420, 100, 26));
    QCOMPARE(utilities->geometry(), QRect(20, 456, 100, 26));
    QCOMPARE(showDay->text(), QString("Show Day"));
    QCOMPARE(showDay->y(), utilities->y());
    QVERIFY(showDay->x() > utilities->geometry().right());
    QVERIFY(main.rect().contains(showDay->geometry()));
    for (const QWidget* other : main.findChildren<QWidget*>())
        if (other != showDay && other->isVisible() && other->parentWidget() == &main)
            QVERIFY2(!other->geometry().intersects(showDay->geometry()),
                     qPrintable(other->objectName()));
    QCOMPARE(showDay->focusPolicy(), Qt::StrongFocus);

    QTest::keyClick(showDay, Qt::Key_Space);
    Ui::settle();
    QPointer<QWidget> window = Ui::window("FrmShowDay");
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Show Day: Results Board and Phones"));
    // Beside the booth, not in front of a disabled main window.
    QVERIFY(main.isEnabled());
    QVERIFY(!window->parentWidget());
    // A second click brings the same window forward.
    QTest::keyClick(showDay, Qt::Key_Space);
    QCOMPARE(Ui::window("FrmShowDay"), window.data());
    window->close();
}

void TestWebShowDay::closingWhileSharingAsksFirst_data() {
    QTest::addColumn<bool>("sharing");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("closed");
    QTest::newRow("not sharing") << false << false << true;
    QTest::newRow("sharing, No") << true << false << false;
    QTest::newRow("sharing, Yes") << true << true << true;
}

void TestWebShowDay::closingWhileSharingAsksFirst() {
    QFETCH(bool, sharing);
    QFETCH(bool, yes);
    QFETCH(bool, closed);
    ResultsFixture fx;
    prepare();
    closeShowDay();
    MainWindow main;
    main.show();
    Ui::settle();
    if (sharing) {
        ShowDayWindow* window = ShowDayWindow::present();
        QVERIFY(Ui::click(window, "CmdShareResults"));
        QVERIFY(ResultsSharing::isSharing());
        window->close(); // the results stay shared
        Ui::settle();
        QVERIFY(ResultsSharing::isSharing());
        Messages::queueAnswers({yes});
    }
    main.close();
    Ui::settle();
    const QList<Messages::Record> asked = Messages::takeRecords();
    if (sharing) {
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().text, QString("The results are shared on the network. Phones "
                                             "following the results will lose them.\n\nClose the "
                                             "program?"));
        QVERIFY(asked.first().yesNo);
        // Enter keeps the program open: Yes loses the phones their results.
        QCOMPARE(asked.first().byDefault, Messages::Default::No);
    } else {
        QVERIFY(asked.isEmpty());
    }
    QCOMPARE(!main.isVisible(), closed);
    ResultsSharing::stop();
}

QTEST_MAIN(TestWebShowDay)
#include "tst_web_showday.moc"
