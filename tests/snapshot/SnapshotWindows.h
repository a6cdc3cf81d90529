#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>

class MainWindow;
class QWidget;

// Walks the program as a user would, from the main window: every sub-menu, every activity
// with its forms in add and edit modes, its previews and child windows, the three links, and
// last show day: the phones' windows and the booth's checks of what phones sent.
// Each window that opens is written as windows/<step>--<objectName>.tree.txt (its controls),
// .classes.txt (the program's classes in it) and .png (as painted), then closed.
// windows/steps.txt lists the steps in order, with every message box shown on the way.
class SnapshotWindows {
public:
    explicit SnapshotWindows(QDir out) : m_out(std::move(out)) {}
    void run();

private:
    void settle();
    void capture(QWidget* window, const QString& name);
    // Every top-level window shown beside the main window and `keep`: written, then closed.
    void captureNew(const QString& step, const QList<QWidget*>& keep = {});
    void closeWindow(QWidget* window);
    void note(const QString& line);
    void noteMessages();

    // The user's steps. Each notes what it did, or why it could not.
    bool press(QWidget* root, const QString& button, const QString& step);
    bool chooseRow(QWidget* root, int row);
    bool chooseItem(QWidget* root, const QString& box, const QString& containing);
    bool chooseIndex(QWidget* root, const QString& box, int index);
    // Keys typed into a control as a user types them, Enter after them when `enter`.
    bool typeKeys(QWidget* root, const QString& control, const QString& keys, bool enter);
    void openMenu(int menu);
    void chooseMeet(int meet);
    void openActivity(int activity, const QString& step);
    // The activity's screen taken through `steps`, then closed.
    void openActivity(int activity, const QString& step,
                      const std::function<void(QWidget* screen, const QString& step)>& steps);
    void screenSteps(int activity, QWidget* screen, const QString& step);
    void clickLink(const QString& link);
    void links();
    void showDaySteps();
    void cardsToCheckSteps(QWidget* screen, const QString& step);
    void utilitiesSteps(QWidget* utilities);

    QDir m_out;
    MainWindow* m_main = nullptr;
    QStringList m_steps;
};
