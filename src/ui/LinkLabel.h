#pragma once

#include <QLabel>
#include <functional>

// A label used as a link: it takes the focus and acts on a click, Space or Enter.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString& text, QWidget* parent);

    void setAction(std::function<void()> action) { m_action = std::move(action); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void trigger();

    std::function<void()> m_action;
};
