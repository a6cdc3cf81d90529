#include "web/QrCode.h"

#include <QPainter>

#include <qrencode.h>

namespace QrCode {

Code encode(const QString& text) {
    Code code;
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || bytes.contains('\0'))
        return code;
    QRcode* qr = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!qr)
        return code;
    code.width = qr->width;
    code.dark.resize(qr->width * qr->width);
    // Each byte of the library's map stands for one module; its lowest bit says dark.
    for (int i = 0; i < qr->width * qr->width; ++i)
        code.dark[i] = (qr->data[i] & 1) != 0;
    QRcode_free(qr);
    return code;
}

QImage image(const QString& text, int scale) {
    const Code code = encode(text);
    if (!code.ok() || scale < 1)
        return {};
    const int modules = code.width + 2 * QuietZone;
    QImage out(modules * scale, modules * scale, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    for (int y = 0; y < code.width; ++y)
        for (int x = 0; x < code.width; ++x)
            if (code.dark[y * code.width + x])
                painter.fillRect((x + QuietZone) * scale, (y + QuietZone) * scale, scale, scale,
                                 Qt::black);
    return out;
}

int scaleToFit(const QString& text, int pixels) {
    const Code code = encode(text);
    if (!code.ok())
        return 0;
    return std::max(1, pixels / (code.width + 2 * QuietZone));
}

} // namespace QrCode
