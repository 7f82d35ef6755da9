// The game's resources match what the program expects of them: names, sizes, pixel formats,
// the font's two colours and its metrics, the intro outline, the tunes and the help topic.
// QImage reads BMP and PNG without a running application, so none is created.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The build supplies the directory, so these tests read the files on disk and not resources built
// into a program.
const std::string kRoot = GEMSTACK_RESOURCES_DIR;

// A file that can't be opened gives an empty vector, not an error, so callers check the size
// before they index into it.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QImage Load(const std::string& path) {
    return QImage(QString::fromStdString(path));
}

// Reads n bytes, lowest first, by starting at the highest: 0x18 0x00 gives 24. n may be at most 4,
// and the caller makes sure that at + n stays inside the vector.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | b[at + i];
    return v;
}

// Brightness in whole numbers. The weights add up to 1000, so the result stays within 0 to 255:
// the light ink (189, 189, 246) gives 195498 / 1000 = 195.
int Luma(QRgb c) {
    return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000;
}

bool Near(QRgb c, QColor want, int tolerance) {
    return std::abs(qRed(c) - want.red()) <= tolerance &&
           std::abs(qGreen(c) - want.green()) <= tolerance &&
           std::abs(qBlue(c) - want.blue()) <= tolerance;
}

// Opaque is checked pixel by pixel; Masked only asks that the picture has an alpha channel.
enum class Alpha { Opaque, Masked };

struct Picture {
    const char* path;
    int width, height;
    int bmpBits; // bits per pixel in the BMP header; 0 for a PNG
    Alpha alpha;
};

// Widths written as products are strips of equal cells, the number of cells first where the two
// differ in meaning: seven menu pictures of 20 pixels make 140.
const Picture kPictures[] = {
    {"skin/field.bmp", 359, 500, 24, Alpha::Opaque},
    {"skin/charset.bmp", 740, 15, 16, Alpha::Opaque},
    {"skin/charset1.bmp", 740, 15, 24, Alpha::Opaque},
    {"skin/man.bmp", 320, 289, 24, Alpha::Opaque},
    {"skin/bonus.bmp", 200, 150, 24, Alpha::Opaque},
    {"skin/glassImg.png", 15 * 24, 24, 0, Alpha::Opaque},
    {"skin/pointImg.png", 4 * 16, 16, 0, Alpha::Masked},
    {"skin/btnImg.png", 4 * 120, 25, 0, Alpha::Opaque},
    {"skin/menus.png", 7 * 20, 20, 0, Alpha::Opaque},
    {"skin/hand.png", 32, 32, 0, Alpha::Masked},
    {"skin/cool_arrow.png", 32, 32, 0, Alpha::Masked},
    {"skin/cool_cross.png", 32, 32, 0, Alpha::Masked},
    {"icons/gemstack-16.png", 16, 16, 0, Alpha::Masked},
    {"icons/gemstack-32.png", 32, 32, 0, Alpha::Masked},
    {"icons/gemstack-48.png", 48, 48, 0, Alpha::Masked},
    {"icons/gemstack-256.png", 256, 256, 0, Alpha::Masked},
};

TEST(Resources, PicturesHaveTheirSizesAndPixelFormats) {
    for (const Picture& p : kPictures) {
        SCOPED_TRACE(p.path);
        const std::string path = kRoot + "/" + p.path;
        const QImage img = Load(path);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.width(), p.width);
        EXPECT_EQ(img.height(), p.height);
        if (p.bmpBits) {
            // Read the header itself: the program relies on the stored depth, not a converted one.
            const auto b = ReadBytes(path);
            // 54 bytes cover both BMP headers, which keeps the reads at offsets 28 and 30 inside
            // the data.
            ASSERT_GE(b.size(), 54u);
            EXPECT_EQ(b[0], 'B');
            EXPECT_EQ(b[1], 'M');
            EXPECT_EQ(Le(b, 28, 2), uint32_t(p.bmpBits));
            EXPECT_EQ(Le(b, 30, 4), 0u) << "BI_RGB, uncompressed";
        }
        if (p.alpha == Alpha::Opaque) {
            // The flag is part of both loop conditions, so the scan ends at the first pixel that
            // isn't opaque.
            bool opaque = true;
            for (int y = 0; y < img.height() && opaque; ++y)
                for (int x = 0; x < img.width() && opaque; ++x)
                    opaque = qAlpha(img.pixel(x, y)) == 255;
            EXPECT_TRUE(opaque);
        } else {
            EXPECT_TRUE(img.hasAlphaChannel());
        }
    }
}

