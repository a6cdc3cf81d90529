#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QWidget;

// The one place that shows message boxes. Tests switch it to scripted mode, where
// every box is recorded and answered from a queue instead of shown.
namespace Messages {

enum class Icon { None, Exclamation, Critical, Information, Question };

// The button Enter presses. A question whose Yes throws work away has No.
enum class Default { Yes, No };

// Yes/No with the exclamation icon; true for Yes.
bool ask(QWidget* parent, const QString& title, const QString& text,
         Default byDefault = Default::Yes);
// Yes/No without an icon; true for Yes. Answered from the same script as ask().
bool askWithoutIcon(QWidget* parent, const QString& title, const QString& text,
                    Default byDefault = Default::Yes);
// OK only.
void tell(QWidget* parent, const QString& title, const QString& text, Icon icon = Icon::None);
// "The <what> could not be <done>." and the reason on the next line (Db::failureText), in a
// box titled "Hoofline": the message of every failed write or read.
void tellFailure(QWidget* parent, const QString& what, const QString& done, const QString& detail,
                 Icon icon = Icon::None);

// The program's name, the title of every box that names no other.
inline const QString AppTitle = QStringLiteral("Hoofline");

struct Record {
    QString title;
    QString text;
    Icon icon = Icon::None;
    bool yesNo = false;
    bool answer = false;              // Yes for a question; always true for an OK box
    Default byDefault = Default::Yes; // of a question; Yes stands for OK in an OK box
};

// --- test seam ---
void setScripted(bool scripted);
bool isScripted();
void queueAnswers(const QList<bool>& answers); // for ask(); an unanswered ask returns No
QList<Record> takeRecords();
const QList<Record>& records();
void clear();
// Strict mode, for tests: every box must be scripted. A question with no answer queued is
// answered No and noted; unscripted() names those and the messages (OK boxes) the test
// never took. An answer left unused is no fault: tests queue Yes to show nothing is asked.
// clear() forgets all of it.
void setStrict(bool strict);
bool isStrict();
QStringList unscripted();
// Runs `act` once, when the next question is asked and before it is answered: what another
// window does while the question is on the screen.
void whileNextAsked(std::function<void()> act);
// True while a box is on the screen (real mode), so activation after it can be told apart.
bool boxOpen();
// True for the window of a message box shown here: a window coming back to the front after
// one must not refresh itself.
bool isBox(const QObject* window);

} // namespace Messages
