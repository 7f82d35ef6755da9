// Pixels across the formats the game uses: 24-bit, 5-5-5 and the display's own; the skin's BMP
// pictures read straight into 24 bits.
#include "platform/application.h"
#include "platform/bitmap.h"
#include "resource_image.h"
#include <QFile>
#include <QImageReader>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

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

// ---- the skin's BMP pictures, read without the toolkit's reader ----

QByteArray ResourceBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage ToolkitRead(const QString& path) {
    QImageReader reader(path, "bmp");
    return reader.read().convertToFormat(QImage::Format_BGR888);
}

void Put32(QByteArray& bytes, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(v >> (8 * i));
}

TEST(PlainBmpTest, GivesTheToolkitsPixelsForEveryBmpOfTheSkinStoredBottomUpOrTopDown) {
    for (const char* name : {"field.bmp", "man.bmp", "bonus.bmp", "charset1.bmp"}) {
        const QString path = QStringLiteral(":/skin/") + QLatin1String(name);
        const QByteArray bytes = ResourceBytes(path);
        const QImage expected = ToolkitRead(path);
        ASSERT_FALSE(expected.isNull()) << name;
        EXPECT_EQ(ReadPlainBmp(bytes), expected) << name;
        EXPECT_EQ(ReadResourceImage(path), expected) << name;

        // The same rows, first row first, as a negative height says.
        QByteArray topDown = bytes;
        const int w = expected.width(), h = expected.height(), offset = 54;
        const int stride = (w * 3 + 3) & ~3;
        Put32(topDown, 22, std::uint32_t(-h));
        for (int y = 0; y < h; ++y)
            std::memcpy(topDown.data() + offset + y * stride,
                        bytes.constData() + offset + (h - 1 - y) * stride, std::size_t(stride));
        EXPECT_EQ(ReadPlainBmp(topDown), expected) << name << " top-down";
    }
}

TEST(PlainBmpTest, RefusesHeadersItDoesNotHoldOrThatPromiseMoreBytesThanThereAre) {
    const QByteArray good = ResourceBytes(":/skin/bonus.bmp");
    ASSERT_FALSE(ReadPlainBmp(good).isNull());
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
        QByteArray bytes = good;
        c.damage(bytes);
        EXPECT_TRUE(ReadPlainBmp(bytes).isNull()) << c.what;
    }
}

TEST(PlainBmpTest, PicturesReadAheadAreHandedOutOnceAndTheOthersReadWhenAsked) {
    const QString field = QStringLiteral(":/skin/field.bmp");
    const QImage expected = ToolkitRead(field);
    ReadPicturesAhead({field, QStringLiteral(":/skin/menus.png")});
    EXPECT_EQ(ReadResourceImage(field), expected);
    EXPECT_EQ(ReadResourceImage(field), expected) << "read again once handed out";
    EXPECT_EQ(ReadResourceImage(QStringLiteral(":/skin/menus.png")).width(), 140);
}

} // namespace

// The scale the windows are shown at: the nearest whole number, halves up, never below 1.
TEST(WholeScaleTest, RoundsToTheNearestWholeNumberHalvesUp) {
    const std::pair<double, int> cases[] = {{0.5, 1}, {1.0, 1},  {1.25, 1}, {1.49, 1}, {1.5, 2},
                                            {2.0, 2}, {2.49, 2}, {2.5, 3},  {3.0, 3},  {1e9, 64}};
    for (auto [factor, whole] : cases)
        EXPECT_EQ(WholeScale(factor), whole) << factor;
    EXPECT_EQ(WholeScale(std::nan("")), 1);
}
