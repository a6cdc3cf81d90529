#pragma once

#include "report/Sheet.h"

class CommandSource;

// "District n Ring Assigments for Meet m": a group per ring in ring order, its teams by
// division and name. Fed by the reporting command RingAssignmentReport_Grouping.
class RingAssignmentsSheet : public Report::Sheet {
public:
    static constexpr const char* Name = "RptRingAssignments";
    static constexpr const char* Command = "RingAssignmentReport_Grouping";
    static constexpr int Width = 10080;

    RingAssignmentsSheet(int meet, const QString& district);

    Report::Definition definition() const override;

    // The command's design (every meet) and the meet's source the sheet reopens it with.
    static CommandSource designSource();
    static CommandSource meetSource(int meet);

protected:
    Report::Read read() override;
    std::function<void()> release() override;

private:
    int m_meet;
    QString m_district;
};