// The 95 glyphs of the charset, in strip order.
const std::string kCharset = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890-=\\~!@"
                             "#$%^&*()_+|/:;?<>,.[]{}`\"' ";

TEST(Resources, FontStripsMatchTheMetrics) {
    // Entry n of this string names glyph n of the metrics, so a character lost from the string
    // would shift all the names after it.
    ASSERT_EQ(kCharset.size(), 95u);
    const auto m = ReadBytes(kRoot + "/data/charset.gx");
    // Two bytes for each glyph, width then height.
    ASSERT_EQ(m.size(), 95u * 2);
    int sum = 0;
    for (size_t n = 0; n < 95; ++n) {
        // A width of at least 1 keeps the glyph's last column, x0 + width - 1, from falling before
        // its first.
        EXPECT_GE(m[2 * n], 1) << "glyph " << n + 1;
        EXPECT_EQ(m[2 * n + 1], 15) << "glyph " << n + 1;
        sum += m[2 * n];
    }
    // Stops the test here, because the glyph walk below indexes columns up to sum - 1 in rows of
    // 740.
    ASSERT_LE(sum, 740);

    struct Strip {
        const char* path;
        QColor ink, paper;
        int tolerance; // five bits a channel, and readers widen them back differently
    };
    // The tolerance of 7 covers both ways of widening: the five-bit value 30 reads as 240 when
    // shifted and as 247 when its top bits are repeated, and both are near enough to 246. The
    // 24-bit strip must match exactly.
    const Strip strips[] = {{"skin/charset.bmp", QColor(189, 189, 246), QColor(74, 82, 156), 7},
                            {"skin/charset1.bmp", QColor(0, 53, 80), QColor(87, 149, 181), 0}};
    std::vector<std::vector<bool>> masks;
    for (const Strip& s : strips) {
        SCOPED_TRACE(s.path);
        const QImage img = Load(kRoot + "/" + s.path);
        ASSERT_EQ(img.size(), QSize(740, 15));
        std::vector<bool> ink(740 * 15);
        // Counted over the whole strip and checked once, so a bad picture gives one failure and
        // not thousands.
        int stray = 0, inkOutsideRows = 0, inkAfterLastGlyph = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 740; ++x) {
                const QRgb c = img.pixel(x, y);
                const bool isInk = Near(c, s.ink, s.tolerance);
                if (!isInk && !Near(c, s.paper, s.tolerance))
                    ++stray;
                ink[y * 740 + x] = isInk;
                if (isInk && (y < 2 || y > 12))
                    ++inkOutsideRows;
                if (isInk && x >= sum)
                    ++inkAfterLastGlyph;
            }
        EXPECT_EQ(stray, 0) << "only the two colours";
        EXPECT_EQ(inkOutsideRows, 0) << "glyph pixels lie in rows 2..12";
        EXPECT_EQ(inkAfterLastGlyph, 0);
        // Each glyph keeps its spacing inside its width: a metric off by one shows here.
        int x0 = 0;
        for (size_t n = 0; n < 95; ++n) {
            // The glyph's last column is its spacing and must hold no ink: a glyph of width 8
            // starting at 0 has its spacing in column 7.
            const int last = x0 + m[2 * n] - 1;
            for (int y = 0; y < 15; ++y)
                EXPECT_FALSE(ink[y * 740 + last])
                    << "glyph '" << kCharset[n] << "' fills its spacing column";
            bool any = false;
            for (int x = x0; x <= last; ++x)
                for (int y = 0; y < 15; ++y)
                    any = any || ink[y * 740 + x];
            // Only the space may be blank, and it must be. A blank elsewhere means that the widths
            // and the pictures have drifted apart.
            EXPECT_EQ(any, kCharset[n] != ' ') << "glyph '" << kCharset[n] << "'";
            x0 += m[2 * n];
        }
        masks.push_back(ink);
    }
    EXPECT_TRUE(masks[0] == masks[1]) << "both colourings share one set of glyph pixels";
}

