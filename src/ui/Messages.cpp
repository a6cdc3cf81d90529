#include "ui/Messages.h"

#include "data/Db.h"

#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QtGlobal>

namespace Messages {
namespace {
const char* const BoxProperty = "hooflineMessageBox";
bool g_scripted = false;
bool g_strict = false;
int g_open = 0; // boxes on the screen, one over another
QList<bool> g_answers;
QList<Record> g_records;
QStringList g_unanswered; // questions asked in strict mode with no answer queued
std::function<void()> g_whileAsked;

QMessageBox::Icon toQt(Icon icon) {
    switch (icon) {
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Holds back the deletion of a window while a box shown over it is open: a window closed under
// its box (a screen reader's activate reaches it past the box) would otherwise be deleted in the
// box's own event loop, taking the box with it and leaving the caller on a deleted window. The
// deletion follows once the box has returned and its caller's code has run.
class DeletionHold : public QObject {
public:
    explicit DeletionHold(QWidget* window) : m_window(window) {
        if (m_window)
            m_window->installEventFilter(this);
    }
    ~DeletionHold() override {
        if (!m_window)
            return;
        m_window->removeEventFilter(this);
        if (m_held)
            m_window->deleteLater();
    }
    DeletionHold(const DeletionHold&) = delete;
    DeletionHold& operator=(const DeletionHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::DeferredDelete) {
            m_held = true;
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_held = false;
};

bool show(QWidget* parent, const QString& title, const QString& text, Icon icon, bool yesNo,
          Default byDefault) {
    const DeletionHold hold(parent ? parent->window() : nullptr);
    // On the heap and watched: should its window go all the same, the box goes with it once.
    QPointer<QMessageBox> box =
        new QMessageBox(toQt(icon), title, text,
                        yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, parent);
    // Names and paths are shown as typed: a "<b>" in a team name or file name is no markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    box->setProperty(BoxProperty, true);
    if (yesNo)
        box->setDefaultButton(byDefault == Default::No ? QMessageBox::No : QMessageBox::Yes);
    ++g_open;
    const int result = box->exec();
    --g_open;
    delete box.data();
    return !yesNo || result == QMessageBox::Yes;
}
} // namespace

namespace {
bool question(QWidget* parent, const QString& title, const QString& text, Icon icon,
              Default byDefault) {
    if (!g_scripted)
        return show(parent, title, text, icon, true, byDefault);
    if (auto act = std::exchange(g_whileAsked, {}))
        act();
    bool answer = false;
    if (g_answers.isEmpty()) {
        qWarning("Messages: unscripted question \"%s\" answered No", qPrintable(text));
        if (g_strict)
            g_unanswered << title + "|" + text;
    } else
        answer = g_answers.takeFirst();
    g_records.append({title, text, icon, true, answer, byDefault});
    return answer;
}
} // namespace

bool ask(QWidget* parent, const QString& title, const QString& text, Default byDefault) {
    return question(parent, title, text, Icon::Exclamation, byDefault);
}

bool askWithoutIcon(QWidget* parent, const QString& title, const QString& text, Default byDefault) {
    return question(parent, title, text, Icon::None, byDefault);
}

void tell(QWidget* parent, const QString& title, const QString& text, Icon icon) {
    if (!g_scripted) {
        show(parent, title, text, icon, false, Default::Yes);
        return;
    }
    g_records.append({title, text, icon, false, true});
}

void tellFailure(QWidget* parent, const QString& what, const QString& done, const QString& detail,
                 Icon icon) {
    tell(parent, AppTitle, Db::failureText(what, done, detail), icon);
}

void setScripted(bool scripted) {
    g_scripted = scripted;
}
bool isScripted() {
    return g_scripted;
}
void setStrict(bool strict) {
    g_strict = strict;
}
bool isStrict() {
    return g_strict;
}
QStringList unscripted() {
    QStringList out;
    for (const QString& box : g_unanswered)
        out << "question with no answer scripted: " + box;
    for (const Record& r : g_records)
        if (!r.yesNo) // a question was scripted by its answer; a message only by being read
            out << "message the test never read: " + r.title + "|" + r.text;
    return out;
}
void whileNextAsked(std::function<void()> act) {
    g_whileAsked = std::move(act);
}
void queueAnswers(const QList<bool>& answers) {
    g_answers.append(answers);
}
QList<Record> takeRecords() {
    return std::exchange(g_records, {});
}
const QList<Record>& records() {
    return g_records;
}
void clear() {
    g_records.clear();
    g_answers.clear();
    g_unanswered.clear();
    g_whileAsked = {};
}
bool boxOpen() {
    return g_open > 0;
}
bool isBox(const QObject* window) {
    return window && window->property(BoxProperty).toBool();
}

} // namespace Messages
