#pragma once

#include "ui/Form.h"

class QLabel;
class QTreeWidget;

// "Placing Changes": the trail of one class in a ring at a meet, newest first: when, which
// place, the rider before and after, what made the change and at which station.
class PlacingChangesWindow : public Form {
    Q_OBJECT
public:
    explicit PlacingChangesWindow(QWidget* parent = nullptr);

    // Reads the trail; a failed read is told and leaves the list empty.
    void showChanges(int ring, int classNumber, const QString& classText, int meet);

private:
    void fill();

    int m_ring = 0;
    int m_classNumber = 0;
    int m_meet = 0;
    QString m_classText;
    QLabel* m_heading = nullptr;
    QLabel* m_none = nullptr;
    QTreeWidget* m_list = nullptr;
};
