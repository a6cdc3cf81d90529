#pragma once

#include <QString>
#include <QWidget>

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QPushButton;
class QLabel;
class QLineEdit;
namespace Db {
struct Result;
}

// What add/edit forms and other windows of their own share: a window without a parent's
// frame, centred on the screen once its size is known, Cancel that asks first, and one
// signal however it is closed.
class Form : public QWidget {
    Q_OBJECT
public:
    static const QString SubmitError;

    explicit Form(QWidget* parent = nullptr);

    // Closed and waiting to be deleted: such a form is never handed out again.
    bool isClosing() const { return m_closeTold; }
    // Shows the form, or brings it to the front when it is already open.
    void present();
    // Asks first; Yes closes the form without writing. What Cancel does.
    void cancelAsked();
    // Escape in window presses its Cancel button (CmdCancel) when it is there and enabled, so
    // Escape asks first wherever Cancel does. Every form has it; other windows call it.
    static void cancelOnEscape(QWidget* window);

signals:
    // The form has been closed by Submit/Save, Cancel or its close box.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

    // The forms stay open while another screen may delete the team a save would name.
    // False also when the look-up fails; `lookup` then carries the error.
    static bool teamExists(int teamCode, Db::Result* lookup);
    // A caption label and its text box in one row of a grid; the label is the box's buddy.
    QLineEdit* addTextBox(QGridLayout* grid, int row, const QString& boxName,
                          const QString& labelName, const QString& caption, int maxLength);
    // A caption label and a drop-down list with nothing chosen.
    QComboBox* addChoice(QGridLayout* grid, int row, const QString& boxName,
                         const QString& labelName, const QString& caption);
    QLabel* addLabel(const QString& name, const QString& caption);
    // The heading label LblTitle.
    QLabel* addTitle(QBoxLayout* layout, const QString& caption);
    // The confirming button and Cancel under the form; Cancel asks before it closes.
    QPushButton* addButtons(QBoxLayout* layout, const QString& okName, const QString& okCaption);

private:
    bool m_closeTold = false;
};
