#include "ui/Confirm.h"

#include "ui/Messages.h"

namespace Confirm {

bool ask(QWidget* parent, const QString& text) {
    return Messages::ask(parent, Title, text);
}

bool save(QWidget* parent) {
    return ask(parent, SaveQuestion);
}

bool cancel(QWidget* parent) {
    return ask(parent, CancelQuestion);
}

void failed(QWidget* parent, const QString& what, const QString& done, const QString& detail) {
    Messages::tell(parent, Messages::AppTitle,
                   QString("The %1 could not be %2.\n%3").arg(what, done, detail));
}

} // namespace Confirm
