/*
 * Cuts a resource picture into W by H images, keeps them as ARGB32 in one vector, and paints them
 * onto a canvas or a bitmap. LoadStrip replaces the whole list, while Insert and Delete shift the
 * indices behind the place they change. Draw writes the pixels itself and takes the mask as all or
 * nothing, whereas GetBitmap lets QPainter blend by alpha over BkColor.
 */
#include "platform/imagelist.h"
#include "base/exceptions.h"
#include "resource_image.h"
#include <QImage>
#include <QPainter>

struct TImageList::Images {
    std::vector<QImage> List; // ARGB32, alpha 0 outside the mask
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
    // Checked before the clear, so a picture that is not found leaves the old list in place.
    if (strip.isNull())
        throw Exception("Resource " + resourceFile + " not found");
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    Items->List.clear();
    // A remainder narrower than W is dropped: 50 pixels at W 20 give two images.
    for (int x = 0; x + W <= strip.width(); x += W)
        Items->List.push_back(strip.copy(x, 0, W, H));
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool) const {
    if (index < 0 || index >= Count() || !canvas.Surface())
        return;
    const QImage& img = Items->List[size_t(index)];
    QImage& dst = *canvas.Surface();
    const bool selected = DrawingStyle == TDrawingStyle::dsSelected;
    // Clips in image coordinates: with W 20, x -5 starts at column 5, and x 90 on a surface 100
    // wide ends before column 10.
    int x0 = std::max(0, -x), y0 = std::max(0, -y);
    int x1 = std::min(W, dst.width() - x), y1 = std::min(H, dst.height() - y);
    if (x0 >= x1 || y0 >= y1)
        return;
    const bool direct = dst.format() == QImage::Format_RGB32;
    for (int row = y0; row < y1; ++row) {
        const QRgb* in = reinterpret_cast<const QRgb*>(img.constScanLine(row));
        // Shifted by x, so out[col] is the surface pixel x + col; for a negative x it is valid
        // only from x0 on.
        QRgb* out = direct ? reinterpret_cast<QRgb*>(dst.scanLine(y + row)) + x : nullptr;
        for (int col = x0; col < x1; ++col) {
            const QRgb p = in[col];
            if (qAlpha(p) < 128)
                continue;
            QRgb result = 0xff000000u | p;
            if (selected) {
                const QRgb under = direct ? out[col] : dst.pixel(x + col, y + row);
                result = qRgb((qRed(p) + qRed(under)) / 2, (qGreen(p) + qGreen(under)) / 2,
                              (qBlue(p) + qBlue(under)) / 2);
            }
            if (direct)
                out[col] = result;
            else
                dst.setPixel(x + col, y + row, result);
        }
    }
    if (canvas.OnChange)
        canvas.OnChange(Bounds(x + x0, y + y0, x1 - x0, y1 - y0));
}

void TImageList::GetBitmap(int index, TBitmap& bitmap) const {
    QImage out(W, H, QImage::Format_RGB32);
    out.fill(0xff000000u | BkColor);
    if (index >= 0 && index < Count()) {
        QPainter p(&out);
        p.drawImage(0, 0, Items->List[size_t(index)]);
    }
    bitmap.Assign(out, TPixelFormat::pfDevice);
}

void TImageList::Delete(int index) {
    if (index >= 0 && index < Count())
        Items->List.erase(Items->List.begin() + index);
}

void TImageList::Insert(int index, const TBitmap& bitmap) {
    // A negative index inserts at the front, one past the end appends.
    index = std::clamp(index, 0, Count());
    Items->List.insert(Items->List.begin() + index,
                       bitmap.Image().convertToFormat(QImage::Format_ARGB32).copy(0, 0, W, H));
}
