// DrawText: glyphs copied from the strip, drawn transparently by the colour of the work bitmap's
// bottom-left pixel, left- or right-aligned.
#include "tests/support/game_fixture.h"

namespace {

constexpr TColor kPaper = RGB(10, 200, 30); // in neither strip
constexpr TColor kStripBackground = RGB(1, 2, 3);

// Fills the whole bitmap with one known colour, so that a pixel still holding it afterwards counts
// as not drawn.
TBitmap Paper(int w, int h, TColor c = kPaper) {
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Canvas().SetPixel(x, y, c);
    return b;
}

// Only a's width and height are walked, so both bitmaps should be of one size: the part of a
// larger b beyond a is not compared.
bool SamePixels(const TBitmap& a, const TBitmap& b) {
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Canvas().Pixel(x, y) != b.Canvas().Pixel(x, y))
                return false;
    return true;
}

// Rows 0..13 of strip column x hold a colour that names the column; row 14 is background.
TColor StripColour(int x) {
    // The low byte of x goes into red and the rest into green, because 740 columns do not fit one
    // channel: column 300 gives RGB(44, 101, 200). The blue of 200 keeps these colours apart from
    // the paper and the strip background.
    return RGB(x & 255, 100 + (x >> 8), 200);
}

class DrawTextTest : public GameFixture {
protected:
    // A strip whose every pixel tells where it came from, with glyph n of width Widths(n).
    void UseLabelledStrip(int (*width)(int n)) {
        TBitmap strip(740, 15);
        for (int x = 0; x < 740; ++x) {
            for (int y = 0; y < 14; ++y)
                strip.Canvas().SetPixel(x, y, StripColour(x));
            // The bottom row is the background, so a glyph of full height leaves this colour in
            // the bottom-left pixel of the work bitmap, and it becomes the transparent one.
            strip.Canvas().SetPixel(x, 14, kStripBackground);
        }
        W->Font().Strip = strip;
        // Glyph numbers start at 1, and 15 is the full height of the strip.
        for (int n = 1; n <= kCharsetLength; ++n)
            W->WindowParts().GlyphMetrics[n] = {std::uint8_t(width(n)), 15};
    }
    // Where glyph n starts in the strip: after the glyphs before it.
    int GlyphX(int n) const {
        // With widths 4 and 5 for the first two glyphs, glyph 3 starts at column 9; glyph 1 starts
        // at 0.
        int x = 0;
        for (int m = 1; m < n; ++m)
            x += W->WindowParts().GlyphMetrics[m].Width;
        return x;
    }
    int Draw(TBitmap& b, int x, int y, const std::string& text, bool right = false) {
        return W->Font().DrawText(x, y, b.Canvas(), text, right);
    }
};

} // namespace

TEST_F(DrawTextTest, EmptyTextOrTextWithoutGlyphsDrawsNothingAndMeasuresZero) {
    // A text without any glyph must behave like the empty one, also right-aligned, where the width
    // is taken off x.
    for (const std::string text : {"", "\t", "\x1b\x80\xff"}) {
        TBitmap b = Paper(60, 20), before = b;
        EXPECT_EQ(Draw(b, 5, 2, text), 0);
        EXPECT_EQ(Draw(b, 50, 2, text, true), 0);
        EXPECT_TRUE(SamePixels(b, before));
    }
}

TEST_F(DrawTextTest, GlyphsAreCopiedFromTheirPlaceInTheStripSideBySide) {
    // Widths run from 3 to 9 and differ between neighbouring glyphs, so a glyph taken from the
    // wrong start shows the wrong column colours.
    UseLabelledStrip([](int n) { return 3 + n % 7; });
    const struct {
        std::string text;
        int x;
        bool right;
    } cases[] = {{"a", 0, false},
                 {"Zz0", 7, false},
                 {"}`\"'", 30, false},
                 {"abc", 100, true},
                 {"m.m", 60, true}};
    for (const auto& c : cases) {
        TBitmap b = Paper(120, 20);
        TBitmap expected = Paper(120, 20);
        int width = 0;
        for (char ch : c.text)
            width += W->WindowParts().GlyphMetrics[GlyphNumber(ch)].Width;
        // The expected picture is built pixel by pixel from the metrics, without DrawText. For
        // right-aligned text x is the end, so the start is x less the summed widths.
        const int left = c.right ? c.x - width : c.x;
        int p = left;
        for (char ch : c.text) {
            const int n = GlyphNumber(ch);
            // Only rows 0 to 13 are expected: row 14 of the strip is background and must leave the
            // paper as it was.
            for (int col = 0; col < W->WindowParts().GlyphMetrics[n].Width; ++col)
                for (int row = 0; row < 14; ++row)
                    expected.Canvas().SetPixel(p + col, 3 + row, StripColour(GlyphX(n) + col));
            p += W->WindowParts().GlyphMetrics[n].Width;
        }
        EXPECT_EQ(Draw(b, c.x, 3, c.text, c.right), width) << c.text;
        EXPECT_TRUE(SamePixels(b, expected)) << c.text;
    }
}

