// Pixels across the formats the game uses: 24-bit, 5-5-5 and the display's own.
#include "platform/bitmap.h"
#include <gtest/gtest.h>

namespace {

TEST(BitmapTest, SixteenBitColoursComeBackWholeInEveryFormat) {
    // The light font's strip is stored in 5-5-5; its two colours must survive the widening.
    TBitmap strip;
    strip.LoadFromResourceName("charset");
    ASSERT_EQ(strip.PixelFormat(), TPixelFormat::pf15bit);
    const TColor background = RGB(74, 82, 156);

    TBitmap device(strip);
    device.SetPixelFormat(TPixelFormat::pfDevice);
    EXPECT_EQ(device.Canvas().Pixel(0, 14), background);

    TBitmap copied(strip.Width(), strip.Height(), TPixelFormat::pfDevice);
    copied.Canvas().CopyRect(Bounds(0, 0, strip.Width(), strip.Height()), strip.Canvas(),
                             Bounds(0, 0, strip.Width(), strip.Height()));
    for (int y = 0; y < strip.Height(); ++y)
        for (int x = 0; x < strip.Width(); ++x) {
            const TColor c = device.Canvas().Pixel(x, y);
            ASSERT_EQ(copied.Canvas().Pixel(x, y), c) << x << "," << y;
            ASSERT_TRUE(c == background || c == RGB(189, 189, 247)) << std::hex << c;
        }
}

TEST(BitmapTest, CopiesBetweenFormatsKeepEveryByte) {
    TBitmap bgr(3, 2, TPixelFormat::pf24bit);
    const TColor colours[] = {RGB(1, 2, 3), RGB(255, 0, 128), RGB(7, 200, 99)};
    for (int x = 0; x < 3; ++x)
        bgr.Canvas().SetPixel(x, 1, colours[x]);
    TBitmap device(3, 2, TPixelFormat::pfDevice);
    device.Canvas().CopyRect(Bounds(0, 0, 3, 2), bgr.Canvas(), Bounds(0, 0, 3, 2));
    TBitmap back(3, 2, TPixelFormat::pf24bit);
    back.Canvas().CopyRect(Bounds(0, 0, 3, 2), device.Canvas(), Bounds(0, 0, 3, 2));
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(device.Canvas().Pixel(x, 1), colours[x]);
        EXPECT_EQ(back.Canvas().Pixel(x, 1), colours[x]);
        // Bytes blue, green, red in memory.
        EXPECT_EQ(back.ScanLine(1)[3 * x], GetBValue(colours[x]));
        EXPECT_EQ(back.ScanLine(1)[3 * x + 2], GetRValue(colours[x]));
    }
}

TEST(BitmapTest, TransparentDrawingLeavesTheBottomLeftColourOut) {
    TBitmap canvas(4, 2, TPixelFormat::pfDevice);
    TBitmap stamp(2, 2, TPixelFormat::pfDevice);
    stamp.Canvas().SetPixel(0, 0, RGB(9, 9, 9));
    stamp.Canvas().SetPixel(1, 0, RGB(1, 1, 1));
    stamp.Canvas().SetPixel(0, 1, RGB(1, 1, 1)); // the transparent colour
    stamp.Canvas().SetPixel(1, 1, RGB(5, 5, 5));
    stamp.Transparent = true;
    canvas.Canvas().Draw(2, 0, stamp);
    canvas.Canvas().Draw(-1, 0, stamp); // clipped at the left edge
    EXPECT_EQ(canvas.Canvas().Pixel(2, 0), RGB(9, 9, 9));
    EXPECT_EQ(canvas.Canvas().Pixel(3, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Canvas().Pixel(2, 1), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Canvas().Pixel(3, 1), RGB(5, 5, 5));
    EXPECT_EQ(canvas.Canvas().Pixel(0, 1), RGB(5, 5, 5));
}

} // namespace
