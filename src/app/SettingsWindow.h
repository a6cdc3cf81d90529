#pragma once

#include "app/Activities.h"
#include "ui/Window.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The district settings window: district number, number of rings and class line-up.
// It has no parent, so it stays usable while the main window is disabled.
class SettingsWindow : public Window {
    Q_OBJECT
public:
    // returned gives the main window back when the screen closes, however it closes.
    explicit SettingsWindow(Activities::ReturnStep returned, QWidget* parent = nullptr);

    // Longest district number accepted; it goes into titles and the export file name.
    static constexpr int DistrictMaxLength = 15;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void onSubmitClicked();
    bool storeSettings();
    bool switchLineup();

    QLineEdit* m_district = nullptr;
    QComboBox* m_rings = nullptr;
    QComboBox* m_lineup = nullptr;
    QPushButton* m_submit = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_loadedLineup = 0;
    Activities::ReturnStep m_returned;
};
