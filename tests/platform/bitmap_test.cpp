// Pixels across the formats the game uses: 24-bit, 5-5-5 and the display's own; the skin's BMP
// pictures read straight into 24 bits.
#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/imagelist.h"
#include "platform_private.h"
#include "resource_image.h"
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Each test works out by hand, or by a plainer route, what every checked pixel must be, and
// compares that with what the drawing code gives. The copy tests build a picture with Pattern, lay
// it whole on a surface, draw over it, copy the picture again and count what is still different
// with Differences. That order matters, as the later copies are judged by what the surface already
// holds. The scaling tests read the painted target back pixel by pixel. The BMP tests take the
// toolkit's own reading as the right answer and then damage or rearrange the file's bytes.
TEST(BitmapTest, SixteenBitColoursComeBackWholeInEveryFormat) {
    // The light font's strip is stored in 5-5-5; its two colours must survive the widening.
    TBitmap strip;
    strip.LoadFromResourceName("charset");
    ASSERT_EQ(strip.PixelFormat(), TPixelFormat::pf15bit);
    // Five-bit values 9, 10 and 19 widened by repeating their top bits: 9 * 8 + 9 / 4 = 74.
    // Padding the low bits with zeros would give 72 and fail here.
    const TColor background = RGB(74, 82, 156);

    // The first of two ways to the display's format: a copy of the strip converted in place. The
    // second, below, copies the pixels onto a bitmap that has the format from the start.
    TBitmap device(strip);
    device.SetPixelFormat(TPixelFormat::pfDevice);
    EXPECT_EQ(device.Canvas().Pixel(0, 14), background);

    TBitmap copied(strip.Width(), strip.Height(), TPixelFormat::pfDevice);
    copied.Canvas().CopyRect(Bounds(0, 0, strip.Width(), strip.Height()), strip.Canvas(),
                             Bounds(0, 0, strip.Width(), strip.Height()));
    for (int y = 0; y < strip.Height(); ++y)
        for (int x = 0; x < strip.Width(); ++x) {
            // Both ways must agree, and nothing but the two colours may appear, so a single
            // wrongly rounded shade stops the test with its place.
            const TColor c = device.Canvas().Pixel(x, y);
            ASSERT_EQ(copied.Canvas().Pixel(x, y), c) << x << "," << y;
            ASSERT_TRUE(c == background || c == RGB(189, 189, 247)) << std::hex << c;
        }
}

TEST(BitmapTest, CopiesBetweenFormatsKeepEveryByte) {
    TBitmap bgr(3, 2, TPixelFormat::pf24bit);
    // Each colour has three unlike parts, so red and blue changing places cannot go unseen.
    const TColor colours[] = {RGB(1, 2, 3), RGB(255, 0, 128), RGB(7, 200, 99)};
    for (int x = 0; x < 3; ++x)
        bgr.Canvas().SetPixel(x, 1, colours[x]);
    TBitmap device(3, 2, TPixelFormat::pfDevice);
    device.Canvas().CopyRect(Bounds(0, 0, 3, 2), bgr.Canvas(), Bounds(0, 0, 3, 2));
    TBitmap back(3, 2, TPixelFormat::pf24bit);
    // The way back starts from the device copy and not from bgr, so a loss in either direction
    // shows in back.
    back.Canvas().CopyRect(Bounds(0, 0, 3, 2), device.Canvas(), Bounds(0, 0, 3, 2));
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(device.Canvas().Pixel(x, 1), colours[x]);
        EXPECT_EQ(back.Canvas().Pixel(x, 1), colours[x]);
        // Bytes blue, green, red in memory.
        EXPECT_EQ(back.ScanLine(1)[3 * x], GetBValue(colours[x]));
        // For x = 1 this is byte 5, which must be 255, while blue is byte 3 and must be 128. The
        // green byte is covered by the Pixel check.
        EXPECT_EQ(back.ScanLine(1)[3 * x + 2], GetRValue(colours[x]));
    }
}