TEST_F(DrawTextTest, RightAlignedTextEndsJustBeforeX) {
    UseLabelledStrip([](int) { return 10; });
    // Four glyphs of 10 make 40 columns: right-aligned at 350 they fill 310 to 349, so x itself
    // stays free, and left-aligned they fill 350 to 389.
    const struct {
        bool right;
        int first, last;
    } cases[] = {{true, 310, 349}, {false, 350, 389}};
    for (const auto& c : cases) {
        TBitmap b = Paper(400, 15);
        ASSERT_EQ(Draw(b, 350, 0, "abcd", c.right), 40);
        for (int x = 300; x < 400; ++x) {
            const bool inside = x >= c.first && x <= c.last;
            EXPECT_EQ(b.Canvas().Pixel(x, 0) != kPaper, inside) << "column " << x;
        }
    }
}

TEST_F(DrawTextTest, SpacesAdvanceButChangeNoPixel) {
    const int space = W->WindowParts().GlyphMetrics[GlyphNumber(' ')].Width;
    ASSERT_GT(space, 0);
    // The window's own picture is the ground here, so a space that painted a box would show
    // against it.
    TBitmap b = W->Picture(), before = b;
    EXPECT_EQ(Draw(b, 20, 150, "    "), 4 * space);
    EXPECT_TRUE(SamePixels(b, before));
    // A space inside a text only moves the next glyph along.
    TBitmap spaced = Paper(80, 15), plain = Paper(80, 15);
    Draw(spaced, 0, 0, " A");
    Draw(plain, space, 0, "A");
    EXPECT_TRUE(SamePixels(spaced, plain));
}

TEST_F(DrawTextTest, SecondTextLeavesTheFirstWhereItsBackgroundLies) {
    TBitmap first = Paper(40, 15), second = Paper(40, 15), both = Paper(40, 15);
    Draw(first, 2, 0, "W");
    Draw(second, 2, 0, "I");
    Draw(both, 2, 0, "W");
    Draw(both, 2, 0, "I");
    // Counts the pixels where the second text is transparent and the first is not; at zero the
    // loop would have proved nothing about transparency.
    int shownThrough = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 40; ++x) {
            const TColor s = second.Canvas().Pixel(x, y);
            const TColor expected = s != kPaper ? s : first.Canvas().Pixel(x, y);
            ASSERT_EQ(both.Canvas().Pixel(x, y), expected) << x << "," << y;
            shownThrough += s == kPaper && expected != kPaper;
        }
    EXPECT_GT(shownThrough, 0) << "the first text shows beside the second";
}

TEST_F(DrawTextTest, ShortFirstGlyphMakesWhiteTransparentAndTheBackgroundABox) {
    // The real light strip: its background colour is copied with the glyphs.
    const TColor background = W->Font().Strip.Canvas().Pixel(0, 14);
    const int a = GlyphNumber('a'), b = GlyphNumber('b');
    // Only ten rows of the first glyph are copied, so the bottom-left pixel of the work bitmap
    // stays white and white becomes the transparent colour. The 'a' has to come first in the text
    // for this, since the leftmost glyph decides that pixel.
    W->WindowParts().GlyphMetrics[a].Height = 10;
    TBitmap pic = Paper(40, 15);
    const int wa = W->WindowParts().GlyphMetrics[a].Width,
              wb = W->WindowParts().GlyphMetrics[b].Width;
    ASSERT_EQ(Draw(pic, 0, 0, "ab"), wa + wb);
    // Counts pixels of the strip's background colour, which are normally left out; at least one
    // must appear to show that the box is drawn.
    int box = 0;
    for (int x = 0; x < wa + wb; ++x)
        for (int y = 0; y < 15; ++y) {
            const TColor p = pic.Canvas().Pixel(x, y);
            if (x < wa && y >= 10)
                EXPECT_EQ(p, kPaper) << "white below the short glyph is transparent";
            else
                EXPECT_NE(p, kPaper) << "every strip pixel is opaque: " << x << "," << y;
            box += p == background;
        }
    EXPECT_GT(box, 0);
    EXPECT_EQ(pic.Canvas().Pixel(wa + wb, 5), kPaper);
}

TEST_F(DrawTextTest, CharactersWithoutGlyphAreNothingOfZeroWidth) {
    TBitmap with = Paper(60, 15), without = Paper(60, 15);
    // The literal is split before the b because a hex escape takes in all hex digits that follow,
    // and would read \xe9b as one character. Only A and b have glyphs here.
    const int w = Draw(with, 1, 0,
                       "\tA\x80\xe9"
                       "b\x1b");
    EXPECT_EQ(w, Draw(without, 1, 0, "Ab"));
    EXPECT_TRUE(SamePixels(with, without));
}

// Metrics from a foreign file may point far beyond the 740 × 15 strip; nothing may be read
// outside it (the sanitizers watch), and the width is still the sum of the widths.
TEST_F(DrawTextTest, MetricsBeyondTheStripAndPointsOffTheCanvasAreClipped) {
    // With 255 for each width, glyph 4 would already start at column 765, past the strip's 740.
    for (int n = 1; n <= kCharsetLength; ++n)
        W->WindowParts().GlyphMetrics[n] = {255, 255};
    TBitmap b = Paper(40, 20);
    EXPECT_EQ(Draw(b, 0, 0, "a}' "), 4 * 255);
    // This text spans columns -300 to 464 and starts above the canvas, so it is cut on several
    // sides; the next one lies wholly outside. The returned width ignores the clipping.
    EXPECT_EQ(Draw(b, -300, -10, "abc", false), 3 * 255);
    EXPECT_EQ(Draw(b, 10000, 30, "Z", true), 255);
    TBitmap tiny = Paper(1, 1);
    EXPECT_EQ(Draw(tiny, 0, 0, "ABC"), 3 * 255);
}
