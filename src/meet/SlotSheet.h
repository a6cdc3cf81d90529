#pragma once

#include "data/Db.h"
#include "report/Sheet.h"

class CommandSource;

// Slot sheets: a landscape page per team with a row of empty class boxes for each of its
// riders and one row more. Fed by the reporting command SlotSheetsReport_Grouping.
class SlotSheet : public Report::Sheet {
public:
    static constexpr const char* Name = "RptSlotSheets";
    static constexpr const char* Command = "SlotSheetsReport_Grouping";
    static constexpr int Width = 14415;
    static constexpr int GridLeft = 2160;
    static constexpr int ColumnWidth = 675;
    static constexpr int LastColumnRight = 14256; // the 18th column has no heading
    static constexpr int ImageWidth = 660;
    static constexpr int ImageHeight = 1575;

    // Every team's sheet.
    SlotSheet(int meet, const QString& district, const QString& labelFolder);
    // The sheets of the teams named exactly `teamName`.
    SlotSheet(int meet, const QString& district, const QString& labelFolder,
              const QString& teamName);

    Report::Definition definition() const override;

    static int columnLeft(int k) { return GridLeft + ColumnWidth * (k - 1); }

    static CommandSource allTeamsSource();
    static CommandSource oneTeamSource(const QString& teamName);

protected:
    Report::Read read() override;
    std::function<void()> release() override;

private:
    int m_meet;
    QString m_district;
    QString m_labelFolder;
    bool m_single = false;
    QString m_teamName;
    Db::Rows m_classes; // read with the riders, so headings and rows come from one moment
};
