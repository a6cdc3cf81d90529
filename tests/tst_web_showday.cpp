#include "ResultsFixture.h"
#include "Ui.h"

#include "CompositionRoot.h"
#include "app/MainWindow.h"
#include "data/Globals.h"
#include "data/Stations.h"
#include "ui/Messages.h"
#include "web/Pairing.h"
#include "web/ResultsSharing.h"
#include "web/ShowDayWindow.h"
#include "web/StewardDesk.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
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
    void phonesArePairedListedAndUnpaired();
};

namespace {

void prepare() {
    Global::districtNumber = "7";
    Global::ringCount = 2;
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
    // Whole, and clear of the screen an activity opens right of the menu.
    QVERIFY2(
        showDay->sizeHint().width() <= showDay->width(),
        qPrintable(
            QString("needs %1 px, has %2").arg(showDay->sizeHint().width()).arg(showDay->width())));
    QVERIFY(showDay->geometry().right() < MainWindow::ActivityLeft);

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
        ShowDayWindow* window = ShowDayWindow::open();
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

// The office's side of the phones: placings accepted only while sharing, a code to pair one,
// the stations as they stand in the season, and Unpair.
void TestWebShowDay::phonesArePairedListedAndUnpaired() {
    ResultsFixture fx;
    prepare();
    closeShowDay();
    PairingCode::setDigitSource([] { return quint32(4711); });
    QPointer<ShowDayWindow> window = ShowDayWindow::open();
    auto* accept = Ui::get<QCheckBox>(window, "ChkAcceptPlacings");
    auto* pair = Ui::get<QPushButton>(window, "CmdPairPhone");
    QVERIFY(accept && pair);
    QCOMPARE(accept->text(), QString("Accept placings from paired phones"));
    QVERIFY(!accept->isChecked());
    QVERIFY(!accept->isEnabled()); // only while sharing
    QVERIFY(!pair->isEnabled());

    QVERIFY(Ui::click(window, "CmdShareResults"));
    QVERIFY(accept->isEnabled() && !accept->isChecked()); // off until the office turns it on
    accept->click();
    QVERIFY(ResultsSharing::acceptsPlacings());

    QVERIFY(Ui::click(window, "CmdPairPhone"));
    Ui::settle();
    QWidget* pairing = Ui::window("FrmPairPhone");
    QVERIFY(pairing && pairing->isVisible());
    QCOMPARE(Ui::get<QLabel>(pairing, "LblPairingCode")->text(), QString("0 0 4 7 1 1"));
    QVERIFY(PairingCode::shared().isOpen());
    const QString url = window->address();
    QCOMPARE(Ui::get<QLabel>(pairing, "LblPairingAddress")->text(), url + "pair");
    QVERIFY(!Ui::get<QLabel>(pairing, "ImgPairingCode")->pixmap().isNull());
    QVERIFY(Ui::get<QLabel>(pairing, "LblPairingTime")->text().startsWith("The code works once"));

    // Two phones pair; the list shows them as the season holds them, names as typed.
    int first = 0, second = 0;
    QVERIFY(Stations::pair("<b>Ring 1</b> & co", Stations::tokenHash("one"), &first).ok);
    QVERIFY(Stations::pair("Ring 2 steward", Stations::tokenHash("two"), &second).ok);
    emit ResultsSharing::desk().stationsChanged();
    auto* list = Ui::get<QTableWidget>(window, "LstStations");
    QVERIFY(list);
    const auto rows = [list] {
        QStringList out;
        for (int r = 0; r < list->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << (c == 1 ? QString("time") : list->item(r, c)->text());
            out << cells.join(" | ");
        }
        return out;
    };
    QCOMPARE(rows(), (QStringList{"<b>Ring 1</b> & co | time | not yet | 0",
                                  "Ring 2 steward | time | not yet | 0"}));
    QCOMPARE(list->horizontalHeaderItem(3)->text(), QString("Classes sent"));
    const QString keep = qEnvironmentVariable("HOOFLINE_SCREENSHOTS");
    if (!keep.isEmpty()) {
        QVERIFY(window->grab().save(QDir(keep).filePath("show-day-stations.png")));
        QVERIFY(pairing->grab().save(QDir(keep).filePath("pair-a-phone.png")));
    }
    pairing->close();
    Ui::settle();
    QVERIFY(!PairingCode::shared().isOpen()); // closed with its window

    QVERIFY(Ui::click(list, QString("CmdUnpair_%1").arg(first)));
    QTRY_COMPARE(rows(), QStringList{"Ring 2 steward | time | not yet | 0"});
    QVERIFY(
        !fx.value("SELECT UnpairedAt FROM TblStation WHERE StationNumber = ?", {first}).isNull());
    QVERIFY(
        fx.value("SELECT UnpairedAt FROM TblStation WHERE StationNumber = ?", {second}).isNull());

    // Stopping takes the placings switch and every phone with it.
    QVERIFY(Ui::click(window, "CmdStopSharing"));
    QVERIFY(!accept->isChecked() && !accept->isEnabled());
    QVERIFY(!ResultsSharing::acceptsPlacings());
    QCOMPARE(rows(), QStringList());
    window->close();
}

QTEST_MAIN(TestWebShowDay)
#include "tst_web_showday.moc"
