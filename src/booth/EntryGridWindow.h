#pragma once

#include "booth/EntryGridLayout.h"
#include "booth/EntrySave.h"
#include "data/ClassCatalogue.h"
#include "ui/Window.h"

#include <QString>
#include <QVector>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QStringListModel;

// The entry grid: one row per rider of a team, a tick box per class, the relay partner box
// in column 18. A window of its own that stays usable while the team picker and the main
// window are disabled, placed by the screen's size rather than centred.
class EntryGridWindow : public Window {
    Q_OBJECT
public:
    // The grid of the team's riders at the meet, built whole before it is shown. Null when it
    // cannot be built: the user has been told and the window is closing.
    static EntryGridWindow* open(int teamCode, int meet);
    ~EntryGridWindow() override;

    int meet() const { return m_meet; }
    int teamCode() const { return m_teamCode; }
    int riderCount() const { return int(m_riders.size()); }
    const EntryGridLayout& entryLayout() const { return *m_layout; }
    int entryCount(int classNumber) const { return m_count[classNumber]; }
    int classLimit(int classNumber) const { return m_limit[classNumber]; }
    // Why a box of a full class takes no tick: its tooltip and accessible description.
    static QString limitReason(int classNumber, int limit);
    // What the grid shows, row by row: the ticks and the partner boxes' texts.
    QVector<EntryRow> shownRows() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Rider {
        QString number;
        QString first;
        QString last;
    };

    EntryGridWindow(int teamCode, int meet);
    bool build();
    bool loadClassLimits();
    bool loadTeam();
    bool loadRiders();
    void clearEntryCounts();
    void setScrollBars();
    bool buildHeadings();
    void buildRows();
    void placeButtons();
    bool loadEntries();
    bool readBasis();
    void drawGridLines();
    bool readFailed(const QString& what, const QString& detail);

    void boxToggled(int row, int classNumber, bool ticked);
    void checkLimit(int classNumber);
    void showCount(int classNumber);
    static void showLimitReason(QCheckBox* box, const QString& reason, bool held);
    void scrollColumns(int value);
    void scrollRows(int value);
    void placeHeadings();
    void placeRow(int row);
    // A row's partner box is made when its row and column 18 first come into the window:
    // most rows of a large team are never scrolled to. Until then the row keeps its text and
    // whether it is enabled.
    QComboBox* partnerBox(int row);
    QString partnerText(int row) const;
    void setPartnerText(int row, const QString& text);
    void setPartnerEnabled(int row, bool enabled);
    void onApplyClicked();

    QCheckBox* box(int row, int classNumber) const {
        return m_boxes[ClassCatalogue::ClassCount * (row - 1) + classNumber - 1];
    }
    // Places a widget at a rectangle given in twips and shows or hides it.
    static void put(QWidget* widget, const QRect& twips, bool shown);

    int m_meet = 0;
    int m_teamCode = -1;
    bool m_built = false;
    int m_hValue = 0; // the previous scroll values
    int m_vValue = 0;
    QVector<Rider> m_riders;
    std::unique_ptr<EntryGridLayout> m_layout;
    std::array<int, ClassCatalogue::ClassCount + 1> m_limit{}; // by class number; 0 unused
    std::array<int, ClassCatalogue::ClassCount + 1> m_count{}; // by class number; 0 unused
    QStringList m_classNames;                                  // of the classes in number order
    EntrySave::Basis m_basis; // the riders' stored rows as the grid read them

    QLineEdit* m_team = nullptr;
    std::array<QLabel*, EntryGridLayout::Columns + 1> m_headings{}; // 1 to 18
    std::array<QLabel*, ClassCatalogue::ClassCount + 1> m_counts{}; // 1 to 17, under headings
    QVector<QLabel*> m_riderLabels;                                 // row r at r - 1
    QVector<QCheckBox*> m_boxes;                                    // box (r, c) at 17(r-1)+c-1
    QVector<QComboBox*> m_partners;                                 // row r at r - 1, or null
    struct PendingPartner {
        QString text;
        bool enabled = false;
    };
    QVector<PendingPartner> m_pendingPartners; // row r at r - 1, while its box is not made
    int m_partnerLength = 0;
    QStringListModel* m_partnerList = nullptr;
    QScrollBar* m_vbar = nullptr;
    QScrollBar* m_hbar = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_cancel = nullptr;
};