TEST(BitmapTest, TransparentDrawingLeavesTheBottomLeftColourOut) {
    TBitmap canvas(4, 2, TPixelFormat::pfDevice);
    TBitmap stamp(2, 2, TPixelFormat::pfDevice);
    stamp.Canvas().SetPixel(0, 0, RGB(9, 9, 9));
    // The same colour as the bottom left pixel but in another place: it must be left out too, as
    // the key is a colour and not a position.
    stamp.Canvas().SetPixel(1, 0, RGB(1, 1, 1));
    stamp.Canvas().SetPixel(0, 1, RGB(1, 1, 1)); // the transparent colour
    stamp.Canvas().SetPixel(1, 1, RGB(5, 5, 5));
    stamp.Transparent = true;
    canvas.Canvas().Draw(2, 0, stamp);
    // Only the stamp's right column lands on the canvas, at x = -1 + 1 = 0.
    canvas.Canvas().Draw(-1, 0, stamp); // clipped at the left edge
    EXPECT_EQ(canvas.Canvas().Pixel(2, 0), RGB(9, 9, 9));
    // Here the stamp's pixel (1, 0) has the key colour, so the canvas keeps the white it started
    // with.
    EXPECT_EQ(canvas.Canvas().Pixel(3, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Canvas().Pixel(2, 1), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Canvas().Pixel(3, 1), RGB(5, 5, 5));
    // The clipped stamp's pixel (1, 1). Had clipping moved the source instead of cutting it, the
    // key colour would lie here and the canvas would still be white.
    EXPECT_EQ(canvas.Canvas().Pixel(0, 1), RGB(5, 5, 5));
}

// ---- copies onto a surface that holds a picture's copy ----

// A 24-bit picture of distinct pixels, as the background is.
TBitmap Pattern(int w, int h) {
    TBitmap b(w, h, TPixelFormat::pf24bit);
    // 7 and 5 share no factor with 256, so red differs in every column and green in every row up
    // to 256 of each. A copy that is off by one pixel therefore cannot pass for a right one.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Canvas().SetPixel(x, y, RGB(x * 7 % 256, y * 5 % 256, (x + y) % 256));
    return b;
}

// Where the surface's pixels differ from the picture's at the same place.
int Differences(const TBitmap& surface, const TBitmap& picture) {
    int n = 0;
    // The picture sets the range, so the surface must be at least as large. Colours are compared
    // and not bytes, which lets the two have different formats.
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            n += surface.Canvas().Pixel(x, y) != picture.Canvas().Pixel(x, y);
    return n;
}

TEST(BitmapTest, ACopyOfTheWholePictureAgainRestoresEverythingDrawnSince) {
    // 21 x 19: tiles cut short at the right and bottom edges.
    const TBitmap background = Pattern(21, 19);
    TImageList marks(3, 3);
    marks.Insert(0, TBitmap(3, 3, TPixelFormat::pfDevice));
    TBitmap stamp(2, 2, TPixelFormat::pfDevice);
    stamp.Transparent = true;
    // The other three pixels keep the bitmap's first colour, which is also the bottom left one, so
    // this stamp changes a single pixel.
    stamp.Canvas().SetPixel(0, 0, RGB(9, 9, 9));
    // One entry for each way a surface can be changed. Each runs twice on a surface of its own, so
    // an entry must not rely on another having run.
    const std::function<void(TBitmap&)> draws[] = {
        [](TBitmap& s) { s.Canvas().SetPixel(20, 18, RGB(1, 2, 3)); },
        [](TBitmap& s) {
            s.Canvas().PenColor = RGB(1, 2, 3);
            s.Canvas().Line(0, 9, 21, 9);
        },
        [&](TBitmap& s) { s.Canvas().Draw(7, 7, stamp); },
        [&](TBitmap& s) { marks.Draw(s.Canvas(), 18, 16, 0); },
        [](TBitmap& s) {
            // The block covers x 15 to 18 and y 1 to 4, and keeps the colour a new bitmap has.
            TBitmap block(4, 4, TPixelFormat::pfDevice);
            s.Canvas().CopyRect(Bounds(15, 1, 4, 4), block.Canvas(), Bounds(0, 0, 4, 4));
        },
        // Past the canvas: written through the pixels themselves, and then drawn on elsewhere.
        [](TBitmap& s) { s.ScanLine(12)[4 * 3] = 0x42; },
        [](TBitmap& s) {
            // With four bytes a pixel this is pixel 3 of row 12, where the picture holds 21, 60
            // and 15, so 0x42 (66) is a change in whichever colour the byte is. The canvas drawing
            // after it touches another corner and must not hide the direct write from the next
            // copy.
            s.ScanLine(12)[4 * 3] = 0x42;
            s.Canvas().SetPixel(0, 0, RGB(1, 2, 3));
        },
        [&](TBitmap& s) {
            // The same with an image list's drawing as the later one, which reaches the surface by
            // another route than SetPixel.
            s.ScanLine(12)[4 * 3] = 0x42;
            marks.Draw(s.Canvas(), 18, 16, 0);
        },
        [](TBitmap& s) {
            // Equal to the background except at (5, 5). A copy from it to the same place looks
            // like an erase, but the source is another bitmap, so the pixel must count as drawn
            // on.
            TBitmap other = Pattern(21, 19);
            other.Canvas().SetPixel(5, 5, RGB(0, 0, 0));
            s.Canvas().CopyRect(Bounds(5, 5, 1, 1), other.Canvas(), Bounds(5, 5, 1, 1));
        },
    };
    int i = 0;
    for (const auto& draw : draws) {
        TBitmap surface = TBitmap::Black(21, 19);
        surface.Canvas().Draw(0, 0, background);
        // A first copy that is wrong would make the rest of the round meaningless, so the test
        // stops here.
        ASSERT_EQ(Differences(surface, background), 0) << i;
        draw(surface);
        // The drawing must really change something, or the restore below would prove nothing.
        EXPECT_GT(Differences(surface, background), 0) << i;
        surface.Canvas().Draw(0, 0, background);
        EXPECT_EQ(Differences(surface, background), 0) << "draw " << i;
        // And again, after a second round.
        draw(surface);
        // The first restore must leave the surface ready to notice drawing again. Changes recorded
        // only once would pass the first round and fail this one.
        surface.Canvas().Draw(0, 0, background);
        EXPECT_EQ(Differences(surface, background), 0) << "draw " << i << ", twice";
        ++i;
    }
}

// A keyed copy over a whole copy of a picture is told to the window and marked on its tiles:
// the surface still holds the picture's copy, and a copy of the picture again restores it.
TEST(BitmapTest, AKeyedCopyIsReportedAndMarkedLikeAnyDrawing) {
    const TBitmap background = Pattern(21, 19);
    TBitmap stamp(2, 2, TPixelFormat::pfDevice);
    stamp.Transparent = true;
    stamp.Canvas().SetPixel(0, 0, RGB(9, 9, 9));
    TBitmap surface = TBitmap::Black(21, 19);
    surface.Canvas().Draw(0, 0, background);
    std::vector<TRect> changed;
    // Set after the whole copy, so the list holds only what the stamp reports.
    surface.Canvas().OnChange = [&](const TRect& r) { changed.push_back(r); };
    surface.Canvas().Draw(17, 9, stamp);
    ASSERT_EQ(surface.Canvas().Pixel(17, 9), RGB(9, 9, 9));
    ASSERT_FALSE(changed.empty());
    // Right and Bottom lie one past the rectangle, hence the strict comparison. The report may be
    // larger than the pixel drawn, but it must contain it.
    EXPECT_TRUE(changed.back().Left <= 17 && changed.back().Top <= 9 && changed.back().Right > 17 &&
                changed.back().Bottom > 9);
    // Holding a copy does not mean being equal to it: pixel (17, 9) differs at this moment and the
    // answer is still yes.
    EXPECT_TRUE(surface.Canvas().HoldsCopyOf(background.Canvas()));
    // x 16 to 19 and y 8 to 11 take in the one changed pixel, so a copy of this part is enough to
    // make the whole surface equal again.
    surface.Canvas().CopyRect(Bounds(16, 8, 4, 4), background.Canvas(), Bounds(16, 8, 4, 4));
    EXPECT_EQ(Differences(surface, background), 0);
}

TEST(BitmapTest, AnEraseRestoresItsRectangleAndLeavesTheRestOfATileToTheNextCopy) {
    const TBitmap background = Pattern(32, 16);
    TBitmap surface = TBitmap::Black(32, 16);
    surface.Canvas().Draw(0, 0, background);
    // Two pixels of one tile; the erase takes back one of them.
    surface.Canvas().SetPixel(10, 10, RGB(1, 1, 1));
    surface.Canvas().SetPixel(12, 10, RGB(1, 1, 1));
    surface.Canvas().CopyRect(Bounds(10, 10, 1, 1), background.Canvas(), Bounds(10, 10, 1, 1));
    EXPECT_EQ(surface.Canvas().Pixel(10, 10), background.Canvas().Pixel(10, 10));
    // The erase must not take the whole tile as restored: this pixel was outside its rectangle and
    // is still drawn on.
    EXPECT_EQ(surface.Canvas().Pixel(12, 10), RGB(1, 1, 1));
    // An erase of a rectangle larger than its tiles, then a draw inside it.
    surface.Canvas().CopyRect(Bounds(3, 2, 20, 12), background.Canvas(), Bounds(3, 2, 20, 12));
    // The rectangle reaches from (3, 2) to (22, 13) and so takes in (12, 10), the last pixel that
    // differed.
    EXPECT_EQ(Differences(surface, background), 0);
    // Drawn where the erase has just restored the picture. If that did not mark the place as
    // changed again, the whole copy below would pass it over.
    surface.Canvas().SetPixel(17, 3, RGB(1, 1, 1));
    surface.Canvas().Draw(0, 0, background);
    EXPECT_EQ(Differences(surface, background), 0);
    // A copy from the same picture to another place is no erase.
    surface.Canvas().CopyRect(Bounds(0, 0, 8, 8), background.Canvas(), Bounds(8, 8, 8, 8));
    // The surface now has the picture's pixels in the wrong place, and the next whole copy has to
    // put these right as well.
    EXPECT_EQ(surface.Canvas().Pixel(0, 0), background.Canvas().Pixel(8, 8));
    surface.Canvas().Draw(0, 0, background);
    EXPECT_EQ(Differences(surface, background), 0);
}

// Many drawings of blocks ending anywhere inside tiles, and erases of rectangles of the picture
// copied whole before, against what each pixel must hold: the drawn colour or the picture's.
TEST(BitmapTest, ErasesAfterDrawingsEndingInsideTilesGiveThePicturesPixelsThere) {
    constexpr int W = 53, H = 41; // tiles cut short at the right and bottom edges
    const TBitmap background = Pattern(W, H);
    TBitmap surface = TBitmap::Black(W, H);
    surface.Canvas().Draw(0, 0, background);
    // The expected surface, row after row, with pixel (x, y) at y * W + x. It is kept by plain
    // loops that know nothing of tiles.
    std::vector<TColor> want(std::size_t(W * H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            want[std::size_t(y * W + x)] = background.Canvas().Pixel(x, y);
    // A fixed seed gives the same steps in every run, so a failing step number can be run again.
    std::uint32_t seed = 12345;
    const auto next = [&](int n) {
        // Unsigned arithmetic wraps as wanted. The low eight bits are dropped because they repeat
        // after few steps in a generator of this kind. The result is 0 to n - 1, and n must be
        // above zero.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % std::uint32_t(n));
    };
    for (int step = 0; step < 400; ++step) {
        // The order counts, since w and h are drawn from the room left beside x and y. With x = 50
        // there are 3 columns left and w is 1 to 3, so the rectangle is never empty and never
        // leaves the surface.
        const int x = next(W), y = next(H), w = 1 + next(W - x), h = 1 + next(H - y);
        // Two drawings, then one erase, so an erase meets tiles that are partly drawn on and
        // partly restored earlier.
        if (step % 3 != 2) {
            const TColor c = RGB(step % 256, 255 - step % 256, 17);
            TBitmap block(w, h, TPixelFormat::pfDevice);
            for (int by = 0; by < h; ++by)
                for (int bx = 0; bx < w; ++bx)
                    block.Canvas().SetPixel(bx, by, c);
            surface.Canvas().CopyRect(Bounds(x, y, w, h), block.Canvas(), Bounds(0, 0, w, h));
            for (int by = y; by < y + h; ++by)
                for (int bx = x; bx < x + w; ++bx)
                    want[std::size_t(by * W + bx)] = c;
        } else {
            surface.Canvas().CopyRect(Bounds(x, y, w, h), background.Canvas(), Bounds(x, y, w, h));
            for (int by = y; by < y + h; ++by)
                for (int bx = x; bx < x + w; ++bx)
                    want[std::size_t(by * W + bx)] = background.Canvas().Pixel(bx, by);
        }
        // The whole surface is compared after every step, so the message names the step that went
        // wrong and not a later one.
        int wrong = 0;
        for (int py = 0; py < H; ++py)
            for (int px = 0; px < W; ++px)
                wrong += surface.Canvas().Pixel(px, py) != want[std::size_t(py * W + px)];
        ASSERT_EQ(wrong, 0) << "after step " << step << ": (" << x << ", " << y << ") " << w
                            << " x " << h;
    }
}

TEST(BitmapTest, APictureChangedSinceItsLastCopyIsCopiedAnew) {
    TBitmap background = Pattern(20, 10);
    TBitmap surface = TBitmap::Black(20, 10);
    // Three copies: the third takes the picture's pixels widened once.
    for (int i = 0; i < 3; ++i)
        surface.Canvas().Draw(0, 0, background);
    background.Canvas().SetPixel(3, 4, RGB(200, 100, 50));
    // Copying the pixels widened before the change would leave the old colour here.
    surface.Canvas().Draw(0, 0, background);
    EXPECT_EQ(surface.Canvas().Pixel(3, 4), RGB(200, 100, 50));
    // Row 5, pixel 6: byte 18 is its blue and byte 20 its red. This write does not go through the
    // canvas, and the next copy must take it all the same.
    background.ScanLine(5)[3 * 6 + 2] = 77; // the red byte, straight
    surface.Canvas().Draw(0, 0, background);
    EXPECT_EQ(GetRValue(surface.Canvas().Pixel(6, 5)), 77);
    // A part copied to another place, often, and after a change.
    TBitmap part(4, 4, TPixelFormat::pfDevice);
    for (int i = 0; i < 3; ++i)
        part.Canvas().CopyRect(Bounds(0, 0, 4, 4), background.Canvas(), Bounds(2, 2, 4, 4));
    // Inside the part copied from (2, 2), so it lands at (3 - 2, 3 - 2) = (1, 1) of the small
    // bitmap.
    background.Canvas().SetPixel(3, 3, RGB(1, 2, 3));
    part.Canvas().CopyRect(Bounds(0, 0, 4, 4), background.Canvas(), Bounds(2, 2, 4, 4));
    EXPECT_EQ(part.Canvas().Pixel(1, 1), RGB(1, 2, 3));
    EXPECT_EQ(Differences(surface, background), 1); // the last change, not yet copied
}

TEST(ImageListTest, AnImageCoversItsRectangleWhenNoPixelLiesOutsideItsMask) {
    TImageList stones(24, 24), marks(16, 16);
    stones.LoadStrip("glassImg.png");
    marks.LoadStrip("pointImg.png");
    for (int k = 1; k <= 8; ++k)
        EXPECT_TRUE(stones.Covers(k)) << k;
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(marks.Covers(i)) << i; // a ball with a transparent edge
    // Numbers just outside 0 to Count() - 1 must give a plain no.
    EXPECT_FALSE(stones.Covers(-1));
    EXPECT_FALSE(stones.Covers(stones.Count()));
}

// ---- presenting at a whole scale ----

TEST(PresentScaledTest, WritesEachPixelAsABlockAtThePaintersOffsetAndNothingElse) {
    TBitmap picture(9, 4, TPixelFormat::pfDevice);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x)
            picture.Canvas().SetPixel(x, y, RGB(10 * x, 20 * y, 99));
    // Its blue is 0x56 while every pixel of the picture has 99 (0x63), so a stray write cannot
    // look untouched.
    const QRgb untouched = 0xff123456u;
    for (int scale : {1, 2, 3}) {
        QImage target(40, 30, QImage::Format_ARGB32_Premultiplied);
        target.fill(untouched);
        const QRect r(1, 1, 7, 2); // four pixels at a time, and three alone
        const int ox = 5, oy = 3;
        {
            // The inner block ends the painter before the target's pixels are read.
            QPainter p(&target);
            // A point is scaled first and then moved: at scale 2 the picture's pixel (1, 1) starts
            // at 5 + 2 = 7 across and 3 + 2 = 5 down.
            p.setTransform(QTransform::fromTranslate(ox, oy).scale(scale, scale));
            ASSERT_TRUE(PresentScaled(p, picture.Image(), r)) << scale;
        }
        int wrong = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                // Division cuts towards zero, so (4 - 5) / 2 is 0 and not -1. The offset is
                // therefore tested apart, or pixels left of it could count as column 0.
                const int px = (x - ox) / scale, py = (y - oy) / scale;
                const bool inside = x >= ox && y >= oy && r.contains(px, py);
                const QRgb want = inside ? picture.Image().pixel(px, py) : untouched;
                // At most three places are reported for each scale, which keeps a wholly wrong
                // picture from flooding the output.
                if (target.pixel(x, y) != want && wrong++ < 3)
                    ADD_FAILURE() << "scale " << scale << " at " << x << "," << y;
            }
    }
}

TEST(PresentScaledTest, AWholePictureOnAsWideATargetIsEveryRowOfIt) {
    TBitmap picture(6, 5, TPixelFormat::pfDevice);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            picture.Canvas().SetPixel(x, y, RGB(40 * x, 50 * y, 7));
    QImage target(6, 5, QImage::Format_RGB32);
    target.fill(0xff000000u);
    {
        QPainter p(&target);
        ASSERT_TRUE(PresentScaled(p, picture.Image(), QRect(0, 0, 6, 5)));
    }
    // QImage compares size and format as well as pixels, so the target has to be made in the
    // picture's own format.
    EXPECT_EQ(target, picture.Image());
}

// ---- the skin's BMP pictures, read without the toolkit's reader ----

QByteArray ResourceBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives no bytes, which the callers' checks for a null picture
    // then catch.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage ToolkitRead(const QString& path) {
    QImageReader reader(path, "bmp");
    // Converted because images of different formats never compare equal. A failed read stays null.
    return reader.read().convertToFormat(QImage::Format_BGR888);
}

