#include "resource_image.h"
#include "platform/bitmap.h"
#include <QImageReader>
#include <QLocale>
#include <QResource>
#include <QThread>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <thread>

namespace {

std::uint32_t Le32(const uchar* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// The pictures read ahead: the thread that reads them, and each one until it is taken.
struct TPicturesAhead {
    std::thread Reader;
    std::map<QString, QImage> Ready;
    ~TPicturesAhead() {
        if (Reader.joinable())
            Reader.join();
    }
};
TPicturesAhead& PicturesAhead() {
    static TPicturesAhead ahead;
    return ahead;
}

// The picture of a BMP resource that ReadPlainBmp takes; a null image for any other. Touches no
// object of the toolkit that belongs to a thread, so it may run before the application exists and
// beside it (the locale given keeps the system's from being looked up before the application
// sets it up).
QImage ReadPlainBmpResource(const QString& path) {
    if (!path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        return {};
    const QResource resource(path, QLocale::c());
    if (!resource.isValid())
        return {};
    // Straight from the program's bytes when they are stored as they are, else unpacked once.
    return ReadPlainBmp(
        resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                      qsizetype(resource.size()))
            : resource.uncompressedData());
}

// A reader of the picture in the format its name gives, and no other.
std::unique_ptr<QImageReader> ResourceReader(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    auto reader = std::make_unique<QImageReader>(
        path, dot < 0 ? QByteArray() : path.mid(dot + 1).toLatin1().toLower());
    reader->setAutoDetectImageFormat(false);
    return reader;
}

QImage DecodeResourceImage(const QString& path) {
    if (QImage plain = ReadPlainBmpResource(path); !plain.isNull())
        return plain;
    return ResourceReader(path)->read();
}

} // namespace

// A 24-bit uncompressed BMP holds its rows in the byte order of a 24-bit bitmap (blue, green,
// red), so it is copied row by row into one, without the reader's way through 32-bit pixels and
// back: the background is the largest picture read before the first window shows.
QImage ReadPlainBmp(const QByteArray& bytes) {
    constexpr qsizetype kHeaders = 14 + 40;
    if (bytes.size() < kHeaders || bytes[0] != 'B' || bytes[1] != 'M')
        return {};
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const std::uint32_t offset = Le32(d + 10), infoSize = Le32(d + 14);
    const auto width = std::int32_t(Le32(d + 18)), height = std::int32_t(Le32(d + 22));
    const unsigned planes = d[26] | d[27] << 8, bits = d[28] | d[29] << 8;
    if (infoSize < 40 || planes != 1 || bits != 24 || Le32(d + 30) != 0 /* BI_RGB */ ||
        width <= 0 || width > 16384 || height == 0 || height < -16384 || height > 16384)
        return {};
    const int rows = height < 0 ? -height : height;
    const qsizetype rowBytes = qsizetype(width) * 3, stride = (rowBytes + 3) & ~qsizetype(3);
    // The pixels follow the info header, whatever its version's length.
    if (offset < 14 + std::uint64_t(infoSize) || qsizetype(offset) > bytes.size() ||
        (bytes.size() - qsizetype(offset)) / stride < rows)
        return {};
    QImage image(width, rows, QImage::Format_BGR888);
    if (image.isNull())
        return {};
    for (int y = 0; y < rows; ++y) {
        const int from = height < 0 ? y : rows - 1 - y; // bottom-up unless the height is negative
        std::memcpy(image.scanLine(y), d + offset + qsizetype(from) * stride,
                    std::size_t(rowBytes));
    }
    return image;
}

void ReadPicturesAhead(const QStringList& paths) {
    WaitForPicturesAhead();
    if (paths.isEmpty())
        return;
    // The toolkit takes the first thread that asks for its thread data for the main one: this
    // one, before the reader asks. The readers' table of image plugins is made here too, so that
    // it belongs to this thread: a reader that finds the handler of a picture makes it (without
    // loading any plugin, as asking for the supported formats would).
    QThread::currentThread();
    for (const QString& path : paths)
        if (!path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) {
            ResourceReader(path)->canRead();
            break;
        }
    TPicturesAhead& ahead = PicturesAhead();
    ahead.Reader = std::thread([paths, &ahead] {
        for (const QString& path : paths)
            if (QImage image = DecodeResourceImage(path); !image.isNull())
                ahead.Ready[path] = std::move(image);
    });
}

void WaitForPicturesAhead() {
    TPicturesAhead& ahead = PicturesAhead();
    if (!ahead.Reader.joinable())
        return;
    ahead.Reader.join();
#if defined(__GLIBC__)
    // The reader's thread had a heap of its own; what the decoding left free there goes back.
    malloc_trim(0);
#endif
}

QImage ReadResourceImage(const QString& path) {
    WaitForPicturesAhead();
    auto& ready = PicturesAhead().Ready;
    if (auto it = ready.find(path); it != ready.end()) {
        QImage image = std::move(it->second);
        ready.erase(it);
        return image;
    }
    return DecodeResourceImage(path);
}

TPixelFormat ResourcePixelFormat(const std::string& name) {
    const std::string n = Lower(name);
    if (n == "charset")
        return TPixelFormat::pf15bit;
    return TPixelFormat::pf24bit;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
