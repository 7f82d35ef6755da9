// Blending and greying as the window draws them: the background comes from the background
// canvas, the result is drawn opaquely, and the caller's picture is left in 24-bit format.
#include "tests/support/play_fixture.h"

namespace {

using BlendDrawTest = PlayFixture;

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
    DrawGreyed(W->Canvas(), 10, 10, picture, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Pixel(10 + i, 10), colours[i]) << i;
}

} // namespace
