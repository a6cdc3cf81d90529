/*
 * Turns the class catalogue into report rows that hold two cards each, under fields prefixed C1
 * and C2. readCards fetches the classes in number order and hands them to buildJudgesCards, which
 * goes through the rings and, within each, the classes, filling left and right in turn.
 */
#include "meet/JudgesCards.h"

namespace JudgesCards {

namespace {
// Sets the order of the values too: setCard pairs values[i] with Suffixes[i], so a card list needs
// these four in this order.
const QStringList Suffixes = {"Meet", "Ring", "ClassNumber", "ClassName"};

void setCard(Report::RecordSet& cards, int row, const QString& side, const QStringList& values) {
    for (int i = 0; i < Suffixes.size(); ++i)
        cards.set(row, side + Suffixes[i], values[i]);
}
} // namespace

QStringList fields() {
    QStringList out;
    for (const QString side : {"C1", "C2"})
        for (const QString& suffix : Suffixes)
            out << side + suffix;
    return out;
}

Report::RecordSet buildJudgesCards(int meet, int rings, const Db::Rows& classes) {
    Report::RecordSet cards(fields());
    const QStringList blank(Suffixes.size(), QStringLiteral(" "));
    int row = -1;
    // Not reset between rings, so a row may span two: 2 rings of 3 classes give 3 rows, the second
    // holding ring 1's last class and ring 2's first.
    bool left = true;
    for (int ring = 1; ring <= rings; ++ring) {
        for (const Db::Row& c : classes) {
            const QStringList card = {QString::number(meet), QString::number(ring),
                                      QString::number(c.toInt("ClassNumber")), c.text("ClassName")};
            if (left) {
                row = cards.addRow();
                setCard(cards, row, "C1", card);
                // Stays only if no further card comes to overwrite it.
                setCard(cards, row, "C2", blank);
            } else {
                setCard(cards, row, "C2", card);
            }
            left = !left;
        }
    }
    return cards;
}

Cards readCards(int meet, int rings) {
    const Db::Read classes =
        Db::read("SELECT ClassName, ClassNumber FROM TblClass ORDER BY ClassNumber");
    Cards out;
    out.result = classes.result;
    // After a failed read the cards keep their fields but have no rows.
    if (classes.ok())
        out.cards = buildJudgesCards(meet, rings, classes.rows);
    return out;
}

} // namespace JudgesCards
