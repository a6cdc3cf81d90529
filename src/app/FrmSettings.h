#pragma once

#include "app/Activities.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

// The district settings screen: district number, number of rings and class line-up.
// It has no parent, so it stays usable while the main window is disabled.
class FrmSettings : public QWidget {
    Q_OBJECT
public:
    // returned gives the main window back when the screen closes, however it closes.
    explicit FrmSettings(Activities::ReturnStep returned, QWidget* parent = nullptr);

    // Longest district number accepted; it goes into titles and the export file name.
    static constexpr int DistrictMaxLength = 15;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void CmdSubmit_Click();
    void CmdCancel_Click();
    bool storeSettings();
    bool Switch_Lineup();

    QLineEdit* m_district = nullptr;
    QComboBox* m_rings = nullptr;
    QComboBox* m_lineup = nullptr;
    QPushButton* m_submit = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_loadedLineup = 0;
    Activities::ReturnStep m_returned;
};
