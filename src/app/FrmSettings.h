#pragma once

#include <QWidget>

// The district settings screen. (Start-up's view of it.)
class FrmSettings : public QWidget {
    Q_OBJECT
public:
    explicit FrmSettings(QWidget* parent = nullptr);
};
