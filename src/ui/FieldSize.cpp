/*
 * Turns the schema's length lookup into a number a box can use; only std::out_of_range is handled,
 * so another exception still reaches the caller.
 */
#include "ui/FieldSize.h"

#include "data/Schema.h"
#include "ui/Messages.h"

#include <stdexcept>

int fieldSize(const QString& table, const QString& field, QWidget* parent) {
    try {
        return Schema::maxLength(table, field);
    } catch (const std::out_of_range& fault) {
        Messages::tellFailure(parent, QString("size of %1.%2").arg(table, field), "found",
                              QString::fromLatin1(fault.what()));
        return 32767; // QLineEdit's own maximum
    }
}
