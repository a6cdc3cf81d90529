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

// A Yes/No box titled "Confirm Cancel" with the exclamation icon; true for Yes.
bool ask(QWidget* parent, const QString& text);
bool save(QWidget* parent);
bool cancel(QWidget* parent);

} // namespace Confirm
