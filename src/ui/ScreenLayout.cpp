/*
 * Builds a screen from nested layouts: title, rows, then a body that holds the list and, beside
 * it, a column of buttons. Widgets are created as children of the screen, which owns them. Callers
 * add what they need in display order and call finish() last.
 */
#include "ui/ScreenLayout.h"

#include "ui/Title.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ScreenLayout::ScreenLayout(QWidget* screen, const QString& title)
    : m_screen(screen), m_outer(new QVBoxLayout(screen)), m_rows(new QGridLayout),
      m_body(new QHBoxLayout), m_buttons(new QVBoxLayout) {
    m_outer->addWidget(Title::label(screen, title, Title::ScreenPoints));
    m_outer->addLayout(m_rows);
    // The stretch of 1 gives spare height to the body, so the title and the rows stay compact.
    m_outer->addLayout(m_body, 1);
}

// Returned without a place in any layout; the caller puts it where it belongs, for example in
// rows().
QLabel* ScreenLayout::label(const QString& name, const QString& caption) {
    auto* l = new QLabel(caption, m_screen);
    l->setObjectName(name);
    // Labels carry names as typed; a name like "<b>Oak</b>" must never be read as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QListWidget* ScreenLayout::list(const QString& name, const QString& caption) {
    auto* l = new QListWidget(m_screen);
    l->setObjectName(name);
    l->setAccessibleName(caption);
    // Rows stay in the order of the query that filled them.
    l->setSortingEnabled(false);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    m_body->addWidget(l, 1);
    return l;
}

QPushButton* ScreenLayout::button(const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, m_screen);
    b->setObjectName(name);
    b->setAutoDefault(true);
    m_buttons->addWidget(b);
    return b;
}

// Call once, after the last list and button. The button column joins the body only here, which
// puts it to the right of the lists, and the stretch below the buttons holds them at the top.
void ScreenLayout::finish() {
    m_buttons->addStretch(1);
    m_body->addLayout(m_buttons);
    m_screen->resize(Width, Height);
}