TEST(Resources, BackgroundKeepsBothFontsReadable) {
    const QImage field = Load(kRoot + "/skin/field.bmp");
    struct Area {
        const char* what;
        QRect rect;
        int minLuma, maxLuma;
    };
    // The light font (luma 195) is drawn on the glass, the dark one (luma 40) on the status panel.
    const Area areas[] = {{"glass interior", QRect(QPoint(15, 30), QPoint(182, 485)), 0, 64},
                          {"status panel", QRect(QPoint(235, 40), QPoint(350, 114)), 150, 255}};
    // A QRect made from two points includes both of them, hence the <= in the loops.
    for (const Area& a : areas) {
        SCOPED_TRACE(a.what);
        // Started at the opposite ends so that the first pixel sets both.
        int lo = 255, hi = 0;
        for (int y = a.rect.top(); y <= a.rect.bottom(); ++y)
            for (int x = a.rect.left(); x <= a.rect.right(); ++x) {
                lo = std::min(lo, Luma(field.pixel(x, y)));
                hi = std::max(hi, Luma(field.pixel(x, y)));
            }
        // With these limits the light font stays at least 131 above the glass and the dark one at
        // least 110 below the panel.
        EXPECT_GE(lo, a.minLuma);
        EXPECT_LE(hi, a.maxLuma);
    }
}

TEST(Resources, TallyBallsAreTenPixelsAcrossWithHardMasks) {
    const QImage img = Load(kRoot + "/skin/pointImg.png").convertToFormat(QImage::Format_ARGB32);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Ball i fills the 16-pixel cell that starts at column 16 * i.
                const int a = qAlpha(img.pixel(16 * i + x, y));
                EXPECT_TRUE(a == 0 || a == 255) << x << "," << y;
                // Columns and rows 3 to 12 are the ten pixels of the ball; the border around them
                // must be fully transparent.
                if (x < 3 || x > 12 || y < 3 || y > 12) {
                    EXPECT_EQ(a, 0) << x << "," << y;
                }
            }
        for (int k = 3; k <= 12; ++k) { // the middle row and column are solid
            EXPECT_EQ(qAlpha(img.pixel(16 * i + k, 8)), 255);
            EXPECT_EQ(qAlpha(img.pixel(16 * i + 8, k)), 255);
        }
    }
}

TEST(Resources, CursorHotSpotsFallOnTheirPictures) {
    struct HotSpot {
        const char* path;
        QPoint at;
    };
    const HotSpot spots[] = {{"skin/hand.png", {6, 3}},
                             {"skin/cool_arrow.png", {0, 0}},
                             {"skin/cool_cross.png", {10, 10}}};
    for (const HotSpot& h : spots) {
        SCOPED_TRACE(h.path);
        const QImage img = Load(kRoot + "/" + h.path);
        // The pixel under the hot spot must be solid, so that the point that clicks is one the
        // user can see.
        EXPECT_EQ(qAlpha(img.pixel(h.at)), 255);
    }
}

TEST(Resources, IntroOutlineIsAShapeInsideThePicture) {
    // Read as the intro window reads it: one unsigned decimal per line, X then Y.
    const auto raw = ReadBytes(kRoot + "/data/intromask.gx");
    const std::string text(raw.begin(), raw.end());
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n') << "no empty last line, which would add a point (0, 0)";
    std::vector<int> numbers;
    size_t start = 0;
    // The <= lets a final line break produce one more, empty line, which the check below then
    // reports.
    while (start <= text.size()) {
        // With no further line break find returns npos, and the minimum turns that into the end of
        // the text.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        ASSERT_FALSE(line.empty());
        // Digits only: stoi alone would take a sign or leading blanks and ignore what follows the
        // number, such as a carriage return.
        ASSERT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << line;
        numbers.push_back(std::stoi(line));
        start = end + 1;
    }
    // Needed before the loop below, which reads the numbers in pairs at i and i + 1.
    ASSERT_EQ(numbers.size() % 2, 0u);
    QPolygon outline;
    for (size_t i = 0; i < numbers.size(); i += 2) {
        // Upper limits are enough, since numbers made only of digits can't be negative.
        EXPECT_LT(numbers[i], 320);
        EXPECT_LT(numbers[i + 1], 289);
        outline << QPoint(numbers[i], numbers[i + 1]);
    }
    EXPECT_GE(outline.size(), 3);
    EXPECT_LE(outline.size(), 101);
    // Not the plain rectangle: the corners are cut away, the middle stays.
    EXPECT_TRUE(outline.containsPoint(QPoint(160, 144), Qt::WindingFill));
    for (const QPoint corner : {QPoint(0, 0), QPoint(319, 0), QPoint(0, 288), QPoint(319, 288)})
        EXPECT_FALSE(outline.containsPoint(corner, Qt::WindingFill))
            << corner.x() << "," << corner.y();
}

