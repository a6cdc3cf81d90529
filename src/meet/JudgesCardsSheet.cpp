/*
 * Lays out and fills the judges cards report, two cards side by side in one detail band.
 * definition draws the same card twice, the second shifted right, and read supplies the rows from
 * JudgesCards. The two meet only through field names: the prefix C1 or C2 given to card must match
 * the one JudgesCards puts on its fields.
 */
#include "meet/JudgesCardsSheet.h"

#include "meet/JudgesCards.h"

namespace {
using Report::Align;
using Report::Font;

const QString Family = QStringLiteral("Times New Roman");
constexpr int PlaceLabelX = 1008;
constexpr int WritingLineX = 2718;
constexpr int WritingLineLength = 1500;
// Tops and line heights are matched by index with placeCaptions, nine of each; a further caption
// needs an entry in both arrays, or the loop in card reads past their end.
const int PlaceTops[] = {2100, 2600, 3100, 3600, 4100, 4608, 5100, 5600, 6100};
const int WritingLineYs[] = {2470, 2970, 3470, 3970, 4470, 4970, 5470, 5970, 6470};

// One card; `side` is "C1" or "C2", `dx` its offset from the left card.
void card(Report::Section& band, const QString& side, int dx, const QString& title) {
    // Each left edge below adds dx, and each name and data field starts with side: for "C2" the
    // ring value stands at 6048 + 2736 = 8784 and comes from C2Ring.
    const Font label = Font::bolded(Family, 15);
    const Font value = Font::bolded(Family, 15.75);
    band.label(side + "LblDistrict", {dx + 144, 144, 4605, 0}, title, Font::bolded(Family, 18),
               Align::Centre)
        .label(side + "LblMeet", {dx + 0, 720, 864, 0}, "Meet:", label)
        .field(side + "Meet", {dx + 864, 720, 1008, 0}, side + "Meet", value)
        .label(side + "LblRing", {dx + 1872, 720, 864, 0}, "Ring:", label)
        .field(side + "Ring", {dx + 2736, 720, 864, 0}, side + "Ring", value)
        .label(side + "LblClassNumber", {dx + 3600, 720, 1152, 0}, "Class #:", label)
        .field(side + "ClassNumber", {dx + 4752, 720, 576, 0}, side + "ClassNumber", label)
        .field(side + "ClassName", {dx + 0, 1296, 5040, 0}, side + "ClassName", label,
               Align::Centre);
    const QStringList& places = JudgesCardsSheet::placeCaptions();
    for (int i = 0; i < places.size(); ++i) {
        const QString n = QString::number(i + 1);
        // The caption's box is 2718 - 1008 = 1710 wide, so it ends where its writing line starts;
        // the line then runs to 4218 on the left card.
        band.label(side + "LblPlace" + n,
                   {dx + PlaceLabelX, PlaceTops[i], WritingLineX - PlaceLabelX, 0}, places[i],
                   label)
            .hline(side + "LinePlace" + n, dx + WritingLineX, dx + WritingLineX + WritingLineLength,
                   WritingLineYs[i]);
    }
    band.label(side + "LblInitials", {dx + 720, 6912, 2304, 0}, "Judges Initials", value)
        .hline(side + "LineInitials", dx + 3024, dx + 3024 + WritingLineLength, 7200);
}
} // namespace

JudgesCardsSheet::JudgesCardsSheet(int meet, int rings, const QString& district)
    : m_meet(meet), m_rings(rings), m_district(district) {}

const QStringList& JudgesCardsSheet::placeCaptions() {
    // Built once and kept for the program's life, so the returned reference stays valid.
    static const QStringList captions = {"1st Place ", "2nd Place ", "3rd Place ",
                                         "4th Place ", "5th Place ", "6th Place ",
                                         "7th Place ", "8th Place ", "HM"};
    return captions;
}

Report::Definition JudgesCardsSheet::definition() const {
    Report::Definition def(Name);
    def.setCaption("Judges Cards");
    def.setTitle(QString("Judges Cards, Meet %1").arg(m_meet));
    def.setWidth(Width);
    def.setMargins(360, 360, 1440, 1440);
    def.setDefaultFont(Font::bolded(Family, 15));
    def.reportHeader("ReportHeader", 0);
    def.pageHeader("PageHeader", 0);
    // Kept together so that a page break does not cut through a pair of cards.
    Report::Section& band = def.detail("Section1", BandHeight).setKeepTogether();
    const QString title = "District " + m_district + " Judges Card";
    card(band, "C1", 0, title);
    card(band, "C2", RightCard, title);
    // The cut at 5328 falls in the gap between the cards: the left one's fields end at 5040 and
    // the right one starts at 6048. The lower line runs along the band's bottom edge, under both.
    band.vrule("LineCut", CutLine, Report::LineStyle::Dashed)
        .hline("LineBottom", 0, Width, BandHeight, Report::LineStyle::Dashed);
    def.pageFooter("PageFooter", 0);
    def.reportFooter("ReportFooter", 0);
    return def;
}

Report::Read JudgesCardsSheet::read() {
    const JudgesCards::Cards cards = JudgesCards::readCards(m_meet, m_rings);
    // A failed read is reported as such and not shown as a meet without cards.
    if (!cards.ok())
        return Report::Read::failed("classes", cards.result);
    return {Report::Data::flat(cards.cards.rows())};
}
