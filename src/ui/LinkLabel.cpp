/*
 * Routes a left-button release and the activation keys into trigger(), which runs the stored
 * action.
 */
#include "ui/LinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the label does not act, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        trigger();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        trigger();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void LinkLabel::trigger() {
    // Calling an empty std::function throws, so a label without an action does nothing.
    if (isEnabled() && m_action)
        m_action();
}
