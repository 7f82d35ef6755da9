// The pixel arithmetic of blending and greying on raw rows of 24-bit pixels (blue, green, red).
#include "ui/blend_pixels.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <vector>

namespace {

// The byte a blend must give: each product divided and truncated on its own.
int BlendedByte(int picture, int background, int alpha) {
    // Both operands stay non-negative, so each division rounds down, and the two shares can't add
    // up to more than 255. The result therefore fits a byte without clamping.
    return picture * alpha / 100 + background * (100 - alpha) / 100;
}

// Runs a single pair through BlendBytes as a row of one byte, so that the worked cases below can
// be written as plain numbers.
int Blend(int picture, int background, int alpha) {
    const std::uint8_t p = std::uint8_t(picture), b = std::uint8_t(background);
    std::uint8_t out = 0;
    BlendBytes(&p, &b, &out, 1, alpha);
    return out;
}

// Fields stand in the byte order of a row, so a braced value reads blue first: {0, 0, 255} is red.
struct Pixel {
    int blue, green, red;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// Packs one pixel into three bytes and unpacks the result. The count given to GreyPixels is in
// pixels, whereas BlendBytes counts bytes.
Pixel Grey(Pixel p, int amount) {
    const std::uint8_t in[3] = {std::uint8_t(p.blue), std::uint8_t(p.green), std::uint8_t(p.red)};
    std::uint8_t out[3] = {};
    GreyPixels(in, out, 1, amount);
    return {out[0], out[1], out[2]};
}

// Every pair of byte values, as two buffers of 65536 bytes.
struct AllPairs {
    AllPairs() : Picture(65536), Background(65536) {
        // The high byte of i becomes the picture and the low byte the background, so each pair
        // occurs exactly once: i = 51300 is 200 * 256 + 100, picture 200 over background 100.
        for (int i = 0; i < 65536; ++i) {
            Picture[size_t(i)] = std::uint8_t(i >> 8);
            Background[size_t(i)] = std::uint8_t(i);
        }
    }
    std::vector<std::uint8_t> Picture, Background;
};

TEST(BlendBytes, TruncatesEachProductOnItsOwn) {
    EXPECT_EQ(Blend(255, 255, 70), 254); // 178 + 76
    // 70 / 100 and 30 / 100 both truncate to 0; dividing the sum once would give 1.
    EXPECT_EQ(Blend(1, 1, 70), 0);
    EXPECT_EQ(Blend(200, 100, 87), 187); // 174 + 13
    EXPECT_EQ(Blend(255, 0, 50), 127);
    EXPECT_EQ(Blend(0, 255, 50), 127);
}

TEST(BlendBytes, FullAlphaGivesThePictureAndNoAlphaTheBackground) {
    const AllPairs all;
    std::vector<std::uint8_t> out(65536);
    BlendBytes(all.Picture.data(), all.Background.data(), out.data(), out.size(), 100);
    EXPECT_EQ(out, all.Picture);
    // The same out is used again while it still holds the picture, so a byte left unwritten by
    // this call shows up wherever picture and background differ.
    BlendBytes(all.Picture.data(), all.Background.data(), out.data(), out.size(), 0);
    EXPECT_EQ(out, all.Background);
}

TEST(BlendBytes, EveryAlphaOnEveryPairOfBytesFollowsTheArithmetic) {
    // Long rows go in wide steps, their ends in narrower ones and byte by byte: rows of 16 and
    // of 15 bytes send every pair through the narrower ways too.
    const AllPairs all;
    std::vector<std::uint8_t> out(65536);
    for (std::size_t row : {std::size_t(65536), std::size_t(16), std::size_t(15)})
        for (int alpha = 0; alpha <= 100; ++alpha) {
            // Neighbouring rows cover the buffer without gaps. With rows of 15, 4369 of them reach
            // byte 65535 and the last call blends a single byte, which is why the length is
            // capped.
            for (std::size_t at = 0; at < out.size(); at += row)
                BlendBytes(all.Picture.data() + at, all.Background.data() + at, out.data() + at,
                           std::min(row, out.size() - at), alpha);
            int wrong = 0;
            // Stops after three mismatches for each row length and alpha, so that a broken blend
            // doesn't flood the log with thousands of failures.
            for (int i = 0; i < 65536 && wrong < 3; ++i) {
                const int p = all.Picture[size_t(i)], b = all.Background[size_t(i)];
                if (out[size_t(i)] != BlendedByte(p, b, alpha)) {
                    ADD_FAILURE() << p << " over " << b << " at alpha " << alpha << " gave "
                                  << int(out[size_t(i)]) << " in rows of " << row;
                    ++wrong;
                }
            }
        }
}

TEST(BlendBytes, RowsOfAnyLengthAreBlendedToTheirLastByteAndNoFurther) {
    for (std::size_t n = 0; n <= 70; ++n) {
        // One spare byte follows each row. In out it holds 42, which must survive the call, and it
        // also keeps the buffers non-empty when n is 0.
        std::vector<std::uint8_t> picture(n + 1), background(n + 1), out(n + 1, 42);
        for (std::size_t i = 0; i <= n; ++i) {
            // The conversion to a byte wraps, so neighbouring bytes differ along the whole row: i
            // = 7 gives 270, stored as 14. A result written at the wrong place is thus unlikely to
            // match.
            picture[i] = std::uint8_t(37 * i + 11);
            background[i] = std::uint8_t(91 * i + 5);
        }
        BlendBytes(picture.data(), background.data(), out.data(), n, 63);
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_EQ(out[i], BlendedByte(picture[i], background[i], 63)) << n << " bytes, " << i;
        EXPECT_EQ(out[n], 42) << "wrote past " << n << " bytes";
    }
}

// Every way of blending that this processor offers, as BlendBytes would take it.
std::vector<TBlendWay> WaysHere() {
    std::vector<TBlendWay> ways;
    // Keeps the order of BlendWays and drops the ways that aren't available, because the tests
    // below call way.Blend directly.
    for (const TBlendWay& way : BlendWays())
        if (way.Available())
            ways.push_back(way);
    return ways;
}

TEST(BlendWays, APortableWayIsAlwaysOfferedLast) {
    const auto ways = BlendWays();
    // Must be an assertion that ends the test, since back() on an empty range is undefined.
    ASSERT_FALSE(ways.empty());
    EXPECT_STREQ(ways.back().Name, "scalar");
    EXPECT_TRUE(ways.back().Available());
}

TEST(BlendWays, EveryWayGivesThePlainArithmeticAtEveryAlphaAndPlace) {
    // Every pair of bytes at every alpha, in rows of odd and even lengths that start at unaligned
    // places, so each pair passes through the wide steps, the narrower ones and the last bytes.
    const AllPairs all;
    // From 4096 bytes on, the wide ways first blend up to a boundary of out.
    const std::size_t lengths[] = {1,  2,  3,  7,   15,  16,  17,  31,   33,   63,
                                   64, 65, 72, 127, 129, 360, 961, 4096, 4097, 8191};
    for (const TBlendWay& way : WaysHere()) {
        for (int alpha = 1; alpha <= 99; ++alpha) {
            const std::size_t shift = std::size_t(alpha) % 5 + 1; // 1..5 bytes past the start
            // The three buffers start at different offsets, so they don't share one alignment:
            // alpha 63 gives shift 4, with the picture at 4, the background at 7 and out at 11.
            std::vector<std::uint8_t> picture(shift), background(shift + 3), out(shift + 7, 42);
            picture.insert(picture.end(), all.Picture.begin(), all.Picture.end());
            background.insert(background.end(), all.Background.begin(), all.Background.end());
            out.resize(out.size() + all.Picture.size(), 42);
            // Each alpha starts at another of the 20 lengths, so a given pair meets different row
            // lengths from alpha to alpha. One round of the lengths takes 18350 bytes, so all of
            // them come up at least three times per alpha.
            std::size_t row = std::size_t(alpha) % std::size(lengths);
            for (std::size_t at = 0; at < all.Picture.size();
                 row = (row + 1) % std::size(lengths)) {
                // Never 0 while the loop runs, as at is below the size and no length is 0; the
                // loop relies on this to end.
                const std::size_t n = std::min(lengths[row], all.Picture.size() - at);
                way.Blend(picture.data() + shift + at, background.data() + shift + 3 + at,
                          out.data() + shift + 7 + at, n, alpha);
                at += n;
            }
            int wrong = 0;
            for (std::size_t i = 0; i < all.Picture.size() && wrong < 3; ++i) {
                const int p = all.Picture[i], b = all.Background[i];
                if (out[shift + 7 + i] != BlendedByte(p, b, alpha)) {
                    ADD_FAILURE() << way.Name << ": " << p << " over " << b << " at alpha " << alpha
                                  << " gave " << int(out[shift + 7 + i]);
                    ++wrong;
                }
            }
            // Ends the test at the first alpha with a mismatch, after up to three pairs have been
            // reported above.
            ASSERT_EQ(wrong, 0) << way.Name;
        }
    }
}

TEST(BlendWays, EveryWayWritesItsRowAndNothingAroundIt) {
    // A fixed seed makes each run draw the same sequence, so a failure can be repeated.
    std::mt19937 random(28);
    for (const TBlendWay& way : WaysHere())
        for (std::size_t n = 0; n <= 200; ++n) {
            const std::size_t start = random() % 64, alpha = 1 + random() % 99;
            // Only out gets 64 bytes beyond the row, enough to catch a wide store that runs over
            // its end. The start bytes before the row are guarded in the same way.
            std::vector<std::uint8_t> picture(start + n), background(start + n),
                out(start + n + 64, 42);
            for (std::size_t i = 0; i < start + n; ++i) {
                picture[i] = std::uint8_t(random());
                background[i] = std::uint8_t(random());
            }
            way.Blend(picture.data() + start, background.data() + start, out.data() + start, n,
                      int(alpha));
            for (std::size_t i = 0; i < out.size(); ++i) {
                const bool inside = i >= start && i < start + n;
                // The inputs end with the row, so they may be indexed only inside it; elsewhere
                // the filler value is expected.
                const int expected =
                    inside ? BlendedByte(picture[i], background[i], int(alpha)) : 42;
                ASSERT_EQ(out[i], expected) << way.Name << ": " << n << " bytes from " << start
                                            << ", byte " << i << (inside ? "" : " outside the row");
            }
        }
}

TEST(BlendWays, EveryWayBlendsIntoTheBackgroundItself) {
    // BlendDraw blends into its copy of the background: each byte is read before it is written.
    std::mt19937 random(31);
    for (const TBlendWay& way : WaysHere())
        for (std::size_t n = 0; n <= 200; ++n) {
            const int alpha = 1 + int(random() % 99);
            std::vector<std::uint8_t> picture(n), background(n);
            for (std::size_t i = 0; i < n; ++i) {
                picture[i] = std::uint8_t(random());
                background[i] = std::uint8_t(random());
            }
            // The blend overwrites this copy, while background keeps the original bytes from which
            // the expected values are computed.
            std::vector<std::uint8_t> blended = background;
            way.Blend(picture.data(), blended.data(), blended.data(), n, alpha);
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_EQ(blended[i], BlendedByte(picture[i], background[i], alpha))
                    << way.Name << ": " << n << " bytes, byte " << i;
        }
}

TEST(BlendWays, EachWayForcedOnBlendBytesGivesThePlainArithmeticAtEveryShare) {
    // Through BlendBytes, so shares 0 and 100 too; rows of 961 bytes from three bytes past an
    // aligned start, and the last row shorter.
    const AllPairs all;
    // Three filler bytes move pair 0 to index 3, so the loops below start there and the first
    // three bytes of out are not checked.
    std::vector<std::uint8_t> picture(3), background(3);
    picture.insert(picture.end(), all.Picture.begin(), all.Picture.end());
    background.insert(background.end(), all.Background.begin(), all.Background.end());
    std::vector<std::uint8_t> out(picture.size());
    for (const TBlendWay& way : WaysHere()) {
        // BlendBytes takes no way as an argument, so the choice made here has to hold for all 101
        // shares that follow.
        ASSERT_TRUE(ForceBlendWay(way.Name)) << way.Name;
        for (int alpha = 0; alpha <= 100; ++alpha) {
            // 65536 bytes make 68 rows of 961 and a last one of 188.
            for (std::size_t at = 3; at < out.size(); at += 961)
                BlendBytes(picture.data() + at, background.data() + at, out.data() + at,
                           std::min<std::size_t>(961, out.size() - at), alpha);
            int wrong = 0;
            for (std::size_t i = 3; i < out.size() && wrong < 3; ++i)
                if (out[i] != BlendedByte(picture[i], background[i], alpha)) {
                    ADD_FAILURE() << way.Name << ": " << int(picture[i]) << " over "
                                  << int(background[i]) << " at alpha " << alpha << " gave "
                                  << int(out[i]);
                    ++wrong;
                }
        }
    }
    EXPECT_FALSE(ForceBlendWay("no such way"));
    EXPECT_TRUE(ForceBlendWay(""));
}

TEST(GreyPixels, FullAmountGivesThreePartsBlueSixGreenOneRed) {
    // Only the red part counts: 255 * 1 / 10 = 25. Green gives 255 * 6 / 10 = 153 and blue 255 * 3
    // / 10 = 76. The weights add up to 10, so white stays 255.
    EXPECT_EQ(Grey({0, 0, 255}, 100), (Pixel{25, 25, 25}));    // red
    EXPECT_EQ(Grey({0, 255, 0}, 100), (Pixel{153, 153, 153})); // green
    EXPECT_EQ(Grey({255, 0, 0}, 100), (Pixel{76, 76, 76}));    // blue
    EXPECT_EQ(Grey({255, 255, 255}, 100), (Pixel{255, 255, 255}));
    EXPECT_EQ(Grey({0, 0, 0}, 100), (Pixel{0, 0, 0}));
}

TEST(GreyPixels, NoAmountKeepsThePixelsOwnColours) {
    for (int v = 0; v < 256; v += 5) {
        // The three channels run differently, so swapped channels would show: v = 40 gives blue
        // 40, green 215 and red 280 & 255 = 24.
        const Pixel p{v, 255 - v, (v * 7) & 255};
        EXPECT_EQ(Grey(p, 0), p) << v;
    }
}

TEST(GreyPixels, DividesTheWholeSumOnce) {
    // Two truncated shares of white would lose a unit of light: 178 + 76 at amount 70.
    for (int amount = 0; amount <= 100; ++amount)
        EXPECT_EQ(Grey({255, 255, 255}, amount), (Pixel{255, 255, 255})) << amount;
    // grey 133; blue (133 * 50 + 10 * 50) / 100 = 71, green 166, red 116
    EXPECT_EQ(Grey({10, 200, 100}, 50), (Pixel{71, 166, 116}));
}

TEST(GreyPixels, ARowGreysEachPixelOnItsOwn) {
    // A red, a green and a blue pixel. Their greys differ, so a grey carried over from a neighbour
    // would be noticed.
    const std::uint8_t row[9] = {0, 0, 255, 0, 255, 0, 255, 0, 0};
    std::uint8_t out[12] = {};
    // The first byte after the three pixels is marked; out has room for a fourth pixel, so a count
    // taken too far changes these bytes instead of leaving the array.
    out[9] = 42;
    GreyPixels(row, out, 3, 100);
    const std::uint8_t expected[12] = {25, 25, 25, 153, 153, 153, 76, 76, 76, 42, 0, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
}

} // namespace
