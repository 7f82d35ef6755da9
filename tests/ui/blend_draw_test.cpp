// Blending and greying as the window draws them: the background comes from the background
// canvas, the result is drawn opaquely, and the caller's picture is left in 24-bit format.
#include "tests/support/play_fixture.h"

namespace {

using BlendDrawTest = PlayFixture;

// Each product loses its own fraction: 99 over 99 at alpha 50 gives 49 + 49 = 98, not 99. The
// drawn pixels must match this exactly, so the two divisions may not be joined.
int Mix(int picture, int background, int alpha) {
    return picture * alpha / 100 + background * (100 - alpha) / 100;
}

TColor Mix(TColor p, TColor f, int alpha) {
    return RGB(Mix(GetRValue(p), GetRValue(f), alpha), Mix(GetGValue(p), GetGValue(f), alpha),
               Mix(GetBValue(p), GetBValue(f), alpha));
}

TEST_F(BlendDrawTest, MixesThePictureWithTheBackgroundCanvasAndReplacesAnEarlierBlend) {
    TBitmap stone;
    W->WindowParts().glassImg.GetBitmap(3, stone);
    const TBitmap original = stone;
    const int left = 100, top = 200;
    for (int alpha : {87, 60, 100, 0}) {
        BlendDraw(W->Canvas(), W->FieldBitmap().Canvas(), left, top, stone, alpha);
        EXPECT_EQ(stone.PixelFormat(), TPixelFormat::pf24bit);
        int wrong = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const TColor expected =
                    Mix(original.Canvas().Pixel(x, y), FieldPixel(left + x, top + y), alpha);
                if (Pixel(left + x, top + y) != expected && wrong++ < 3)
                    ADD_FAILURE() << "alpha " << alpha << " at " << x << "," << y;
            }
    }
}

TEST_F(BlendDrawTest, DrawsAtAnyPlaceOfTheWindowFromTheSamePlaceOfTheBackground) {
    TBitmap white(30, 20, TPixelFormat::pfDevice);
    BlendDraw(W->Canvas(), W->FieldBitmap().Canvas(), 320, 290, white, 50);
    EXPECT_EQ(white.PixelFormat(), TPixelFormat::pf24bit);
    for (TPoint p : {TPoint{0, 0}, TPoint{29, 0}, TPoint{0, 19}, TPoint{29, 19}, TPoint{13, 7}})
        EXPECT_EQ(Pixel(320 + p.X, 290 + p.Y),
                  Mix(RGB(255, 255, 255), FieldPixel(320 + p.X, 290 + p.Y), 50));
    EXPECT_EQ(Pixel(319, 290), FieldPixel(319, 290));
    EXPECT_EQ(Pixel(350, 290), FieldPixel(350, 290));
}

