// The plain BMP reader at the edges of what it takes: each header value it accepts next to the
// first one it refuses, on pictures made here, and what it accepts read as the toolkit reads it.
#include "resource_image.h"
#include <QBuffer>
#include <QImageReader>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

// Small BMP files are built in memory, one header value is moved just across a limit, and the
// reader must take or refuse the result as the table says. Bmp makes a sound file and the table's
// small functions overwrite one field of it with Put16 or Put32, lowest byte first. Whatever is
// accepted must also equal the toolkit's reading of the same bytes.
void Put16(QByteArray& b, int at, std::uint32_t v) {
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}
void Put32(QByteArray& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

// A 24-bit BMP of width x |height| whose pixels follow an info header of infoSize bytes (40
// for the common one, 108 and 124 for the later ones), each pixel's bytes from its place.
QByteArray Bmp(int width, int height, std::uint32_t infoSize = 40) {
    // A negative height means the top row is stored first; the number of rows is its size without
    // the sign.
    const int rows = height < 0 ? -height : height;
    const int stride = (width * 3 + 3) & ~3;
    const int offset = 14 + int(infoSize);
    // Fields not written below stay zero, the packing at 30 among them, and so does the padding
    // after each row.
    QByteArray b(offset + stride * rows, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, std::uint32_t(b.size()));
    Put32(b, 10, std::uint32_t(offset));
    Put32(b, 14, infoSize);
    Put32(b, 18, std::uint32_t(width));
    Put32(b, 22, std::uint32_t(height));
    Put16(b, 26, 1);  // planes
    Put16(b, 28, 24); // bits
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width * 3; ++x)
            b[offset + y * stride + x] = char(7 * x + 13 * y + 1);
    return b;
}

QImage ToolkitRead(const QByteArray& bytes) {
    // QBuffer wants an array it may change, so it gets a copy.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QImageReader reader(&buffer, "bmp");
    return reader.read().convertToFormat(QImage::Format_BGR888);
}

} // namespace

TEST(PlainBmpEdges, TakesTheLastGoodValueAndRefusesTheFirstBadOne) {
    // Most limits appear as a pair, such as 16384 taken and 16385 refused, so a limit moved by one
    // fails a case.
    const struct {
        const char* what;
        QByteArray bytes;
        bool read;
    } cases[] = {
        {"the common info header", Bmp(5, 3), true},
        {"an info header one byte short of it",
         [] {
             QByteArray b = Bmp(5, 3);
             Put32(b, 14, 39);
             return b;
         }(),
         false},
        {"a later, longer info header", Bmp(5, 3, 108), true},
        {"the pixels inside a longer info header",
         [] {
             QByteArray b = Bmp(5, 3, 108);
             // The headers end at 14 + 108 = 122, so 54, right for the common header, is too early
             // here.
             Put32(b, 10, 54);
             return b;
         }(),
         false},
        {"an info header longer than the file",
         [] {
             QByteArray b = Bmp(5, 3);
             // In 32 bits 14 + 0xffffffff wraps to 13, so a careless sum would look small enough.
             Put32(b, 14, 0xffffffff);
             return b;
         }(),
         false},
        {"the pixels one byte inside the headers",
         [] {
             QByteArray b = Bmp(5, 3);
             Put32(b, 10, 53);
             return b;
         }(),
         false},
        {"the pixels just fitting", Bmp(5, 3), true},
        {"the pixels a byte beyond the end",
         [] {
             QByteArray b = Bmp(5, 3);
             // The file has 54 + 3 * 16 = 102 bytes and the rows would now end at 103. Only the
             // last row's padding byte is beyond the end, so padding counts as part of the
             // picture.
             Put32(b, 10, 55);
             return b;
         }(),
         false},
        {"the widest picture", Bmp(16384, 1), true},
        {"a picture one wider", Bmp(16385, 1), false},
        {"the tallest picture", Bmp(1, 16384), true},
        {"a picture one taller", Bmp(1, 16385), false},
        {"the tallest picture top-down", Bmp(1, -16384), true},
        {"a picture one taller top-down", Bmp(1, -16385), false},
        {"no planes",
         [] {
             QByteArray b = Bmp(5, 3);
             Put16(b, 26, 0);
             return b;
         }(),
         false},
        {"23 bits",
         [] {
             QByteArray b = Bmp(5, 3);
             Put16(b, 28, 23);
             return b;
         }(),
         false},
        {"25 bits",
         [] {
             QByteArray b = Bmp(5, 3);
             Put16(b, 28, 25);
             return b;
         }(),
         false},
        {"bit fields",
         [] {
             QByteArray b = Bmp(5, 3);
             Put32(b, 30, 3);
             return b;
         }(),
         false},
    };
    for (const auto& c : cases) {
        const QImage image = ReadPlainBmp(c.bytes);
        EXPECT_EQ(!image.isNull(), c.read) << c.what;
        // The check above does not stop the test, so a wrongly refused picture is kept from being
        // compared as well.
        if (c.read && !image.isNull()) {
            const QImage expected = ToolkitRead(c.bytes);
            EXPECT_FALSE(expected.isNull()) << c.what;
            EXPECT_EQ(image, expected) << c.what;
        }
    }
}
