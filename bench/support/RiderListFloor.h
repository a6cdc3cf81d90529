#pragma once

// The rider list bench_report lays out (one team of 30 riders a page, a ruled grid on every
// row), and its floor: the same pages drawn by hand straight onto a QPdfWriter with the
// engine's settings, fonts and positions, so both PDFs are equal byte for byte apart from
// their creation date.
//   const RiderListFloor::Riders riders = RiderListFloor::riders(500);
//   Report::writePdf(Report::layout(RiderListFloor::definition(), RiderListFloor::data(riders)),
//   &a); RiderListFloor::draw(riders, &b);   // maskCreationDate(a) == maskCreationDate(b)
#include "report/ReportData.h"
#include "report/ReportDefinition.h"

#include <QString>
#include <QVector>

class QIODevice;

namespace RiderListFloor {

struct Rider {
    QString number;
    QString firstName;
    QString lastName;
};

struct Team {
    QString division;
    QString name;
    QVector<Rider> riders;
};

using Riders = QVector<Team>;

// `teams` teams of 30 riders each: one page a team.
Riders riders(int teams);

Report::Definition definition();
// The riders as the engine reads them: grouped by division and team name.
Report::Data data(const Riders& riders);

// Draws the rider list by hand: measures only the texts whose width a position or a clip
// needs. False when the PDF could not be written.
bool draw(const Riders& riders, QIODevice* device);

} // namespace RiderListFloor
