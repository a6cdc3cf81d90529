#pragma once

#include <QImage>
#include <QString>
#include <QVector>

// The address of the results board as a QR code a phone's camera reads.
namespace QrCode {

inline constexpr int QuietZone = 4; // modules of white around the code, as readers need

struct Code {
    int width = 0;      // modules across the code itself, without the quiet zone
    QVector<bool> dark; // width * width, row by row
    bool ok() const { return width > 0; }
};

// Medium error correction, eight-bit mode; an empty code when the text cannot be encoded or
// the library that makes codes cannot be loaded.
Code encode(const QString& text);

// Why no code can be made at all ("The QR code cannot be made: libqrencode is missing."), or
// empty once the library is loaded. It is loaded on first use, not at the program's start.
QString problem();
// Test seam: the library's file name in place of the usual one; empty puts it back.
void setLibraryName(const QByteArray& name);

// The code drawn black on white, each module `scale` pixels square, the quiet zone around it;
// a null image when the text cannot be encoded.
QImage image(const QString& text, int scale);
// The largest scale at which the code with its quiet zone fits into `pixels`.
int scaleToFit(const QString& text, int pixels);
// The code at that scale centred on a white square of `pixels` (a wider quiet zone), so a
// box of that size shows it centred; larger than `pixels` only when even scale 1 is.
QImage imageOfSize(const QString& text, int pixels);

} // namespace QrCode
