// Drawing a picture blended with the background under it, or washed towards grey.
#include "ui/blend.h"
#include "ui/blend_pixels.h"
#include <cstddef>

void BlendDraw(TCanvas& dest, const TCanvas& background, int left, int top, TBitmap& picture,
               int alpha) {
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    const int w = picture.Width(), h = picture.Height();
    // The blend goes into the copy of what lies beneath: no third picture, and the bytes it
    // writes are already at hand.
    TBitmap under(w, h, TPixelFormat::pf24bit);
    under.Canvas().CopyRect(Bounds(0, 0, w, h), background, Bounds(left, top, w, h));
    const std::size_t rowBytes = std::size_t(w) * 3;
    if (w > 0 && h > 1 && picture.ScanLine(1) - picture.ScanLine(0) == std::ptrdiff_t(rowBytes) &&
        under.ScanLine(1) - under.ScanLine(0) == std::ptrdiff_t(rowBytes)) {
        // Rows without padding follow each other: the whole picture in one call.
        BlendBytes(picture.ScanLine(0), under.ScanLine(0), under.ScanLine(0),
                   rowBytes * std::size_t(h), alpha);
    } else {
        for (int y = 0; y < h; ++y)
            BlendBytes(picture.ScanLine(y), under.ScanLine(y), under.ScanLine(y), rowBytes, alpha);
    }
    dest.Draw(left, top, under);
}

void DrawGreyed(TCanvas& canvas, int x, int y, TBitmap& picture, int amount) {
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    const int w = picture.Width(), h = picture.Height();
    TBitmap result(w, h, TPixelFormat::pf24bit);
    for (int row = 0; row < h; ++row)
        GreyPixels(picture.ScanLine(row), result.ScanLine(row), std::size_t(w), amount);
    canvas.Draw(x, y, result);
}