void Put32(QByteArray& bytes, int at, std::uint32_t v) {
    // Lowest byte first, as BMP headers store numbers: 151 becomes 0x97, 0, 0, 0. The array must
    // already reach at + 3.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(v >> (8 * i));
}

TEST(PlainBmpTest, GivesTheToolkitsPixelsForEveryBmpOfTheSkinStoredBottomUpOrTopDown) {
    for (const char* name : {"field.bmp", "man.bmp", "bonus.bmp", "charset1.bmp"}) {
        const QString path = QStringLiteral(":/skin/") + QLatin1String(name);
        const QByteArray bytes = ResourceBytes(path);
        const QImage expected = ToolkitRead(path);
        // Two null images compare equal, so without this a picture that neither reader can read
        // would pass.
        ASSERT_FALSE(expected.isNull()) << name;
        EXPECT_EQ(ReadPlainBmp(bytes), expected) << name;
        EXPECT_EQ(ReadResourceImage(path), expected) << name;

        // The same rows, first row first, as a negative height says.
        QByteArray topDown = bytes;
        // 54 is the 14-byte file header and the 40-byte info header, so this part holds only for
        // files laid out that way.
        const int w = expected.width(), h = expected.height(), offset = 54;
        // Rows are padded to a multiple of four bytes: 3 pixels are 9 bytes and take 12.
        const int stride = (w * 3 + 3) & ~3;
        Put32(topDown, 22, std::uint32_t(-h));
        // Rows are taken from the untouched bytes and not from topDown, where the first half would
        // be overwritten before it is read.
        for (int y = 0; y < h; ++y)
            std::memcpy(topDown.data() + offset + y * stride,
                        bytes.constData() + offset + (h - 1 - y) * stride, std::size_t(stride));
        EXPECT_EQ(ReadPlainBmp(topDown), expected) << name << " top-down";
    }
}

