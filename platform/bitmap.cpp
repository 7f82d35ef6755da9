#include "platform/bitmap.h"
#include "base/exceptions.h"
#include "pixel_convert.h"
#include "pixel_rows.h"
#include "resource_image.h"
#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

// ---- the canvas and its tiles ----

namespace {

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

struct TCanvas::TWidened {
    qint64 Key = 0; // the cache key of the pixels seen last: any change of them gives a new one
    bool Ready = false;
    QImage Pixels; // RGB32
};

struct TCanvas::TBase {
    static constexpr int kTile = 8;
    qint64 SourceKey = 0; // the cache key of the picture last copied whole onto this surface
    qint64 OwnKey = 0;    // this surface's cache key after the last change marked here
    int Cols = 0, Rows = 0;
    // Per tile, the columns (low byte) and the rows (high byte) of it drawn on since: bit i for
    // its i-th. Only where both are set may the pixels differ from the copy's, so a drawing that
    // ends inside a tile leaves the rest of it to a copy beside it. 0: as copied.
    std::vector<std::uint16_t> Dirty;

    // The bits of a tile's columns or rows from..to - 1 (0 <= from < to <= kTile).
    static unsigned Bits(int from, int to) { return ((1u << (to - from)) - 1) << from; }
    // The bits of the tile at t * kTile that the stretch [from, to) covers.
    static unsigned Within(int t, int from, int to) {
        const int start = t * kTile;
        return Bits(std::max(from, start) - start, std::min(to, start + kTile) - start);
    }
    std::uint16_t* RowOf(int ty) { return &Dirty[std::size_t(ty) * std::size_t(Cols)]; }

