#include "platform/bitmap.h"
#include "base/exceptions.h"
#include "resource_image.h"
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QPainter>
#include <QResource>
#include <QThread>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <new>
#include <thread>

namespace {

QImage::Format QtFormat(TPixelFormat f) {
    switch (f) {
    case TPixelFormat::pf24bit:
        return QImage::Format_BGR888;
    case TPixelFormat::pf15bit:
        return QImage::Format_RGB555;
    case TPixelFormat::pfDevice:
        break;
    }
    return QImage::Format_RGB32;
}

// 5-5-5 pixels widened with their top bits repeated below, so that 31 becomes 255 and the
// colours of a 16-bit picture come back as they were drawn.
QImage Widen555(const QImage& src, QImage::Format to) {
    QImage out(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const std::uint16_t*>(src.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int r = (in[x] >> 10) & 31, g = (in[x] >> 5) & 31, b = in[x] & 31;
            o[x] = qRgb((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
        }
    }
    return to == QImage::Format_RGB32 ? out : out.convertToFormat(to);
}

QImage Convert(const QImage& src, QImage::Format to) {
    if (src.format() == QImage::Format_RGB555 && to != QImage::Format_RGB555)
        return Widen555(src, to);
    return src.convertToFormat(to);
}

bool Is32(const QImage& image) {
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Clips a copy of size w x h from (sx, sy) in a source of sw x sh to (dx, dy) in a target of
// tw x th; returns false when nothing is left.
bool ClipCopy(int& dx, int& dy, int& sx, int& sy, int& w, int& h, int tw, int th, int sw, int sh) {
    auto clip = [&](int& d, int& s, int& len, int dlim, int slim) {
        if (d < 0) {
            s -= d;
            len += d;
            d = 0;
        }
        if (s < 0) {
            d -= s;
            len += s;
            s = 0;
        }
        len = std::min({len, dlim - d, slim - s});
    };
    clip(dx, sx, w, tw, sw);
    clip(dy, sy, h, th, sh);
    return w > 0 && h > 0;
}

} // namespace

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

// ---- TCanvas ----

int TCanvas::Width() const {
    return Image ? Image->width() : 0;
}
int TCanvas::Height() const {
    return Image ? Image->height() : 0;
}

void TCanvas::Changed(const TRect& r) const {
    if (OnChange)
        OnChange(r);
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    if (!Image || bitmap.Width() == 0 || bitmap.Height() == 0)
        return;
    const QImage& src = bitmap.Image();
    if (!bitmap.Transparent) {
        CopyRect(Bounds(x, y, src.width(), src.height()), bitmap.Canvas(),
                 Bounds(0, 0, src.width(), src.height()));
        return;
    }
    const QRgb key = src.pixel(0, src.height() - 1);
    int dx = x, dy = y, sx = 0, sy = 0, w = src.width(), h = src.height();
    if (!ClipCopy(dx, dy, sx, sy, w, h, Image->width(), Image->height(), src.width(), src.height()))
        return;
    if (Is32(*Image) && Is32(src)) {
        const QRgb k = key & 0xffffff;
        for (int row = 0; row < h; ++row) {
            const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy + row)) + sx;
            QRgb* out = reinterpret_cast<QRgb*>(Image->scanLine(dy + row)) + dx;
            for (int col = 0; col < w; ++col)
                if ((in[col] & 0xffffff) != k)
                    out[col] = 0xff000000u | in[col];
        }
    } else {
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                const QRgb p = src.pixel(sx + col, sy + row);
                if (p != key)
                    Image->setPixel(dx + col, dy + row, p);
            }
    }
    Changed(Bounds(dx, dy, w, h));
}

void TCanvas::CopyRect(const TRect& dst, const TCanvas& source, const TRect& src) {
    if (!Image || !source.Image)
        return;
    int dx = dst.Left, dy = dst.Top, sx = src.Left, sy = src.Top;
    int w = std::min(dst.Width(), src.Width()), h = std::min(dst.Height(), src.Height());
    if (!ClipCopy(dx, dy, sx, sy, w, h, Image->width(), Image->height(), source.Image->width(),
                  source.Image->height()))
        return;
    if (Image->format() == source.Image->format()) {
        const int bpp = Image->depth() / 8;
        for (int row = 0; row < h; ++row)
            std::copy_n(source.Image->constScanLine(sy + row) + sx * bpp, w * bpp,
                        Image->scanLine(dy + row) + dx * bpp);
    } else if (source.Image->format() == QImage::Format_BGR888 && Is32(*Image)) {
        // The background is 24-bit and the window's picture 32-bit: the most common copy.
        for (int row = 0; row < h; ++row) {
            const std::uint8_t* in = source.Image->constScanLine(sy + row) + 3 * sx;
            QRgb* out = reinterpret_cast<QRgb*>(Image->scanLine(dy + row)) + dx;
            for (int col = 0; col < w; ++col, in += 3)
                out[col] = qRgb(in[2], in[1], in[0]);
        }
    } else if (Image->format() == QImage::Format_BGR888 && Is32(*source.Image)) {
        for (int row = 0; row < h; ++row) {
            const QRgb* in =
                reinterpret_cast<const QRgb*>(source.Image->constScanLine(sy + row)) + sx;
            std::uint8_t* out = Image->scanLine(dy + row) + 3 * dx;
            for (int col = 0; col < w; ++col, out += 3) {
                out[0] = std::uint8_t(qBlue(in[col]));
                out[1] = std::uint8_t(qGreen(in[col]));
                out[2] = std::uint8_t(qRed(in[col]));
            }
        }
    } else if (source.Image->format() == QImage::Format_RGB555) {
        const QImage part = Convert(source.Image->copy(sx, sy, w, h), Image->format());
        QPainter p(Image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(dx, dy), part);
    } else {
        QPainter p(Image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(dx, dy), *source.Image, QRect(sx, sy, w, h));
    }
    Changed(Bounds(dx, dy, w, h));
}

