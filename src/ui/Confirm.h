#pragma once

#include <QString>

class QWidget;

// The questions a form asks before it saves or throws away its changes.
namespace Confirm {

inline const QString Title = QStringLiteral("Confirm Cancel");
inline const QString SaveQuestion = QStringLiteral(
    "This will save all the changes made to this form. Are you sure you want to continue?");
inline const QString CancelQuestion = QStringLiteral(
    "Cancelling will result in a loss of all changes. Are you sure you want to continue?");

// A Yes/No box titled "Confirm Cancel" with the exclamation icon; true for Yes. Yes is the
// default button.
bool ask(QWidget* parent, const QString& text);
// The same box for a question whose Yes throws work away (a cancel, a delete): No is the
// default button, so Enter keeps the work.
bool askBeforeLoss(QWidget* parent, const QString& text);
bool save(QWidget* parent);
// The cancel question, asked before loss.
bool cancel(QWidget* parent);

} // namespace Confirm
