/*
 * Puts a form's questions through Messages::ask under the shared Title; save leaves the default
 * button to Messages, while cancel passes Default::No.
 */
#include "ui/Confirm.h"

#include "ui/Messages.h"

namespace Confirm {

bool ask(QWidget* parent, const QString& text) {
    return Messages::ask(parent, Title, text);
}

bool askBeforeLoss(QWidget* parent, const QString& text) {
    return Messages::ask(parent, Title, text, Messages::Default::No);
}

bool save(QWidget* parent) {
    return ask(parent, SaveQuestion);
}

bool cancel(QWidget* parent) {
    return askBeforeLoss(parent, CancelQuestion);
}

} // namespace Confirm
