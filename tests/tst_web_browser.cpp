#include "PageText.h"
#include "ResultsFixture.h"
#include "Ui.h"

#include "CompositionRoot.h"
#include "DocumentText.h"
#include "booth/ClassPlacings.h"
#include "data/Globals.h"
#include "report/ReportPreview.h"
#include "web/QrCode.h"
#include "web/ResultsBoard.h"
#include "web/ResultsSharing.h"
#include "web/ShowDayWindow.h"
#include "web/WebSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtTest>
#include <cstdlib>

// The live results board as a phone's browser shows it: Debian's chromium, headless, against
// the program's own server, and the Show Day window's QR code read back by a code reader.
class TestWebBrowser : public QObject {
    Q_OBJECT
private slots:
    void theBoardInARealBrowserFollowsASave();
    void theNetworksAddressesAreTheOnesQtNetworkFinds();
    void theShowDayWindowsCodeReadsBack();
    void withoutTheQrLibraryTheAddressIsShownAndWhyNoCode();
    void aPortInUseOrNoNetworkIsToldAndNothingShared();
    void theShowDayWindowIsCentredAndFitsASmallScreen();
};

namespace {

void seed(ResultsFixture& fx) {
    Global::districtNumber = "7";
    Global::ringCount = 1;
    CompositionRoot::registerResultsPages();
    const int oak = fx.addTeam("Oakwood", "B");
    const int elm = fx.addTeam("Elm", "A");
    fx.addRider("101", "Ona", "Oak", oak);
    fx.addRider("201", "Cy", "Elm", elm);
    fx.place("101", {.meet = 1, .ring = 1, .classNumber = 5}, 1);
    ResultsSharing::setAddressSource([] { return QList<HostAddress>{HostAddress::localHost()}; });
}

bool settle() {
    QTest::qWait(20);
    return QTest::qWaitFor([] { return ResultsSharing::board().isIdle(); }, 10000);
}

// chromium as the issue names it, with a profile of its own; the output of the run.
QString chromium(const QString& profile, const QStringList& what) {
    const QString program = QStandardPaths::findExecutable("chromium");
    if (program.isEmpty())
        return "<chromium is not installed>";
    QProcess p;
    p.start(program,
            QStringList{"--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                        "--disable-background-networking", "--disable-component-update",
                        "--disable-sync", "--user-data-dir=" + profile} +
                what);
    if (!p.waitForFinished(90000)) {
        p.kill();
        p.waitForFinished();
        return "<chromium did not finish>";
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

void TestWebBrowser::theBoardInARealBrowserFollowsASave() {
    ResultsFixture fx;
    seed(fx);
    QCOMPARE(ResultsSharing::start(0, {HostAddress::localHost()}), QString());
    QVERIFY(settle());
    const QString url = ResultsSharing::addresses().value(0) + "meet-1.html";
    QVERIFY2(url.startsWith("http://127.0.0.1:"), qPrintable(url));

    const QString before = chromium(fx.path("profile1"), {"--dump-dom", url});
    QVERIFY2(PageText::outline(before).contains("Oakwood Class 5: place 1, 8 points | 8"),
             qPrintable(before.left(2000)));
    QVERIFY(PageText::outline(before).contains("Elm | 0"));

    QVERIFY(ClassPlacings::save({.meet = 1, .ring = 1, .classNumber = 5}, {"201", "101"}).ok);
    QVERIFY(settle());
    const QString after = chromium(fx.path("profile2"), {"--dump-dom", url});
    QCOMPARE(PageText::outline(after),
             QStringList({"# Meet 1 Team Standings", "# Division A",
                          "Elm Class 5: place 1, 8 points | 8", "# Division B",
                          "Oakwood Class 5: place 2, 7 points | 7"}));

    // A phone's screen: saved where the tester can look at it.
    const QString shot = fx.path("board.png");
    chromium(fx.path("profile3"),
             {"--hide-scrollbars", "--window-size=390,844", "--screenshot=" + shot, url});
    QImage picture(shot);
    QCOMPARE(picture.size(), QSize(390, 844));
    const QString keep = qEnvironmentVariable("HOOFLINE_SCREENSHOTS");
    if (!keep.isEmpty())
        QVERIFY(picture.save(QDir(keep).filePath("board.png")));
    ResultsSharing::stop();
}

// The addresses offered in the share window: IPv4 of the networks up and running, loopback
// left out, network by network, as Qt Network lists them.
void TestWebBrowser::theNetworksAddressesAreTheOnesQtNetworkFinds() {
    ResultsSharing::setAddressSource({});
    QStringList expected;
    for (const QNetworkInterface& net : QNetworkInterface::allInterfaces()) {
        const auto flags = net.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : net.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.ip().isLoopback())
                expected << entry.ip().toString();
    }
    QStringList found;
    for (const HostAddress& a : ResultsSharing::networkAddresses())
        found << a.toString();
    QCOMPARE(found, expected);
}

void TestWebBrowser::theShowDayWindowsCodeReadsBack() {
    ResultsFixture fx;
    seed(fx);
    const quint16 port = freePort();
    QVERIFY(port);
    QVERIFY(WebSettings::setPort(port));
    ShowDayWindow* window = ShowDayWindow::open();
    QVERIFY(!ResultsSharing::isSharing()); // shared only once the user says so
    QVERIFY(Ui::click(window, "CmdShareResults"));
    QVERIFY(ResultsSharing::isSharing());
    const QString url = QString("http://127.0.0.1:%1/").arg(port);
    QCOMPARE(Ui::get<QLabel>(window, "LblAddress")->text(), url);
    const QPixmap code = Ui::get<QLabel>(window, "ImgQrCode")->pixmap();
    QVERIFY(!code.isNull());
    const QString picture = fx.path("code.png");
    QVERIFY(window->grab().save(picture));
    const QString keep = qEnvironmentVariable("HOOFLINE_SCREENSHOTS");
    if (!keep.isEmpty())
        QVERIFY(window->grab().save(QDir(keep).filePath("show-day-window.png")));
    const QString reader = QStandardPaths::findExecutable("zbarimg");
    QVERIFY2(!reader.isEmpty(), "zbarimg is not installed");
    QProcess zbar;
    zbar.start(reader, {"--raw", "-q", picture});
    QVERIFY(zbar.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), url);

    // The sign for the office window: one page with the district, the heading, the Wi-Fi to
    // join, the code and the address.
    QVERIFY(Ui::click(window, "CmdPrintQrCode"));
    ReportPreview* sign = ReportPreview::find("RptResultsQrCode");
    QVERIFY(sign);
    QCOMPARE(sign->document().pages.size(), 1);
    const QString how = "Scan the code with the phone's camera, or type the address into its "
                        "browser. The";
    QCOMPARE(DocumentText::all(sign->document()),
             QStringList({"District 7", "Results on your phone", how,
                          "show's network is all it needs.", url}));
    QCOMPARE(sign->document().pages.first().images.size(), 1);
    // The code stands centred across the page, right under the text that says how to use it.
    const Report::Page& plain = sign->document().pages.first();
    const QRect codeRect = plain.images.first().rect;
    QVERIFY2(std::abs(codeRect.center().x() - Report::LetterWidth / 2) <= 15,
             qPrintable(QString("centred at %1 twips").arg(codeRect.center().x())));
    const Report::TextItem* heading = plain.findElement("LblHeading");
    const Report::TextItem* howFirst = plain.findElement("LblHow");
    QVERIFY(heading && howFirst);
    const int headingToHow = howFirst->box.top() - heading->box.bottom();
    sign->close();
    Ui::settle();
    auto* wifi = Ui::get<QLineEdit>(window, "TxtWifi");
    QVERIFY(wifi);
    QCOMPARE(wifi->maxLength(), 32);
    QTest::keyClicks(wifi, "<Show & Ground>");
    QVERIFY(Ui::click(window, "CmdPrintQrCode"));
    sign = ReportPreview::find("RptResultsQrCode");
    QVERIFY(sign);
    QCOMPARE(DocumentText::all(sign->document()),
             QStringList({"District 7", "Results on your phone", "Join the Wi-Fi: <Show & Ground>",
                          how, "show's network is all it needs.", url}));
    QCOMPARE(WebSettings::wifi(), QString("<Show & Ground>")); // remembered for the next sign
    {
        // Without the Wi-Fi line the lines under it stand where it stood: no empty band.
        const Report::Page& named = sign->document().pages.first();
        const Report::TextItem* join = named.findElement("TxtWifi");
        const Report::TextItem* heading = named.findElement("LblHeading");
        QVERIFY(join && heading);
        QCOMPARE(join->box.top() - heading->box.bottom(), headingToHow);
        QCOMPARE(named.images.first().rect.center().x(), codeRect.center().x());
    }
    sign->close();

    QVERIFY(Ui::click(window, "CmdStopSharing"));
    QVERIFY(!ResultsSharing::isSharing());
    QCOMPARE(Ui::get<QLabel>(window, "LblAddress")->text(), QString());
    QVERIFY(Ui::get<QPushButton>(window, "CmdShareResults")->isEnabled());
}

// The library is opened when the first code is made; where it is missing the address is
// still shown and shared, and the code's place and the printed sign say why there is no code.
void TestWebBrowser::withoutTheQrLibraryTheAddressIsShownAndWhyNoCode() {
    ResultsFixture fx;
    seed(fx);
    if (QWidget* earlier = Ui::window("FrmShowDay")) {
        earlier->close();
        Ui::settle();
    }
    QrCode::setLibraryName("libqrencode-not-there.so.4");
    const auto again = qScopeGuard([] { QrCode::setLibraryName({}); });
    const quint16 port = freePort();
    QVERIFY(port);
    QVERIFY(WebSettings::setPort(port));
    ShowDayWindow* window = ShowDayWindow::open();
    QVERIFY(Ui::click(window, "CmdShareResults"));
    QVERIFY(ResultsSharing::isSharing());
    const QString url = QString("http://127.0.0.1:%1/").arg(port);
    QCOMPARE(Ui::get<QLabel>(window, "LblAddress")->text(), url);
    const auto* code = Ui::get<QLabel>(window, "ImgQrCode");
    QVERIFY(code->pixmap().isNull());
    const QString missing("The QR code cannot be made: libqrencode is missing.");
    QCOMPARE(code->text(), missing);
    QVERIFY(Ui::click(window, "CmdPrintQrCode"));
    QCOMPARE(Ui::boxes(), QStringList{"Hoofline|The QR code could not be printed.\n" + missing});
    QVERIFY(!ReportPreview::find("RptResultsQrCode"));

    // With the library back the same window shows the code again.
    QrCode::setLibraryName({});
    QVERIFY(Ui::click(window, "CmdStopSharing"));
    QVERIFY(Ui::click(window, "CmdShareResults"));
    QVERIFY(!code->pixmap().isNull());
    QCOMPARE(code->text(), QString());
    QCOMPARE(QrCode::problem(), QString());
    window->close();
    Ui::settle();
}

void TestWebBrowser::aPortInUseOrNoNetworkIsToldAndNothingShared() {
    ResultsFixture fx;
    seed(fx);
    QTcpServer other; // another program on the port
    QVERIFY(other.listen(QHostAddress::LocalHost, 0));
    QVERIFY(WebSettings::setPort(other.serverPort()));
    ShowDayWindow* window = ShowDayWindow::open();
    QVERIFY(Ui::click(window, "CmdShareResults"));
    QVERIFY(!ResultsSharing::isSharing());
    const QStringList boxes = Ui::boxes();
    QCOMPARE(boxes.size(), 1);
    const auto* port = Ui::get<QSpinBox>(window, "SpnPort");
    QVERIFY(port->value() != int(other.serverPort()));
    QCOMPARE(boxes.first(), QString("Hoofline|Port %1 is already in use by another program on "
                                    "this computer. Port %2 is free: choose it and share again.")
                                .arg(other.serverPort())
                                .arg(port->value()));
    QCOMPARE(Ui::get<QLabel>(window, "LblAddress")->text(), QString());
    QVERIFY(!Ui::get<QPushButton>(window, "CmdPrintQrCode")->isEnabled());
    // The port offered works.
    QVERIFY(Ui::click(window, "CmdShareResults"));
    QVERIFY(ResultsSharing::isSharing());
    QCOMPARE(WebSettings::port(), port->value()); // remembered
    QVERIFY(Ui::click(window, "CmdStopSharing"));

    ResultsSharing::setAddressSource([] { return QList<HostAddress>{}; });
    QVERIFY(Ui::click(window, "CmdShareResults"));
    QCOMPARE(Ui::boxes(), QStringList{"Hoofline|This computer is on no network, so no phone can "
                                      "reach the results. Connect it to the show's network (its "
                                      "Wi-Fi or a cable) and choose Share Results on the Network "
                                      "again."});
    QVERIFY(!ResultsSharing::isSharing());
}

// On a 1366 x 768 laptop the window's bottom, with Stop Sharing, ran off the screen.
void TestWebBrowser::theShowDayWindowIsCentredAndFitsASmallScreen() {
    ResultsFixture fx;
    seed(fx);
    if (QWidget* earlier = Ui::window("FrmShowDay")) {
        earlier->close();
        Ui::settle();
    }
    Global::screenWidthTwips = 1366 * 15;
    Global::screenHeightTwips = 768 * 15;
    const quint16 port = freePort();
    QVERIFY(port);
    QVERIFY(WebSettings::setPort(port));
    QPointer<ShowDayWindow> window = ShowDayWindow::open();
    QVERIFY(Ui::click(window, "CmdShareResults"));
    QVERIFY(ResultsSharing::isSharing());
    QVERIFY(!Ui::get<QLabel>(window, "LblAddress")->text().isEmpty());
    Ui::settle();
    const QRect frame = window->frameGeometry();
    // Centred as every window of the program is.
    QVERIFY2(std::abs(frame.x() - (1366 - frame.width()) / 2) <= 1,
             qPrintable(QString("left %1, width %2").arg(frame.x()).arg(frame.width())));
    QVERIFY2(std::abs(frame.y() - (768 - frame.height()) / 2) <= 1,
             qPrintable(QString("top %1, height %2").arg(frame.y()).arg(frame.height())));
    // With a title bar (the 40 pixels the previews leave for it) the whole window is on the
    // screen, as tall as what it holds needs at its width: nothing squeezed, no empty band.
    QVERIFY2(frame.y() >= 0 && frame.height() + 40 <= 768,
             qPrintable(QString("top %1, height %2").arg(frame.y()).arg(frame.height())));
    QVERIFY(window->height() >= window->minimumSizeHint().height());
    QVERIFY(window->hasHeightForWidth());
    const int needed = window->heightForWidth(window->width());
    QVERIFY2(std::abs(window->height() - needed) <= 2,
             qPrintable(QString("height %1, needed %2").arg(window->height()).arg(needed)));
    const auto inWindow = [&](const QWidget* w) {
        return QRect(w->mapTo(window.data(), QPoint(0, 0)), w->size());
    };
    QStringList names;
    for (const QPushButton* b : window->findChildren<QPushButton*>()) {
        names << b->objectName();
        if (b->isVisible())
            QVERIFY2(window->rect().contains(inWindow(b)), qPrintable(b->objectName()));
        // No shortcuts, as nowhere else in the program.
        QVERIFY2(!b->text().contains('&'), qPrintable(b->text()));
    }
    for (const char* name :
         {"CmdShareResults", "CmdStopSharing", "CmdPrintQrCode", "CmdSaveResultsSite", "CmdClose"})
        QVERIFY2(names.contains(name), name);
    QVERIFY(window->rect().contains(inWindow(Ui::get<QLabel>(window, "ImgQrCode"))));
    // Every label is named, so tests and accessibility tools find it; none has a shortcut.
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        QVERIFY2(!label->objectName().isEmpty(), qPrintable(label->text()));
        if (label->buddy())
            QVERIFY2(!label->text().contains('&'), qPrintable(label->text()));
    }
    for (const QCheckBox* tick : window->findChildren<QCheckBox*>())
        QVERIFY2(!tick->text().contains('&'), qPrintable(tick->text()));
    QCOMPARE(window->windowTitle(), QString("Show Day: Results Board and Phones"));
    ResultsSharing::stop();
    window->close();
}

QTEST_MAIN(TestWebBrowser)
#include "tst_web_browser.moc"
