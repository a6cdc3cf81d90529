/*
 * Gives the program's windows their shared behaviour: closing, Escape, the check for unsaved
 * changes and the building of labelled controls. A form builds its controls with the add
 * functions, fills them and calls rememberFilled(); hasUnsavedChanges() later compares against
 * that snapshot. Escape and the Cancel button both end in cancelAsked(), and an accepted close
 * passes through closeEvent(), which reports it once.
 */
#include "ui/Window.h"

#include "data/Db.h"
#include "ui/Confirm.h"
#include "ui/Placement.h"
#include "ui/Title.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

const QString Window::SubmitError = QStringLiteral("Submit Error");

namespace {
// Sees the Escape a control of the window left unused (a list or a drop-down that is open
// takes its own) and passes it to Cancel.
class EscapeToCancel : public QObject {
public:
    // The window is the filter's parent, so the filter lives exactly as long as the window it
    // points to.
    explicit EscapeToCancel(QWidget* window) : QObject(window), m_window(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape with a modifier such as Shift is left alone.
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        // Looked up at each key press, so the button may be made after the filter. A window
        // without a CmdCancel, such as one with just addCloseButton(), lets the key pass.
        auto* cancel = m_window->findChild<QPushButton*>("CmdCancel");
        if (!cancel || !cancel->isVisible() || !cancel->isEnabled())
            return false;
        cancel->click();
        return true;
    }

private:
    QWidget* m_window;
};
} // namespace

Window::Window(QWidget* parent, Placing placing) : QWidget(parent, Qt::Window) {
    // Qt deletes the window through deleteLater, so slots of closed() still run on a live object.
    setAttribute(Qt::WA_DeleteOnClose);
    if (placing == Placing::Centred)
        Placement::centreOnFirstShow(this);
    cancelOnEscape(this);
}

void Window::cancelOnEscape(QWidget* window) {
    new EscapeToCancel(window);
}

void Window::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // A close that was refused tells nothing, and a second close() of the same window does not
    // emit again.
    if (event->isAccepted() && !m_closeTold) {
        // Set before the signal, so that a slot asking isClosing() already gets true and
        // SingleWindow won't hand this window out.
        m_closeTold = true;
        emit closed();
    }
}

void Window::present() {
    if (!isVisible()) {
        show();
        return;
    }
    raise();
    activateWindow();
}

Db::Read Window::readTeam(int teamCode) {
    return Db::read("SELECT 1 FROM TblTeam WHERE TeamCode = ?", {teamCode});
}

// Text boxes first, then drop-downs, each in the order findChildren() gives. The values carry no
// names, so a box added or removed after rememberFilled() counts as a change too.
QVariantList Window::shownValues() const {
    QVariantList values;
    for (const QLineEdit* box : findChildren<QLineEdit*>())
        values << box->text();
    // Nothing chosen is told apart from an item with no text.
    for (const QComboBox* choice : findChildren<QComboBox*>())
        values << (choice->currentIndex() < 0 ? QVariant() : QVariant(choice->currentText()));
    return values;
}

// Call it after the last control is filled. Until then m_filled is empty, and a window with even
// one box reports unsaved changes.
void Window::rememberFilled() {
    m_filled = shownValues();
}

bool Window::hasUnsavedChanges() const {
    return shownValues() != m_filled;
}

void Window::cancelAsked() {
    if (Confirm::cancel(this))
        close();
}

QLabel* Window::addLabel(const QString& name, const QString& caption) {
    return plainLabel(this, name, caption);
}

QLabel* Window::plainLabel(QWidget* parent, const QString& name, const QString& caption,
                           bool wrapped) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    // Labels carry names as typed; a name like "<b>Oak</b>" must never be read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrapped);
    return label;
}

QLineEdit* Window::addTextBox(QGridLayout* grid, int row, const QString& boxName,
                              const QString& labelName, const QString& caption, int maxLength) {
    QLabel* label = addLabel(labelName, caption);
    auto* box = new QLineEdit(this);
    box->setObjectName(boxName);
    box->setMaxLength(maxLength);
    // With a buddy set, an & in the caption marks a shortcut key that moves the focus to the box.
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    return box;
}

QLabel* Window::addTitle(QBoxLayout* layout, const QString& caption) {
    QLabel* title = Title::label(this, caption, Title::WindowPoints);
    layout->addWidget(title);
    return title;
}

// Returns the confirming button unconnected: the caller attaches its own saving to it, while
// Cancel is wired here.
QPushButton* Window::addButtons(QBoxLayout* layout, const QString& okName,
                                const QString& okCaption) {
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(okCaption, this);
    ok->setObjectName(okName);
    auto* cancel = new QPushButton("Cancel", this);
    // EscapeToCancel finds the button by this name; renaming it would leave Escape without effect.
    cancel->setObjectName("CmdCancel");
    for (QPushButton* b : {ok, cancel}) {
        // Outside a dialog this is off by default; with it, Enter presses the button that has the
        // focus.
        b->setAutoDefault(true);
        row->addWidget(b);
    }
    layout->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &Window::cancelAsked);
    return ok;
}

QPushButton* Window::addCloseButton(QBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("CmdClose");
    close->setAutoDefault(true);
    row->addWidget(close);
    layout->addLayout(row);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    return close;
}

QComboBox* Window::addChoice(QGridLayout* grid, int row, const QString& boxName,
                             const QString& labelName, const QString& caption) {
    QLabel* label = addLabel(labelName, caption);
    auto* box = new QComboBox(this);
    box->setObjectName(boxName);
    // QComboBox selects the first item added to an empty list, so a caller that wants nothing
    // chosen after filling must set -1 again.
    box->setCurrentIndex(-1);
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    return box;
}