TEST(PlainBmpTest, RefusesHeadersItDoesNotHoldOrThatPromiseMoreBytesThanThereAre) {
    const QByteArray good = ResourceBytes(":/skin/bonus.bmp");
    // The undamaged file must be accepted, or the refusals below would say nothing about the
    // damage.
    ASSERT_FALSE(ReadPlainBmp(good).isNull());
    // Each damage changes one thing: the signature at 0, the pixels' place at 10, width at 18,
    // height at 22, planes at 26, bits at 28, packing at 30, or the length. Height 0x80000000 has
    // no positive counterpart in 32 bits, so it cannot simply be negated. The 151 rows are too
    // many only for a picture as low as this one.
    const struct {
        const char* what;
        std::function<void(QByteArray&)> damage;
    } cases[] = {
        {"empty", [](QByteArray& b) { b.clear(); }},
        {"headers cut short", [](QByteArray& b) { b.truncate(53); }},
        {"no BM", [](QByteArray& b) { b[0] = 'X'; }},
        {"32 bits", [](QByteArray& b) { b[28] = 32; }},
        {"16 bits", [](QByteArray& b) { b[28] = 16; }},
        {"run-length packed", [](QByteArray& b) { Put32(b, 30, 1); }},
        {"two planes", [](QByteArray& b) { b[26] = 2; }},
        {"no width", [](QByteArray& b) { Put32(b, 18, 0); }},
        {"negative width", [](QByteArray& b) { Put32(b, 18, std::uint32_t(-200)); }},
        {"no height", [](QByteArray& b) { Put32(b, 22, 0); }},
        {"huge width", [](QByteArray& b) { Put32(b, 18, 0x7fffffff); }},
        {"huge height", [](QByteArray& b) { Put32(b, 22, 0x80000000u); }},
        {"pixels past the end", [](QByteArray& b) { Put32(b, 10, std::uint32_t(b.size())); }},
        {"pixels inside the headers", [](QByteArray& b) { Put32(b, 10, 20); }},
        {"last row one byte short", [](QByteArray& b) { b.chop(3); }},
        {"one row too many", [](QByteArray& b) { Put32(b, 22, 151); }},
    };
    for (const auto& c : cases) {
        // A fresh copy each time, so that damages do not add up.
        QByteArray bytes = good;
        c.damage(bytes);
        EXPECT_TRUE(ReadPlainBmp(bytes).isNull()) << c.what;
    }
}

