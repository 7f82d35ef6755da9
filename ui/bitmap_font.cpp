// Text in the game's bitmap font: glyphs copied from the strip onto a white work bitmap, which
// is drawn with its background colour made transparent.
#include "ui/bitmap_font.h"
#include <array>
#include <utility>

namespace {
constexpr int kTextHeight = 15;
} // namespace

TBitmapFont::TBitmapFont(const TGlyphMetrics& metrics, std::string stripResource)
    : Metrics(metrics), Resource(std::move(stripResource)) {}

void TBitmapFont::Load() {
    Strip.LoadFromResourceName(Resource);
    Strip.SetPixelFormat(TPixelFormat::pfDevice);
}

int TBitmapFont::DrawText(int x, int y, TCanvas& canvas, const std::string& text,
                          bool rightAligned) const {
    return DrawText(x, y, canvas, text, rightAligned,
                    Bounds(0, 0, canvas.Width(), canvas.Height()));
}

int TBitmapFont::DrawText(int x, int y, TCanvas& canvas, const std::string& text, bool rightAligned,
                          const TRect& clip) const {
    // Glyph n starts where the widths of glyphs 1..n-1 end. A character the font lacks is
    // drawn as nothing, with no width.
    std::array<int, kCharsetLength + 2> start{};
    for (int n = 1; n <= kCharsetLength; ++n)
        start[n + 1] = start[n] + Metrics[n].Width;

    const int width = TextWidth(Metrics, text);
    if (width == 0)
        return 0;

    if (rightAligned)
        x -= width;
    // Each glyph of the text that has a width, with its left end in the text.
    const auto eachGlyph = [&](const auto& draw) {
        int p = 0;
        for (char c : text)
            if (const int n = GlyphNumber(c); n != 0 && Metrics[n].Width != 0) {
                draw(n, Metrics[n], p);
                p += Metrics[n].Width;
            }
    };
    // Where every glyph of the text has the whole height inside the strip, the text is the
    // glyphs side by side: each is drawn straight from the strip, its background colour (that
    // of the first glyph's bottom-left pixel) left out, as the work bitmap below would give.
    bool whole = kTextHeight <= Strip.Height();
    int first = 0;
    eachGlyph([&](int n, TGlyphRecord g, int p) {
        if (p == 0)
            first = n;
        whole = whole && g.Height >= kTextHeight && start[n] + g.Width <= Strip.Width();
    });
    if (whole) {
        const TColor transparent = Strip.Canvas().Pixel(start[first], kTextHeight - 1);
        eachGlyph([&](int n, TGlyphRecord g, int p) {
            canvas.CopyKeyed(x + p, y, Strip.Canvas(), Bounds(start[n], 0, g.Width, kTextHeight),
                             transparent, clip);
        });
        return width;
    }

    TBitmap work(width, kTextHeight, TPixelFormat::pfDevice);
    // The copy is clipped to the strip and to the work bitmap, whatever the metrics say.
    eachGlyph([&](int n, TGlyphRecord g, int p) {
        work.Canvas().CopyRect(Bounds(p, 0, g.Width, g.Height), Strip.Canvas(),
                               Bounds(start[n], 0, g.Width, g.Height));
    });
    canvas.CopyKeyed(x, y, work.Canvas(), Bounds(0, 0, width, kTextHeight),
                     work.Canvas().Pixel(0, kTextHeight - 1), clip);
    return width;
}
