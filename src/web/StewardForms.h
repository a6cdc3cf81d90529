#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The steward's pages as plain data and their HTML. Every text from the season or from a
// phone is escaped as it is shown.
namespace StewardForms {

struct PairForm {
    QString told;      // why the last try was refused; empty at first
    QString nameTyped; // kept after a refusal
};
QByteArray pairPage(const PairForm& form);

struct ClassLine {
    int classNumber = 0;
    QString name;  // "Walk Trot"
    QString state; // "not placed", "entered", "checked", "not held"
};
struct RingLine {
    int ring = 0;
    QVector<ClassLine> classes;
};
struct ClassesPage {
    QString station; // "Ring 2 steward"
    int meet = 0;
    QVector<RingLine> rings;
    QString told; // read failure, or empty
};
QByteArray classesPage(const ClassesPage& page);

struct RiderChoice {
    QString number;
    QString text; // "12 - Ann Lee"
};
struct ClassPage {
    QString station;
    QString classText; // "Class 5 - Walk Trot"
    int meet = 0;
    int ring = 0;
    int classNumber = 0;
    QString state;
    QVector<RiderChoice> riders;
    QStringList placed; // 8 rider numbers now stored, "" for none
    // Sent back with the places, the token signing the rest.
    QString submissionId;
    int basis = 0;
    QString formToken;
};
QByteArray classPage(const ClassPage& page);

// After a send or a refusal: a title ("Sent", "Not Sent", "Already received") and its lines.
QByteArray answerPage(const QString& title, const QStringList& lines,
                      const QString& backHref = "/steward");

} // namespace StewardForms
