#include "platform/imagelist.h"
#include "base/exceptions.h"
#include "pixel_rows.h"
#include "resource_image.h"
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace {

// A stretch of one row where the image's mask lets it through (alpha 128 and above).
struct TRun {
    int Row, From, To; // columns From..To - 1
};

struct TImage {
    explicit TImage(QImage argb) : Argb(std::move(argb)) {
        Opaque = QImage(Argb.size(), QImage::Format_RGB32);
        for (int y = 0; y < Argb.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(Argb.constScanLine(y));
            auto* out = reinterpret_cast<QRgb*>(Opaque.scanLine(y));
            for (int x = 0; x < Argb.width(); ++x) {
                out[x] = 0xff000000u | in[x];
                const int a = qAlpha(in[x]);
                Binary = Binary && (a == 0 || a == 255);
                Whole = Whole && a >= 128;
                if (a < 128)
                    continue;
                if (Runs.empty() || Runs.back().Row != y || Runs.back().To != x)
                    Runs.push_back({y, x, x + 1});
                else
                    ++Runs.back().To;
            }
        }
    }
    QImage Argb;   // as loaded, alpha 0 outside the mask
    QImage Opaque; // the same pixels with the alpha set: what the mask lets through is copied
    std::vector<TRun> Runs;
    bool Binary = true; // every pixel wholly in or out: drawing over a colour copies the runs
    bool Whole = true;  // every pixel inside the mask
    // The image on its background colour as GetBitmap gave it last: handed out again while the
    // colour stays, so that the same picture keeps the same pixels' key.
    mutable QImage Picture;
    mutable TColor PictureColor = 0;
};

} // namespace

struct TImageList::Images {
    std::vector<TImage> List;
};

TImageList::TImageList(int width, int height)
    : W(width), H(height), Items(std::make_unique<Images>()) {}
// Defined here because the unique_ptr can destroy Images only where that type is complete.
TImageList::~TImageList() = default;

int TImageList::Count() const {
    return int(Items->List.size());
}

void TImageList::LoadStrip(const std::string& resourceFile) {
    QImage strip =
        ReadResourceImage(QStringLiteral(":/skin/") + QString::fromStdString(resourceFile));
    if (strip.isNull())
        throw Exception("Resource " + resourceFile + " not found");
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    Items->List.clear();
    ++Changes;
    for (int x = 0; x + W <= strip.width(); x += W)
        Items->List.emplace_back(strip.copy(x, 0, W, H));
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool) const {
    if (index < 0 || index >= Count() || !canvas.Surface())
        return;
    const TImage& img = Items->List[size_t(index)];
    QImage& dst = *canvas.Surface();
    const bool selected = DrawingStyle == TDrawingStyle::dsSelected;
    const int x0 = std::max(0, -x), y0 = std::max(0, -y);
    const int x1 = std::min(W, dst.width() - x), y1 = std::min(H, dst.height() - y);
    if (x0 >= x1 || y0 >= y1)
        return;
    canvas.BeginWrite();
    const bool direct = dst.format() == QImage::Format_RGB32;
    std::uint8_t* const bits = direct ? dst.bits() : nullptr;
    const qsizetype stride = dst.bytesPerLine(), inStride = img.Opaque.bytesPerLine();
    const std::uint8_t* const inBits = img.Opaque.constBits();
    for (const TRun& run : img.Runs) {
        const int from = std::max(run.From, x0), to = std::min(run.To, x1);
        if (run.Row < y0 || run.Row >= y1 || from >= to)
            continue;
        const QRgb* in = reinterpret_cast<const QRgb*>(inBits + run.Row * inStride);
        QRgb* out = direct ? reinterpret_cast<QRgb*>(bits + (y + run.Row) * stride) + x : nullptr;
        if (direct && !selected) {
            CopyPixelRow(out + from, in + from, to - from);
            continue;
        }
        if (direct) {
            // The floor of the mean of each byte, four at a time: the bits both have, and half of
            // those only one has. The result is opaque, whatever the top byte beneath held.
            for (int col = from; col < to; ++col)
                out[col] = 0xff000000u |
                           ((in[col] & out[col]) + (((in[col] ^ out[col]) & 0xfefefefeu) >> 1));
            continue;
        }
        for (int col = from; col < to; ++col) {
            const QRgb p = in[col];
            QRgb result = p;
            if (selected) {
                const QRgb under = dst.pixel(x + col, y + run.Row);
                result = qRgb((qRed(p) + qRed(under)) / 2, (qGreen(p) + qGreen(under)) / 2,
                              (qBlue(p) + qBlue(under)) / 2);
            }
            dst.setPixel(x + col, y + run.Row, result);
        }
    }
    canvas.Drawn(Bounds(x + x0, y + y0, x1 - x0, y1 - y0));
}

bool TImageList::Covers(int index) const {
    return index >= 0 && index < Count() && Items->List[size_t(index)].Whole;
}

void TImageList::GetBitmap(int index, TBitmap& bitmap) const {
    const TImage* kept = index >= 0 && index < Count() ? &Items->List[size_t(index)] : nullptr;
    if (kept && !kept->Picture.isNull() && kept->PictureColor == BkColor) {
        bitmap.Assign(kept->Picture, TPixelFormat::pfDevice); // shared until either changes it
        return;
    }
    QImage out(W, H, QImage::Format_RGB32);
    out.fill(0xff000000u | BkColor);
    if (index >= 0 && index < Count()) {
        const TImage& img = Items->List[size_t(index)];
        if (img.Binary) {
            // Each pixel is the image's or the colour's: the runs, copied.
            std::uint8_t* const bits = out.bits();
            for (const TRun& run : img.Runs)
                std::memcpy(bits + run.Row * out.bytesPerLine() + run.From * 4,
                            img.Opaque.constScanLine(run.Row) + run.From * 4,
                            std::size_t(run.To - run.From) * 4);
        } else {
            QPainter p(&out);
            p.drawImage(0, 0, img.Argb);
        }
        img.Picture = out;
        img.PictureColor = BkColor;
    }
    bitmap.Assign(out, TPixelFormat::pfDevice);
}

void TImageList::Delete(int index) {
    if (index >= 0 && index < Count()) {
        Items->List.erase(Items->List.begin() + index);
        ++Changes;
    }
}

void TImageList::Insert(int index, const TBitmap& bitmap) {
    index = std::clamp(index, 0, Count());
    ++Changes;
    Items->List.insert(
        Items->List.begin() + index,
        TImage(bitmap.Image().convertToFormat(QImage::Format_ARGB32).copy(0, 0, W, H)));
}