// Walks the MPEG audio frames and returns the playing time in seconds; the sample rate of every
// frame is passed out.
double Mp3Seconds(const std::vector<uint8_t>& b, std::vector<int>* rates) {
    static const int kBitrates[] = {0,   32,  40,  48,  56,  64,  80, 96,
                                    112, 128, 160, 192, 224, 256, 320};
    static const int kRates[] = {44100, 48000, 32000};
    size_t at = 0;
    // Skips an ID3v2 tag: ten header bytes plus a size stored seven bits to a byte. Size bytes 0,
    // 0, 2, 1 mean 257, so the frames start at 267.
    if (b.size() > 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
        at = 10 + ((b[6] << 21) | (b[7] << 14) | (b[8] << 7) | b[9]);
    long samples = 0;
    while (at + 4 <= b.size()) {
        // The mask ignores the lowest bit, which only tells whether a checksum follows, so frames
        // with and without one are accepted.
        if (b[at] != 0xFF || (b[at + 1] & 0xFE) != 0xFA)
            break; // MPEG-1 Layer III
        const int bitrate = (b[at + 2] >> 4) & 15, rate = (b[at + 2] >> 2) & 3,
                  pad = (b[at + 2] >> 1) & 1;
        // These values have no entry to use in the tables. A bitrate of 0 would also give a frame
        // length of 0, and without padding the walk would never move on.
        if (bitrate == 0 || bitrate == 15 || rate == 3)
            break;
        rates->push_back(kRates[rate]);
        // Frame length in bytes, rounded down: 128 kbit/s at 44100 Hz gives 417, or 418 with the
        // padding byte.
        at += 144000 * kBitrates[bitrate] / kRates[rate] + pad;
        samples += 1152;
    }
    return rates->empty() ? 0.0 : double(samples) / rates->front();
}

TEST(Resources, TunesAre44kHzOfTheirLengthAndSmall) {
    struct Tune {
        const char* path;
        double seconds;
    };
    const Tune tunes[] = {{"data/intro.mp3", 30}, {"data/pause.mp3", 15}, {"data/top.mp3", 20}};
    for (const Tune& t : tunes) {
        SCOPED_TRACE(t.path);
        const auto b = ReadBytes(kRoot + "/" + t.path);
        ASSERT_FALSE(b.empty());
        // At 30 seconds this allows about 109 kbit/s on average; 128 kbit/s would need 480000
        // bytes.
        EXPECT_LT(b.size(), 400u * 1024);
        std::vector<int> rates;
        const double seconds = Mp3Seconds(b, &rates);
        // Frames last about 26 ms, so 30 seconds is some 1148 of them; the margin leaves room for
        // an encoder's extra frames.
        EXPECT_NEAR(seconds, t.seconds, 2.5);
        for (int r : rates)
            ASSERT_EQ(r, 44100);
    }
}

TEST(Resources, HelpOpensAtTheWelcomeTopic) {
    const auto raw = ReadBytes(kRoot + "/data/Gemstack.html");
    const std::string html(raw.begin(), raw.end());
    const size_t anchor = html.find("name=\"Hlp_Welcome_to\"");
    ASSERT_NE(anchor, std::string::npos);
    // The first name attribute in the whole text has to be the one just found, so no other anchor
    // comes before it.
    EXPECT_EQ(html.find("name=\""), anchor) << "the welcome topic is the first one";
    // The search is case-sensitive and looks at the raw HTML, so a phrase split by a tag or a line
    // break would not be found.
    for (const char* topic :
         {"Keys", "Scoring", "Cascades", "bonus", "Levels", "top ten", "toolbar"})
        EXPECT_NE(html.find(topic), std::string::npos) << topic;
}

} // namespace
