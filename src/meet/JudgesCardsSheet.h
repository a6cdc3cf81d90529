#pragma once

#include "report/Sheet.h"

// "District n Judges Card": two cards a page for every class in every ring of a meet, with
// dashed cut lines between and under them. Built in memory; nothing is read but the classes.
class JudgesCardsSheet : public Report::Sheet {
public:
    static constexpr const char* Name = "RptJudgesCards";
    static constexpr int Width = 11520;
    static constexpr int BandHeight = 7488;
    static constexpr int RightCard = 6048; // the right card repeats the left one this far over
    static constexpr int CutLine = 5328;

    JudgesCardsSheet(int meet, int rings, const QString& district);

    Report::Definition definition() const override;

    // The places written on every card, top to bottom.
    static const QStringList& placeCaptions();

protected:
    Report::Read read() override;

private:
    int m_meet;
    int m_rings;
    QString m_district;
};
