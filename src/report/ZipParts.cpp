/*
 * Checks a finished zip file by reading it into memory and walking its central directory. flaw()
 * takes the member count and the directory's offset from the end record, then hands each entry to
 * memberFlaw(), which unpacks and compares the member and passes back where the next entry starts.
 * The first fault ends the walk and its text is the result. Offsets come from the file itself, so
 * they go through inRange() before anything is read there.
 */
#include "report/ZipParts.h"

#include <QFile>
#include <QXmlStreamReader>

#include <zlib.h>

namespace ZipParts {

namespace {

// Zip stores the low byte first, so the bytes are taken from the last to the first: 0x50 0x4B
// gives 0x4B50. The caller must have checked the range, and size may be at most 4.
quint32 le(const QByteArray& bytes, qsizetype at, int size) {
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | quint8(bytes[at + i]);
    return v;
}

bool inRange(const QByteArray& bytes, qsizetype at, qsizetype size) {
    return at >= 0 && size >= 0 && at + size <= bytes.size();
}

// Where the end-of-directory record starts, or -1.
qsizetype endRecord(const QByteArray& bytes) {
    // The record is 22 bytes plus a comment of up to 65535, so the search runs back from the last
    // place it can start. A file under 22 bytes skips the loop and gives -1.
    for (qsizetype at = bytes.size() - 22; at >= 0 && at >= bytes.size() - 22 - 65535; --at)
        if (le(bytes, at, 4) == 0x06054b50)
            return at;
    return -1;
}

// The output buffer has exactly the size the directory gives. A stream that holds more cannot
// reach Z_STREAM_END, and one that ends sooner shows in total_out.
bool inflated(const QByteArray& packed, qsizetype size, QByteArray& out) {
    out.resize(size);
    z_stream s{};
    // Negative window bits mean raw deflate: zip members have no zlib header or trailer.
    if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
        return false;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    s.avail_in = uInt(packed.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    const int result = inflate(&s, Z_FINISH);
    const bool whole = result == Z_STREAM_END && s.total_out == uLong(size);
    inflateEnd(&s);
    return whole;
}

// XML cut short makes the reader raise an error, which also ends the loop. At least one element
// must have been seen as well.
bool wellFormed(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    bool root = false;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement)
            root = true;
    return root && !reader.hasError();
}

QString memberFlaw(const QByteArray& bytes, qsizetype entry, qsizetype& next) {
    if (!inRange(bytes, entry, 46) || le(bytes, entry, 4) != 0x02014b50)
        return "its directory is broken";
    const quint32 method = le(bytes, entry + 10, 2);
    const quint32 crc = le(bytes, entry + 16, 4);
    const qsizetype packedSize = le(bytes, entry + 20, 4);
    const qsizetype size = le(bytes, entry + 24, 4);
    const qsizetype nameLength = le(bytes, entry + 28, 2);
    const qsizetype local = le(bytes, entry + 42, 4);
    // An entry is 46 fixed bytes, then name, extra field and comment. With a 19-byte name and
    // neither of the others, the next entry starts 65 bytes on.
    next = entry + 46 + nameLength + le(bytes, entry + 30, 2) + le(bytes, entry + 32, 2);
    if (!inRange(bytes, entry + 46, nameLength))
        return "its directory is broken";
    const QString name = QString::fromUtf8(bytes.mid(entry + 46, nameLength));
    if (!inRange(bytes, local, 30) || le(bytes, local, 4) != 0x04034b50)
        return name + " is missing";
    // The local header has name and extra lengths of its own, which can differ from the
    // directory's, so the data's start is worked out from these.
    const qsizetype data = local + 30 + le(bytes, local + 26, 2) + le(bytes, local + 28, 2);
    if (!inRange(bytes, data, packedSize))
        return name + " is cut short";
    const QByteArray packed = bytes.mid(data, packedSize);
    QByteArray content;
    if (method == 0)
        content = packed;
    else if (method != 8 || !inflated(packed, size, content))
        return name + " cannot be unpacked";
    // A stored member reaches this point without any size check, so the size is compared here for
    // both methods.
    if (content.size() != size ||
        crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size())) != crc)
        return name + " does not match its checksum";
    if ((name.endsWith(".xml") || name.endsWith(".rels")) && !wellFormed(content))
        return name + " is incomplete";
    return {};
}

} // namespace

QString flaw(const QString& zipPath) {
    QFile file(zipPath);
    if (!file.open(QIODevice::ReadOnly))
        return "it cannot be read back: " + file.errorString();
    const QByteArray bytes = file.readAll();
    const qsizetype end = endRecord(bytes);
    if (end < 0)
        return "it has no zip directory";
    const int entries = int(le(bytes, end + 10, 2));
    qsizetype entry = le(bytes, end + 16, 4);
    if (entries == 0)
        return "it holds nothing";
    for (int i = 0; i < entries; ++i) {
        qsizetype next = -1;
        if (const QString why = memberFlaw(bytes, entry, next); !why.isEmpty())
            return why;
        entry = next;
    }
    return {};
}

} // namespace ZipParts
