// Drawing a picture blended with the background under it, or washed towards grey.
#include "ui/blend.h"
#include "ui/blend_pixels.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

// A repaint blends the same pictures over the same background at the same places every time:
// the results of the last few are kept, each under the keys of the pixels it was made from,
// which change with any change of those pixels. A kept result is the same bytes a new blend
// would give; the picture is handed back in 24 bits, as a blend leaves it.
struct TKeptBlend {
    std::int64_t Picture = 0, Background = 0; // 0: nothing kept
    int Left = 0, Top = 0, Weight = 0;
    TBitmap Picture24, Result;
};

template <std::size_t N> class TKeptBlends {
public:
    TKeptBlend* Find(std::int64_t picture, std::int64_t background, int left, int top, int weight) {
        if (picture == 0)
            return nullptr;
        for (TKeptBlend& k : Kept)
            if (k.Picture == picture && k.Background == background && k.Left == left &&
                k.Top == top && k.Weight == weight)
                return &k;
        return nullptr;
    }
    TKeptBlend& Next() {
        TKeptBlend& k = Kept[Turn];
        Turn = (Turn + 1) % N;
        return k;
    }

private:
    std::array<TKeptBlend, N> Kept;
    std::size_t Turn = 0;
};

// The repaint's twelve blends and ten greyed icons, and room for the hover looks.
TKeptBlends<24>& KeptBlends() {
    static TKeptBlends<24> kept;
    return kept;
}
TKeptBlends<16>& KeptGreys() {
    static TKeptBlends<16> kept;
    return kept;
}

// The picture as the kept blend left it, keeping the caller's own flag.
void HandBack(TBitmap& picture, const TBitmap& picture24) {
    const bool transparent = picture.Transparent;
    picture = picture24;
    picture.Transparent = transparent;
}

// A repaint's pictures are a few thousand bytes; a larger one (the intro picture) is blended at
// a new weight each time, so its results are not kept: they would only hold memory, and keep the
// next work picture from reusing the last one's.
constexpr std::size_t kKeptBytes = 64 * 1024;

// Blends picture over the rectangle (left, top) of background into work, made W x H in 24 bits
// if it is not so already.
void BlendInto(TBitmap& work, const TCanvas& background, int left, int top, const TBitmap& picture,
               int alpha) {
    const int w = picture.Width(), h = picture.Height();
    if (work.Width() != w || work.Height() != h || work.PixelFormat() != TPixelFormat::pf24bit)
        work = TBitmap(w, h, TPixelFormat::pf24bit);
    // The blend goes into the copy of what lies beneath: the bytes it writes are already at hand.
    // Its writes through the rows make the copy whole again the next time.
    work.Canvas().CopyRect(Bounds(0, 0, w, h), background, Bounds(left, top, w, h));
    const std::size_t rowBytes = std::size_t(w) * 3;
    if (w > 0 && h > 1 && picture.ScanLine(1) - picture.ScanLine(0) == std::ptrdiff_t(rowBytes) &&
        work.ScanLine(1) - work.ScanLine(0) == std::ptrdiff_t(rowBytes)) {
        // Rows without padding follow each other: the whole picture in one call.
        BlendBytes(picture.ScanLine(0), work.ScanLine(0), work.ScanLine(0),
                   rowBytes * std::size_t(h), alpha);
    } else {
        for (int y = 0; y < h; ++y)
            BlendBytes(picture.ScanLine(y), work.ScanLine(y), work.ScanLine(y), rowBytes, alpha);
    }
}

} // namespace

void BlendDraw(TCanvas& dest, const TCanvas& background, int left, int top, TBitmap& picture,
               int alpha) {
    BlendDraw(dest, {left, top}, background, left, top, picture, alpha);
}

void BlendDraw(TCanvas& dest, TPoint at, const TCanvas& background, int left, int top,
               TBitmap& picture, int alpha) {
    const std::int64_t pictureKey = picture.PixelsKey(), backgroundKey = background.PixelsKey();
    if (TKeptBlend* k = KeptBlends().Find(pictureKey, backgroundKey, left, top, alpha)) {
        HandBack(picture, k->Picture24);
        dest.Draw(at.X, at.Y, k->Result);
        return;
    }
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    TBitmap under;
    // The picture's rows are only read: reading them through the writable rows would copy
    // pixels the kept blends share.
    BlendInto(under, background, left, top, std::as_const(picture), alpha);
    dest.Draw(at.X, at.Y, under);
    if (pictureKey != 0 &&
        std::size_t(picture.Width()) * std::size_t(picture.Height()) * 3 <= kKeptBytes) {
        TKeptBlend& k = KeptBlends().Next();
        k = TKeptBlend{pictureKey, backgroundKey, left, top, alpha, picture, under};
    }
}

void BlendDraw(TCanvas& dest, const TCanvas& background, int left, int top, TBitmap& picture,
               int alpha, TBitmap& work) {
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    BlendInto(work, background, left, top, std::as_const(picture), alpha);
    dest.Draw(left, top, work);
}

void DrawGreyed(TCanvas& canvas, int x, int y, TBitmap& picture, int amount) {
    const std::int64_t pictureKey = picture.PixelsKey();
    if (TKeptBlend* k = KeptGreys().Find(pictureKey, 0, 0, 0, amount)) {
        HandBack(picture, k->Picture24);
        canvas.Draw(x, y, k->Result);
        return;
    }
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    const int w = picture.Width(), h = picture.Height();
    TBitmap result(w, h, TPixelFormat::pf24bit);
    for (int row = 0; row < h; ++row)
        GreyPixels(picture.ScanLine(row), result.ScanLine(row), std::size_t(w), amount);
    canvas.Draw(x, y, result);
    if (pictureKey != 0) {
        TKeptBlend& k = KeptGreys().Next();
        k = TKeptBlend{pictureKey, 0, 0, 0, amount, picture, result};
    }
}
