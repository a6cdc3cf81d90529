#pragma once

#include "data/ClassInRing.h"
#include "ui/Window.h"

class QLabel;
class QTreeWidget;

// "Placing Changes": the trail of one class in a ring at a meet, newest first: when, which
// place, the rider before and after, what made the change and at which station.
class PlacingChangesWindow : public Window {
    Q_OBJECT
public:
    // Reads the trail of the class; a failed read is told and leaves the list empty.
    // classText: "Class 15 - Cloverleaf Race".
    PlacingChangesWindow(const ClassInRing& key, const QString& classText,
                         QWidget* parent = nullptr);

    // The window open shows another class instead, where it stands.
    void showClass(const ClassInRing& key, const QString& classText);

private:
    void fill();

    ClassInRing m_key;
    QString m_classText;
    QLabel* m_heading = nullptr;
    QLabel* m_none = nullptr;
    QTreeWidget* m_list = nullptr;
};