TEST_F(BlendDrawTest, GreyingWashesEachPixelTowardsItsGreyInTheWindow) {
    TBitmap picture(4, 1, TPixelFormat::pfDevice);
    const TColor colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    for (int i = 0; i < 4; ++i)
        picture.Canvas().SetPixel(i, 0, colours[i]);
    DrawGreyed(W->Canvas(), 10, 10, picture, 100);
    EXPECT_EQ(picture.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(Pixel(10, 10), RGB(25, 25, 25));
    EXPECT_EQ(Pixel(11, 10), RGB(153, 153, 153));
    EXPECT_EQ(Pixel(12, 10), RGB(76, 76, 76));
    EXPECT_EQ(Pixel(13, 10), RGB(255, 255, 255));
    // Drawing again with amount 0 brings the full colours back, which shows that the first greying
    // changed neither the picture's colours nor the later result on the window.
    DrawGreyed(W->Canvas(), 10, 10, picture, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Pixel(10 + i, 10), colours[i]) << i;
}

// A repaint blends and greys the same pictures again and again; what it draws must follow any
// change of the picture, the background, the place and the weight.
TEST(KeptBlendTest, ABlendAgainFollowsEveryChangeOfWhatItIsMadeFrom) {
    TBitmap first(4, 4, TPixelFormat::pfDevice), second(4, 4, TPixelFormat::pfDevice);
    for (int i = 0; i < 16; ++i) {
        first.Canvas().SetPixel(i % 4, i / 4, RGB(200, 10 * i, 90));
        second.Canvas().SetPixel(i % 4, i / 4, RGB(30, 250 - 10 * i, 180));
    }
    TImageList list(4, 4);
    list.Insert(0, first);
    TBitmap back(20, 20, TPixelFormat::pf24bit);
    for (int i = 0; i < 400; ++i)
        back.Canvas().SetPixel(i % 20, i / 20, RGB(i % 256, 100, 255 - i % 256));
    TBitmap dest(20, 20, TPixelFormat::pfDevice);
    // Blends image 0 at (x, y) and checks its pixel (1, 2) there.
    auto blendAt = [&](int x, int y, int alpha, const TBitmap& expected) {
        for (int again = 0; again < 2; ++again) {
            TBitmap picture;
            list.GetBitmap(0, picture);
            BlendDraw(dest.Canvas(), back.Canvas(), x, y, picture, alpha);
            EXPECT_EQ(picture.PixelFormat(), TPixelFormat::pf24bit);
            EXPECT_EQ(picture.Canvas().Pixel(1, 2), expected.Canvas().Pixel(1, 2));
            EXPECT_EQ(dest.Canvas().Pixel(x + 1, y + 2),
                      Mix(expected.Canvas().Pixel(1, 2), back.Canvas().Pixel(x + 1, y + 2), alpha))
                << x << "," << y << " alpha " << alpha << (again ? ", again" : "");
        }
    };
    blendAt(2, 2, 60, first);
    back.Canvas().SetPixel(3, 4, RGB(7, 7, 7));
    blendAt(2, 2, 60, first);
    blendAt(5, 5, 60, first);
    blendAt(5, 5, 87, first);
    blendAt(9, 5, 87, first);
    blendAt(9, 9, 87, first);
    list.Delete(0);
    list.Insert(0, second);
    blendAt(5, 5, 87, second);

    auto greyAt = [&](const TBitmap& from, int amount) {
        TBitmap picture = from;
        DrawGreyed(dest.Canvas(), 0, 0, picture, amount);
        EXPECT_EQ(picture.PixelFormat(), TPixelFormat::pf24bit);
        const TColor c = from.Canvas().Pixel(1, 2);
        const int g = (3 * GetBValue(c) + 6 * GetGValue(c) + GetRValue(c)) / 10;
        auto wash = [&](int own) { return (g * amount + own * (100 - amount)) / 100; };
        EXPECT_EQ(dest.Canvas().Pixel(1, 2),
                  RGB(wash(GetRValue(c)), wash(GetGValue(c)), wash(GetBValue(c))))
            << amount;
    };
    for (const TBitmap* from : {&first, &first, &second, &second}) {
        greyAt(*from, 100);
        greyAt(*from, 30);
    }
}

TEST_F(BlendDrawTest, AnImagesBitmapTakesTheListsBackgroundColourAsItIsNow) {
    TImageList& marks = W->WindowParts().pointImg; // transparent around the ball
    for (TColor colour : {RGB(1, 2, 3), RGB(1, 2, 3), RGB(4, 5, 6)}) {
        marks.BkColor = colour;
        TBitmap mark;
        marks.GetBitmap(0, mark);
        EXPECT_EQ(mark.Canvas().Pixel(0, 0), colour);
        EXPECT_NE(mark.Canvas().Pixel(7, 7), colour);
    }
}

// A fade blends one large picture at weight after weight with one work picture: each step mixes
// the picture with the background again, not with the step before, wherever the rows of the
// pictures lie, and a large picture's blend is not kept for another.
TEST(KeptWorkTest, EachStepOfAFadeBlendsWithTheBackgroundAgain) {
    const int w = 320, h = 289; // the intro picture: rows of 960 bytes, without padding
    TBitmap picture(w, h, TPixelFormat::pfDevice), back(w, h, TPixelFormat::pf24bit);
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 5) {
            picture.Canvas().SetPixel(x, y, RGB(x % 256, y % 256, (x + y) % 256));
            back.Canvas().SetPixel(x, y, RGB(255 - y % 256, x % 256, 40));
        }
    TBitmap dest = TBitmap::Black(w, h), work;
    for (int alpha = 10; alpha <= 100; alpha += 10) {
        BlendDraw(dest.Canvas(), back.Canvas(), 0, 0, picture, alpha, work);
        EXPECT_EQ(picture.PixelFormat(), TPixelFormat::pf24bit);
        for (TPoint p : {TPoint{0, 0}, TPoint{5, 7}, TPoint{315, 287}, TPoint{1, 1}})
            ASSERT_EQ(dest.Canvas().Pixel(p.X, p.Y),
                      Mix(picture.Canvas().Pixel(p.X, p.Y), back.Canvas().Pixel(p.X, p.Y), alpha))
                << p.X << "," << p.Y << " at " << alpha;
        // The same step without the caller's work picture gives the same pixels.
        TBitmap again = TBitmap::Black(w, h);
        BlendDraw(again.Canvas(), back.Canvas(), 0, 0, picture, alpha);
        EXPECT_EQ(again.Canvas().Pixel(5, 7), dest.Canvas().Pixel(5, 7)) << alpha;
    }
    // A step again at a weight already blended is made anew from the background.
    back.Canvas().SetPixel(5, 7, RGB(1, 2, 3));
    BlendDraw(dest.Canvas(), back.Canvas(), 0, 0, picture, 50);
    EXPECT_EQ(dest.Canvas().Pixel(5, 7), Mix(picture.Canvas().Pixel(5, 7), RGB(1, 2, 3), 50));
}

} // namespace