TEST(PlainBmpTest, PicturesReadAheadAreHandedOutOnceAndTheOthersReadWhenAsked) {
    const QString field = QStringLiteral(":/skin/field.bmp");
    const QImage expected = ToolkitRead(field);
    // Two pictures are read ahead, and taking the first one, even twice, must not disturb the
    // second.
    ReadPicturesAhead({field, QStringLiteral(":/skin/menus.png")});
    EXPECT_EQ(ReadResourceImage(field), expected);
    EXPECT_EQ(ReadResourceImage(field), expected) << "read again once handed out";
    EXPECT_EQ(ReadResourceImage(QStringLiteral(":/skin/menus.png")).width(), 140);
}

} // namespace

// The scale the windows are shown at: the nearest whole number, halves up, never below 1.
TEST(WholeScaleTest, RoundsToTheNearestWholeNumberHalvesUp) {
    // 2.5 giving 3 tells halves up from rounding to the even number, which would give 2. The last
    // pair shows the upper end: however large the factor, the scale stops at 64.
    const std::pair<double, int> cases[] = {{0.5, 1}, {1.0, 1},  {1.25, 1}, {1.49, 1}, {1.5, 2},
                                            {2.0, 2}, {2.49, 2}, {2.5, 3},  {3.0, 3},  {1e9, 64}};
    for (auto [factor, whole] : cases)
        EXPECT_EQ(WholeScale(factor), whole) << factor;
    // Not a number compares false with everything and has no whole value to convert to, so it
    // needs an answer of its own.
    EXPECT_EQ(WholeScale(std::nan("")), 1);
}
