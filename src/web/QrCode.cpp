/*
 * Makes QR pictures with libqrencode, which is opened at run time rather than linked. library()
 * loads it once into a static slot, encode turns text into a grid of dark and light modules, and
 * image, scaleToFit and imageOfSize draw or measure that grid. Failure travels as empty values: an
 * empty Code gives scale 0, and scale 0 gives a null image.
 */
#include "web/QrCode.h"

#include <QPainter>

#include <dlfcn.h>
#include <qrencode.h>

namespace QrCode {

namespace {

// libqrencode with the two calls made of it, opened the first time a code is made.
struct Library {
    QByteArray name;
    bool tried = false;
    // qrencode.h supplies the function types only; the addresses are looked up by name in
    // library().
    decltype(&QRcode_encodeString) encodeString = nullptr;
    decltype(&QRcode_free) free = nullptr;
};

Library& slot() {
    static Library lib;
    return lib;
}

Library& library() {
    Library& lib = slot();
    if (lib.tried)
        return lib;
    // Set before the attempt, so a failed load is not repeated for each code; setLibraryName puts
    // it back to false.
    lib.tried = true;
    const QByteArray name = lib.name.isEmpty() ? QByteArray(QRENCODE_SONAME) : lib.name;
    void* handle = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        qWarning("%s", dlerror());
        return lib;
    }
    lib.encodeString =
        reinterpret_cast<decltype(&QRcode_encodeString)>(dlsym(handle, "QRcode_encodeString"));
    lib.free = reinterpret_cast<decltype(&QRcode_free)>(dlsym(handle, "QRcode_free"));
    // Both functions are kept or neither, so callers need to test encodeString alone: a code that
    // could be made but not freed would leak.
    if (!lib.encodeString || !lib.free) {
        lib.encodeString = nullptr;
        lib.free = nullptr;
        dlclose(handle);
    }
    return lib;
}

} // namespace

QString problem() {
    return library().encodeString ? QString()
                                  : QString("The QR code cannot be made: libqrencode is missing.");
}

void setLibraryName(const QByteArray& name) {
    // A library loaded before stays loaded; the next code is made with the one named.
    slot() = Library{name};
}

Code encode(const QString& text) {
    Code code;
    const QByteArray bytes = text.toUtf8();
    // The library reads a C string, so a NUL inside the text would cut the code short there.
    if (bytes.isEmpty() || bytes.contains('\0'))
        return code;
    const Library& lib = library();
    if (!lib.encodeString)
        return code;
    // Version 0 lets the library pick the smallest code that holds the text; the last 1 keeps
    // upper and lower case apart.
    QRcode* qr = lib.encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!qr)
        return code;
    code.width = qr->width;
    code.dark.resize(qr->width * qr->width);
    // Each byte of the library's map stands for one module; its lowest bit says dark.
    for (int i = 0; i < qr->width * qr->width; ++i)
        code.dark[i] = (qr->data[i] & 1) != 0;
    lib.free(qr);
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
    // 200 pixels for 37 modules give scale 5; 30 pixels would give 0, which is raised to 1, and
    // the picture is then wider than asked.
    return std::max(1, pixels / (code.width + 2 * QuietZone));
}

QImage imageOfSize(const QString& text, int pixels) {
    const QImage code = image(text, scaleToFit(text, pixels));
    if (code.isNull() || code.width() >= pixels)
        return code;
    // A 185-pixel code on a 200-pixel square starts at 15 / 2 = 7, leaving 7 white pixels before
    // it and 8 after.
    QImage out(pixels, pixels, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage((pixels - code.width()) / 2, (pixels - code.height()) / 2, code);
    return out;
}

} // namespace QrCode