void TCanvas::Line(int x1, int y1, int x2, int y2) {
    if (!Image)
        return;
    // Bresenham, end point excluded, as the platform's line drawing does.
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy;
    int x = x1, y = y1;
    while (!(x == x2 && y == y2)) {
        SetPixel(x, y, PenColor);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    Changed(Rect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1));
}

TColor TCanvas::Pixel(int x, int y) const {
    if (!Image || x < 0 || y < 0 || x >= Image->width() || y >= Image->height())
        return 0;
    return Image->pixel(x, y) & 0xffffff;
}

void TCanvas::SetPixel(int x, int y, TColor c) {
    if (!Image || x < 0 || y < 0 || x >= Image->width() || y >= Image->height())
        return;
    Image->setPixel(x, y, 0xff000000u | c);
}

// ---- TBitmap ----

TBitmap::TBitmap() : Img(std::make_unique<QImage>()), CanvasObj(Img.get()) {}

TBitmap::TBitmap(int width, int height, TPixelFormat format)
    : Img(std::make_unique<QImage>(width, height, QtFormat(format))), Format(format),
      CanvasObj(Img.get()) {
    Img->fill(Qt::white);
}

TBitmap TBitmap::Black(int width, int height) {
    // Fresh memory from the system reads as zeros, which is black in the display's format, and
    // takes no room until it is written: a window's picture costs nothing before it is drawn.
    TBitmap bitmap;
    const qsizetype rowBytes = qsizetype(width) * 4;
    void* pixels = std::calloc(std::size_t(rowBytes) * std::size_t(height), 1);
    if (!pixels)
        throw std::bad_alloc();
    *bitmap.Img = QImage(static_cast<uchar*>(pixels), width, height, rowBytes, QImage::Format_RGB32,
                         std::free, pixels);
    bitmap.Format = TPixelFormat::pfDevice;
    return bitmap;
}

TBitmap::TBitmap(const TBitmap& other)
    : Img(std::make_unique<QImage>(*other.Img)), Format(other.Format), CanvasObj(Img.get()) {
    Transparent = other.Transparent;
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
    if (this != &other) {
        *Img = *other.Img;
        Format = other.Format;
        Transparent = other.Transparent;
    }
    return *this;
}

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const QImage& image, TPixelFormat format) {
    *Img = Convert(image, QtFormat(format));
    Format = format;
}

void TBitmap::LoadFromResourceName(const std::string& name) {
    // Small decoded pictures are kept: the status panel switches fonts at every redraw. Large
    // ones are decoded again when asked for, so that a picture nobody holds takes no memory.
    constexpr qsizetype kKeptBytes = 64 * 1024;
    static std::map<std::string, QImage> cache;
    const std::string key = Lower(name);
    auto it = cache.find(key);
    QImage image;
    if (it != cache.end()) {
        image = it->second;
    } else {
        const QString base = QStringLiteral(":/skin/") + QString::fromStdString(key);
        for (const char* ext : {".bmp", ".png"})
            if (image.isNull() && QFile::exists(base + QString::fromLatin1(ext)))
                image = ReadResourceImage(base + QString::fromLatin1(ext));
        if (image.isNull())
            throw Exception("Resource " + name + " not found");
        image = image.convertToFormat(QtFormat(ResourcePixelFormat(name)));
        if (image.sizeInBytes() <= kKeptBytes)
            cache.emplace(key, image);
    }
    *Img = image;
    Format = ResourcePixelFormat(name);
}

void TBitmap::SetSize(int width, int height) {
    QImage image(width, height, QtFormat(Format));
    image.fill(Qt::white);
    *Img = image;
}

int TBitmap::Width() const {
    return Img->width();
}
int TBitmap::Height() const {
    return Img->height();
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == Format)
        return;
    *Img = Convert(*Img, QtFormat(format));
    Format = format;
}

std::uint8_t* TBitmap::ScanLine(int y) {
    return Img->scanLine(y);
}
const std::uint8_t* TBitmap::ScanLine(int y) const {
    return Img->constScanLine(y);
}