    // Every pixel of the rectangle (it is clipped to the surface).
    void Mark(int x, int y, int w, int h) {
        const int x0 = std::max(x, 0), y0 = std::max(y, 0);
        const int x1 = std::min(x + w, Cols * kTile), y1 = std::min(y + h, Rows * kTile);
        if (x0 >= x1 || y0 >= y1)
            return;
        const int tx0 = x0 / kTile, tx1 = (x1 - 1) / kTile;
        const unsigned firstCols = Within(tx0, x0, x1), lastCols = Within(tx1, x0, x1);
        for (int ty = y0 / kTile; ty <= (y1 - 1) / kTile; ++ty) {
            const unsigned rows = Within(ty, y0, y1) << 8;
            std::uint16_t* d = RowOf(ty);
            d[tx0] = std::uint16_t(d[tx0] | firstCols | rows);
            for (int tx = tx0 + 1; tx < tx1; ++tx)
                d[tx] = std::uint16_t(d[tx] | 0xffu | rows);
            d[tx1] = std::uint16_t(d[tx1] | lastCols | rows);
        }
    }
    // Every tile wholly inside the rectangle, which lies on a surface of width x height.
    void Clean(int x, int y, int w, int h, int width, int height) {
        auto inside = [](int from, int len, int limit, int& t0, int& t1) {
            t0 = (from + kTile - 1) / kTile;
            // A last tile cut short by the surface's edge is inside when the rest of it is.
            const int end = from + len;
            t1 = (end == limit ? (limit + kTile - 1) / kTile : end / kTile) - 1;
        };
        int tx0, tx1, ty0, ty1;
        inside(x, w, width, tx0, tx1);
        inside(y, h, height, ty0, ty1);
        for (int ty = ty0; ty <= ty1; ++ty)
            if (tx0 <= tx1)
                std::fill(RowOf(ty) + tx0, RowOf(ty) + tx1 + 1, std::uint16_t(0));
    }
};

int TCanvas::Width() const {
    return Image ? Image->width() : 0;
}
int TCanvas::Height() const {
    return Image ? Image->height() : 0;
}

std::int64_t TCanvas::PixelsKey() const {
    return Image ? Image->cacheKey() : 0;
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
    CopyKeyed(x, y, bitmap.Canvas(), Bounds(0, 0, src.width(), src.height()),
              src.pixel(0, src.height() - 1), Bounds(0, 0, Image->width(), Image->height()));
}

void TCanvas::CopyRect(const TRect& dst, const TCanvas& source, const TRect& src) {
    if (!Image || !source.Image)
        return;
    int dx = dst.Left, dy = dst.Top, sx = src.Left, sy = src.Top;
    int w = std::min(dst.Width(), src.Width()), h = std::min(dst.Height(), src.Height());
    if (!ClipCopy(dx, dy, sx, sy, w, h, Image->width(), Image->height(), source.Image->width(),
                  source.Image->height()))
        return;
    if (dx == sx && dy == sy && CopyFromBase(dx, dy, source, w, h))
        return;
    BeginWrite();
    CopyPixels(dx, dy, source, sx, sy, w, h);
    Drawn(Bounds(dx, dy, w, h));
}

void TCanvas::CopyKeyed(int x, int y, const TCanvas& source, const TRect& src, TColor key,
                        const TRect& clip) {
    if (!Image || !source.Image)
        return;
    int dx = x, dy = y, sx = src.Left, sy = src.Top, w = src.Width(), h = src.Height();
    // The clip first, as a surface whose corner is its own; then the two surfaces.
    int cx = dx - clip.Left, cy = dy - clip.Top;
    if (!ClipCopy(cx, cy, sx, sy, w, h, clip.Width(), clip.Height(), source.Image->width(),
                  source.Image->height()))
        return;
    dx = cx + clip.Left;
    dy = cy + clip.Top;
    if (!ClipCopy(dx, dy, sx, sy, w, h, Image->width(), Image->height(), source.Image->width(),
                  source.Image->height()))
        return;
    BeginWrite();
    const QImage& from = *source.Image;
    const QRgb k = key & 0xffffff;
    if (Is32(*Image) && Is32(from)) {
        const qsizetype inStride = from.bytesPerLine(), outStride = Image->bytesPerLine();
        const std::uint8_t* inRow = from.constBits() + sy * inStride + 4 * sx;
        std::uint8_t* outRow = Image->bits() + dy * outStride + 4 * dx;
        for (int row = 0; row < h; ++row, inRow += inStride, outRow += outStride) {
            const auto* in = reinterpret_cast<const QRgb*>(inRow);
            auto* out = reinterpret_cast<QRgb*>(outRow);
            // A choice, not a branch, so that the compiler may take several pixels at once.
            for (int col = 0; col < w; ++col)
                out[col] = (in[col] & 0xffffff) != k ? 0xff000000u | in[col] : out[col];
        }
    } else {
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                if (const QRgb p = from.pixel(sx + col, sy + row); (p & 0xffffff) != k)
                    Image->setPixel(dx + col, dy + row, 0xff000000u | p);
    }
    Drawn(Bounds(dx, dy, w, h));
}

bool TCanvas::CopyFromBase(int x, int y, const TCanvas& source, int w, int h) {
    const QImage& from = *source.Image;
    if (&from == Image || from.size() != Image->size())
        return false;
    const qint64 sourceKey = from.cacheKey();
    if (!Base || Base->SourceKey != sourceKey || Base->OwnKey != Image->cacheKey()) {
        if (x != 0 || y != 0 || w != Image->width() || h != Image->height())
            return false;
        // A whole copy: from here on, what is drawn over it is marked.
        CopyPixels(0, 0, source, 0, 0, w, h);
        if (!Base)
            Base = std::make_shared<TBase>();
        TBase& b = *Base;
        b.SourceKey = sourceKey;
        b.Cols = (w + TBase::kTile - 1) / TBase::kTile;
        b.Rows = (h + TBase::kTile - 1) / TBase::kTile;
        b.Dirty.assign(std::size_t(b.Cols) * std::size_t(b.Rows), std::uint16_t(0));
        b.OwnKey = Image->cacheKey();
        Changed(Bounds(x, y, w, h));
        return true;
    }
    // Only the marked parts of tiles can differ from the picture. In each row of tiles, a
    // stretch of neighbouring tiles marked inside the rectangle is copied at once, from the first
    // marked column of its first tile to the last of its last and over the rows marked in any
    // of them; stretches of rows of tiles below one another with the same columns, each over
    // all of its rows, are copied as one.
    TBase& b = *Base;
    constexpr int T = TBase::kTile;
    const int x1 = x + w, y1 = y + h;
    bool copied = false;
    std::vector<TRect> open, next; // stretches that may go on into the next row of tiles
    const auto copy = [&](const TRect& r) {
        CopyPixels(r.Left, r.Top, source, r.Left, r.Top, r.Width(), r.Height());
        copied = true;
    };
    for (int ty = y / T; ty <= (y1 - 1) / T; ++ty) {
        const unsigned rowsIn = TBase::Within(ty, y, y1);
        const std::uint16_t* d = b.RowOf(ty);
        next.clear();
        for (int tx = x / T, last = (x1 - 1) / T; tx <= last;) {
            const auto marked = [&](int t) {
                const unsigned m = d[t];
                return (m & TBase::Within(t, x, x1)) != 0 && (m >> 8 & rowsIn) != 0;
            };
            if (d[tx] == 0 || !marked(tx)) {
                ++tx;
                continue;
            }
            int end = tx;
            unsigned rows = 0;
            while (end <= last && marked(end))
                rows |= d[end++] >> 8;
            rows &= rowsIn;
            const unsigned firstCols = d[tx] & TBase::Within(tx, x, x1);
            const unsigned lastCols = d[end - 1] & TBase::Within(end - 1, x, x1);
            const TRect r = Rect(tx * T + __builtin_ctz(firstCols), ty * T + __builtin_ctz(rows),
                                 (end - 1) * T + 32 - __builtin_clz(lastCols),
                                 ty * T + 32 - __builtin_clz(rows));
            next.push_back(r);
            tx = end;
        }
        // A stretch open above (each reaches the bottom of its row) grows by one of this row
        // over the same columns from the top of the row; any other is copied now.
        for (TRect& r : next) {
            const auto above = std::find_if(open.begin(), open.end(), [&](const TRect& o) {
                return o.Left == r.Left && o.Right == r.Right && r.Top == ty * T;
            });
            if (above != open.end()) {
                r.Top = above->Top;
                above->Right = above->Left; // taken over
            }
        }
        for (const TRect& o : open)
            if (o.Right > o.Left)
                copy(o);
        // Only a stretch reaching the bottom of its row of tiles can go on below.
        open.clear();
        for (const TRect& r : next)
            if (r.Bottom == std::min(ty * T + T, y1))
                open.push_back(r);
            else
                copy(r);
    }
    for (const TRect& o : open)
        copy(o);
    if (!copied) // the pixels are the picture's already: nothing changes, nothing to show
        return true;
    b.Clean(x, y, w, h, Image->width(), Image->height());
    b.OwnKey = Image->cacheKey();
    Changed(Bounds(x, y, w, h));
    return true;
}

bool TCanvas::HoldsCopyOf(const TCanvas& source) const {
    return Image && source.Image && source.Image != Image && Base &&
           Base->SourceKey == source.Image->cacheKey() && Base->OwnKey == Image->cacheKey() &&
           source.Image->size() == Image->size();
}

void TCanvas::BeginWrite() {
    // A write that did not come through here changed the key: the marks no longer tell.
    if (Base && Base->OwnKey != Image->cacheKey())
        Base.reset();
}

void TCanvas::Drawn(const TRect& r) {
    if (Base) {
        Base->Mark(r.Left, r.Top, r.Width(), r.Height());
        Base->OwnKey = Image->cacheKey();
    }
    Changed(r);
}

void TCanvas::CopyPixels(int dx, int dy, const TCanvas& source, int sx, int sy, int w, int h) {
    // Rows through the start and stride of each surface: a scan-line fetch per row would ask
    // each time whether the pixels are shared.
    const QImage& from = *source.Image;
    const qsizetype inStride = from.bytesPerLine(), outStride = Image->bytesPerLine();
    if (Image->format() == from.format()) {
        const int bpp = Image->depth() / 8;
        const qsizetype rowBytes = qsizetype(w) * bpp;
        const std::uint8_t* in = from.constBits() + sy * inStride + sx * bpp;
        std::uint8_t* out = Image->bits() + dy * outStride + dx * bpp;
        if (&from != Image && rowBytes == inStride && rowBytes == outStride)
            std::memcpy(out, in, std::size_t(rowBytes) * std::size_t(h)); // whole rows: one copy
        else if (&from != Image && bpp == 4)
            for (int row = 0; row < h; ++row, in += inStride, out += outStride)
                CopyPixelRow(reinterpret_cast<std::uint32_t*>(out),
                             reinterpret_cast<const std::uint32_t*>(in), w);
        else
            for (int row = 0; row < h; ++row, in += inStride, out += outStride)
                std::memmove(out, in, std::size_t(rowBytes));
    } else if (from.format() == QImage::Format_BGR888 && Is32(*Image) && source.WidenedPixels()) {
        const QImage& wide = source.Widened->Pixels;
        const qsizetype wideStride = wide.bytesPerLine();
        const std::uint8_t* in = wide.constBits() + sy * wideStride + 4 * sx;
        std::uint8_t* out = Image->bits() + dy * outStride + 4 * dx;
        if (wideStride == outStride && qsizetype(w) * 4 == outStride)
            std::memcpy(out, in, std::size_t(outStride) * std::size_t(h)); // whole rows: one copy
        else
            for (int row = 0; row < h; ++row, in += wideStride, out += outStride)
                CopyPixelRow(reinterpret_cast<std::uint32_t*>(out),
                             reinterpret_cast<const std::uint32_t*>(in), w);
    } else if (from.format() == QImage::Format_BGR888 && Is32(*Image)) {
        // The background is 24-bit and the window's picture 32-bit: the most common copy.
        const std::uint8_t* in = from.constBits() + sy * inStride + 3 * sx;
        std::uint8_t* out = Image->bits() + dy * outStride + 4 * dx;
        for (int row = 0; row < h; ++row, in += inStride, out += outStride)
            WidenRow(in, reinterpret_cast<std::uint32_t*>(out), w);
    } else if (Image->format() == QImage::Format_BGR888 && Is32(from)) {
        for (int row = 0; row < h; ++row) {
            const QRgb* in =
                reinterpret_cast<const QRgb*>(from.constBits() + (sy + row) * inStride) + sx;
            std::uint8_t* out = Image->bits() + (dy + row) * outStride + 3 * dx;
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
}

bool TCanvas::WidenedPixels() const {
    const qint64 key = Image->cacheKey();
    if (!Widened)
        Widened = std::make_shared<TWidened>();
    TWidened& w = *Widened;
    if (w.Key != key) {
        // First seen, or changed since: widened only if it is copied again unchanged.
        w = TWidened{key, false, {}};
        return false;
    }
    if (!w.Ready) {
        w.Pixels = QImage(Image->size(), QImage::Format_RGB32);
        if (w.Pixels.isNull())
            return false;
        const QImage& from = *Image;
        for (int y = 0; y < from.height(); ++y)
            WidenRow(from.constScanLine(y), reinterpret_cast<std::uint32_t*>(w.Pixels.scanLine(y)),
                     from.width());
        w.Ready = true;
    }
    return true;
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
    BeginWrite();
    Image->setPixel(x, y, 0xff000000u | c);
    if (Base) {
        Base->Mark(x, y, 1, 1);
        Base->OwnKey = Image->cacheKey();
    }
}

// ---- the bitmap ----

TBitmap::TBitmap() : Img(std::make_unique<QImage>()), CanvasObj(Img.get()) {}

TBitmap::TBitmap(int width, int height, TPixelFormat format)
    : Img(std::make_unique<QImage>(width, height, QtFormat(format))), Format(format),
      CanvasObj(Img.get()) {
    FillWhite(*Img);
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
    FillWhite(image);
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
