/*
 * Builds a plain main window with one title label and keeps a pointer to the latest one for
 * instance().
 */
#include "app/FrmMain.h"

#include "app/Globals.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
FrmMain* g_main = nullptr;
}

FrmMain::FrmMain(QWidget* parent) : QWidget(parent) {
    g_main = this;
    setWindowTitle("Main");
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_title->setObjectName("LblTitle");
    layout->addWidget(m_title);
    Form_Initialize();
}

FrmMain::~FrmMain() {
    // A window created later may have taken over the pointer; then it stays.
    if (g_main == this)
        g_main = nullptr;
}

FrmMain* FrmMain::instance() { return g_main; }

void FrmMain::Form_Initialize() {
    m_title->setText("District " + Global::DistrictNum + " Data Hoofline");
}
