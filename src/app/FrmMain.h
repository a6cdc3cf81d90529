#pragma once

#include <QWidget>

class QLabel;

// The main window. (Start-up's view of it; navigation comes with the menu.)
class FrmMain : public QWidget {
    Q_OBJECT
public:
    explicit FrmMain(QWidget* parent = nullptr);
    ~FrmMain() override;

    static FrmMain* instance();

    void Form_Initialize();
    void Close_Current_Activity() {}

private:
    QLabel* m_title = nullptr;
};
