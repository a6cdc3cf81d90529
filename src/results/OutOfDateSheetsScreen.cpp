#include "results/OutOfDateSheetsScreen.h"

#include "standings/SheetsMade.h"
#include "ui/ScreenLayout.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

OutOfDateSheetsScreen::OutOfDateSheetsScreen(QWidget* parent) : ActivityScreen(parent) {
    setObjectName("FrmOutOfDateSheets");
    setWindowTitle("Sheets Out of Date");
    ScreenLayout layout(this, "Sheets Out of Date");
    m_state = layout.label("LblOutOfDateState", QString());
    m_state->setWordWrap(true);
    layout.rows()->addWidget(m_state, 0, 0);
    m_list = layout.list("LstOutOfDateSheets", "Sheets Out of Date");
    // A sheet with both placings and classes changed tells more than a line holds.
    m_list->setWordWrap(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout.finish();
}

void OutOfDateSheetsScreen::refresh() {
    const SheetsMade::List late = SheetsMade::outOfDate();
    m_list->clear();
    if (!late.ok()) {
        // Told in place: a box each time the main window comes back would stand in the way.
        m_state->setText(
            Db::failureText("sheets made", "read from the database", late.result.message()));
        return;
    }
    for (const SheetsMade::OutOfDate& sheet : late.sheets)
        m_list->addItem(sheet.text());
    m_state->setText(
        late.sheets.isEmpty()
            ? QString("Every sheet printed or saved shows the placings as they are, and "
                      "whether they are final.")
            : QString("Print these sheets again: their placings, or whether they are "
                      "final, have changed."));
}
