/*
 * Lays out and fills a one-page sign with the results address and its QR code. definition() places
 * the lines and puts the picture in directly, while read() supplies one record whose District,
 * WiFi and Address columns feed the fields of the layout. Both trim the typed network name and
 * test it for emptiness, and the two tests must agree, or the sign would keep a blank gap or lose
 * the Wi-Fi line.
 */
#include "web/ResultsSignSheet.h"

using Report::Align;
using Report::Font;

namespace {

const QString Family = QStringLiteral("Arial");
constexpr int Margin = 1080; // three quarters of an inch all round
constexpr int Width = Report::LetterWidth - 2 * Margin;
constexpr int Gap = 150;
constexpr int DistrictHeight = 700;
constexpr int HeadingHeight = 900;
constexpr int WifiHeight = 700;
constexpr int HowHeight = 700;
constexpr int CodeTwips = ResultsSignSheet::CodePixels * 15;
constexpr int AddressHeight = 900;

// Each line stands under the one before it, a gap apart; without a network's name the lines
// under it move up into its place.
constexpr int DistrictTop = 0;
// With the heights above, the tops come to 850, 1900, 2750, 3600 and 12540 twips, and the whole
// sign to 13440.
constexpr int HeadingTop = DistrictTop + DistrictHeight + Gap;
constexpr int WifiTop = HeadingTop + HeadingHeight + Gap;
constexpr int WifiShare = WifiHeight + Gap;
constexpr int HowTop = WifiTop + WifiShare;
constexpr int CodeTop = HowTop + HowHeight + Gap;
constexpr int AddressTop = CodeTop + CodeTwips + 2 * Gap;
constexpr int SignHeight = AddressTop + AddressHeight;
static_assert(SignHeight <= Report::LetterHeight - 2 * Margin, "the sign fits one page");

} // namespace

Report::Definition ResultsSignSheet::definition() const {
    const bool wifi = !m_sign.wifi.trimmed().isEmpty();
    // Without a network name, everything below the Wi-Fi line rises by 700 + 150 = 850 twips:
    // LblHow goes from 2750 to 1900, just where TxtWifi stands, which is why that field is hidden
    // then.
    const int up = wifi ? 0 : WifiShare;
    Report::Definition def(Name);
    def.setCaption("Results QR Code");
    def.setMargins(Margin, Margin, Margin, Margin);
    def.setWidth(Width);
    def.detail("Sign_Detail", SignHeight - up)
        .field("TxtDistrict", {0, DistrictTop, Width, DistrictHeight}, "District",
               Font::bolded(Family, 24), Align::Centre)
        .label("LblHeading", {0, HeadingTop, Width, HeadingHeight}, "Results on your phone",
               Font::bolded(Family, 32), Align::Centre)
        .field("TxtWifi", {0, WifiTop, Width, WifiHeight}, "WiFi", Font::bolded(Family, 20),
               Align::Centre)
        .label("LblHow", {0, HowTop - up, Width, HowHeight},
               "Scan the code with the phone's camera, or type the address into its browser. "
               "The show's network is all it needs.",
               Font::regular(Family, 14), Align::Centre)
        .image("ImgQrCode", {(Width - CodeTwips) / 2, CodeTop - up, CodeTwips, CodeTwips},
               m_sign.picture)
        .field("TxtAddress", {0, AddressTop - up, Width, AddressHeight}, "Address",
               Font::bolded(Family, 28), Align::Centre);
    // Without a network's name typed, the sign names none.
    def.section("Sign_Detail").element("TxtWifi").setVisible(wifi);
    return def;
}

Report::Read ResultsSignSheet::read() {
    Report::RecordSet sign({"District", "WiFi", "Address"});
    const QString wifi = m_sign.wifi.trimmed();
    // The values stand in the order of the column names above. District "7" prints as "District
    // 7"; an empty one leaves its line blank instead of printing the bare word.
    sign.addRow({m_sign.district.isEmpty() ? QString() : "District " + m_sign.district,
                 wifi.isEmpty() ? QString() : "Join the Wi-Fi: " + wifi, m_sign.address});
    Report::Read out;
    out.data = Report::Data::flat(sign.rows());
    return out;
}
