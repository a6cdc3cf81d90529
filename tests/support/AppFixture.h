#pragma once

#include <functional>

#include "TestFixture.h"
#include "ui/ActivityScreen.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class MainWindow;
class QPushButton;

// A screen for the table of activities that records what the main window tells it.
class RecordingScreen : public ActivityScreen {
    Q_OBJECT
public:
    RecordingScreen(int activity, QWidget* host);

    void setMeet(int meet) override;
    void becameActive() override;

    int activity;
    QList<int> meets;           // every setMeet, in order
    QList<bool> shownAtSetMeet; // whether the screen was visible at each setMeet
    int activations = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// A screen that keeps the default setMeet.
class PlainScreen : public ActivityScreen {
    Q_OBJECT
public:
    PlainScreen(int activity, QWidget* host);
    int activity;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// A report's preview window: one per report, reused while open; its close step tells the
// main window, as the report actions do.
class TestPreview : public QWidget {
    Q_OBJECT
public:
    explicit TestPreview(int activity);
    std::function<void()> closeStep;
    int activity;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// A fresh folder and database, district 7 with 3 rings, the test screens and reports in the
// table, and the main window shown.
class AppFixture : public TestFixture {
public:
    explicit AppFixture(bool showMain = true);
    ~AppFixture();

    MainWindow* main = nullptr;

    // Test screens at 1-5 and 7-9, test reports at 6 and 10-12, the real settings screen at 13.
    static void registerTestActivities();

    // The activities whose screens have run their unload step, in order.
    static QList<int>& unloaded();
    // Every report built, as "activity:meet".
    static QStringList& reportsBuilt();
    static QHash<int, QPointer<TestPreview>>& previews();

    QPushButton* menuButton(int kind) const; // the copy in the frame now shown
    QPushButton* activityButton(int activity) const;
    void clickMenu(int kind) const;
    void clickActivity(int activity) const;
    void chooseMeet(int meet) const; // as the user does: the item is chosen and activated
    RecordingScreen* screen() const;
    int visibleFrame() const; // 0 main menu, 1-4 sub-menu; -1 when not exactly one

    // The main window start-up made, found among the windows as the user sees them.
    static MainWindow* startedMain();

    // The colour the widget shows near its top-left corner, as painted.
    static QColor shownColour(QWidget* widget);
};
