/*
 * Titles the settings window and has Qt delete it on closing.
 */
#include "app/FrmSettings.h"

FrmSettings::FrmSettings(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("District Settings");
}
