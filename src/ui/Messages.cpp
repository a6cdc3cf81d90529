#include "ui/Messages.h"

#include <QMessageBox>
#include <QtGlobal>

namespace Messages {
namespace {
const char* const BoxProperty = "hooflineMessageBox";
bool g_scripted = false;
bool g_strict = false;
bool g_open = false;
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

bool show(QWidget* parent, const QString& title, const QString& text, Icon icon, bool yesNo) {
    QMessageBox box(toQt(icon), title, text,
                    yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, parent);
    // Names and paths are shown as typed: a "<b>" in a team name or file name is no markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setProperty(BoxProperty, true);
    g_open = true;
    const int result = box.exec();
    g_open = false;
    return !yesNo || result == QMessageBox::Yes;
}
} // namespace

namespace {
bool question(QWidget* parent, const QString& title, const QString& text, Icon icon) {
    if (!g_scripted)
        return show(parent, title, text, icon, true);
    if (auto act = std::exchange(g_whileAsked, {}))
        act();
    bool answer = false;
    if (g_answers.isEmpty()) {
        qWarning("Messages: unscripted question \"%s\" answered No", qPrintable(text));
        if (g_strict)
            g_unanswered << title + "|" + text;
    } else
        answer = g_answers.takeFirst();
    g_records.append({title, text, icon, true, answer});
    return answer;
}
} // namespace

bool ask(QWidget* parent, const QString& title, const QString& text) {
    return question(parent, title, text, Icon::Exclamation);
}

bool askWithoutIcon(QWidget* parent, const QString& title, const QString& text) {
    return question(parent, title, text, Icon::None);
}

void tell(QWidget* parent, const QString& title, const QString& text, Icon icon) {
    if (!g_scripted) {
        show(parent, title, text, icon, false);
        return;
    }
    g_records.append({title, text, icon, false, true});
}

void tellFailure(QWidget* parent, const QString& what, const QString& done, const QString& detail) {
    tell(parent, AppTitle, QString("The %1 could not be %2.\n%3").arg(what, done, detail));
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
    return g_open;
}
bool isBox(const QObject* window) {
    return window && window->property(BoxProperty).toBool();
}

} // namespace Messages
