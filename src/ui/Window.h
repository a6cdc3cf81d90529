#pragma once

#include <QString>
#include <QVariantList>
#include <QWidget>

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QPushButton;
class QLabel;
class QLineEdit;
namespace Db {
struct Read;
struct Result;
} // namespace Db

// The one base of every window of its own (add/edit forms, the grids, the lists and checks
// beside the screens): a top-level window without a parent's frame, deleted when it closes,
// centred on the screen once its size is known (unless it places itself), Escape on its
// Cancel, and one signal however it is closed. What it shows is handed to its constructor;
// a window the program shows one at a time keeps its slot with SingleWindow.
class Window : public QWidget {
    Q_OBJECT
public:
    // A named label of plain text under any parent, wrapping its lines when told to.
    static QLabel* plainLabel(QWidget* parent, const QString& name, const QString& caption = {},
                              bool wrapped = false);
    static const QString SubmitError;

    // Where the window goes when first shown.
    enum class Placing { Centred, Own };

    explicit Window(QWidget* parent = nullptr, Placing placing = Placing::Centred);

    // Closed and waiting to be deleted: such a window is never handed out again.
    bool isClosing() const { return m_closeTold; }
    // Shows the window, or brings it to the front when it is already open.
    void present();
    // Asks first; Yes closes the window without writing. What Cancel does.
    void cancelAsked();
    // Escape in window presses its Cancel button (CmdCancel) when it is there and enabled, so
    // Escape asks first wherever Cancel does. Every Window has it.
    static void cancelOnEscape(QWidget* window);
    // What its text boxes and choices hold differs from what they held when the window was
    // last filled (rememberFilled): typing and typing back is no change.
    bool hasUnsavedChanges() const;

signals:
    // The window has been closed by Submit/Save, Cancel, Close or its close box.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

    // The forms stay open while another screen may delete the team a save would name.
    // The team's row, none when it is gone; a failed look-up is not ok.
    static Db::Read readTeam(int teamCode);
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
    // Close (CmdClose) alone at the right under a window that writes nothing; it closes
    // without asking.
    QPushButton* addCloseButton(QBoxLayout* layout);
    // Takes what the text boxes and choices hold now as the values the window was filled with.
    void rememberFilled();

private:
    QVariantList shownValues() const;

    bool m_closeTold = false;
    QVariantList m_filled;
};
