// What the glass, the piece and the preview put into the window's picture, read back per cell.
#include "base/rects.h"
#include "game/rules.h"
#include "tests/support/play_fixture.h"

namespace {

using GlassDrawing = PlayFixture;

// The two flags are copied into the game state as they are; stonesShown is what the screen should
// then show.
struct GlassStateCase {
    const char* name;
    std::uint8_t playing, paused;
    bool stonesShown;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const GlassStateCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawGlassTest : public PlayFixture, public ::testing::WithParamInterface<GlassStateCase> {};

TEST_P(DrawGlassTest, ShowsTheStonesOnlyWhileAGameRunsUnpaused) {
    // A separate state, not the window's own: the view below reads the stones and flags from it
    // but draws into the window's picture.
    TGameState s = GlassOf({"12.....", //
                            "345...."});
    s.Game.Playing = GetParam().playing;
    s.Game.Paused = GetParam().paused;
    TGlassView view(s, *W, W->FieldBitmap(), W->WindowParts().glassImg);
    // The marker goes on just before drawing, so a cell that DrawGlass skips still shows it and
    // fails the checks below.
    MarkGlassArea();
    view.DrawGlass();
    if (GetParam().stonesShown) {
        EXPECT_EQ(Screen(18, 19), (TPicture{"12.....", //
                                            "345...."}));
        // Cells are 24 pixels square and rows count from 1, so the 17 rows above the two with
        // stones end at 30 + 17 * 24 = 438. The whole glass of 19 rows ends at 486, the bound used
        // when no stones show.
        EXPECT_TRUE(ShowsBackground(Rect(15, 30, 183, 438)));
    } else {
        EXPECT_TRUE(ShowsBackground(Rect(15, 30, 183, 486)));
    }
}

INSTANTIATE_TEST_SUITE_P(States, DrawGlassTest,
                         ::testing::Values(GlassStateCase{"NotPlaying", 0, 0, false},
                                           GlassStateCase{"Paused", 1, 1, false},
                                           GlassStateCase{"Playing", 1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A move of the piece from (prevCol, prevBottom) to (col, bottom), kinds 1, 2, 3, drawn over a
// glass covered with the marker: the screen shows which old cells were erased.
struct MoveCase {
    // The bottom is the row of the lowest stone, with the other two in the rows above it. In the
    // expected rows '#' is the marker left untouched, '.' an erased cell that shows the
    // background, and a digit a stone.
    const char* name;
    int prevCol, prevBottom, col, bottom;
    TPicture rows2to9;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawPieceTest : public PlayFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(DrawPieceTest, ErasesWhatTheMoveUncoveredAndDrawsTheStones) {
    const MoveCase& c = GetParam();
    Setup({});
    // Index 0 is the top stone: a bottom of 5 puts the three in rows 3, 4 and 5. The piece's kinds
    // are 1, 2, 3 from the top; the previous piece needs only its cells, as it is only erased.
    for (int i = 0; i < 3; ++i) {
        S().PrevPiece[i] = {std::uint8_t(c.prevCol), std::uint8_t(c.prevBottom - 2 + i)};
        S().Piece[i] = {std::uint8_t(c.col), std::uint8_t(c.bottom - 2 + i), std::uint8_t(i + 1)};
    }
    // Has to follow the setup and come right before DrawPiece, so that anything but the marker on
    // the screen is the work of that one call.
    MarkGlassArea();
    W->GlassView().DrawPiece();
    EXPECT_EQ(Screen(2, 9), c.rows2to9);
    EXPECT_EQ(GlassPicture(), ".......\n") << "drawing leaves the glass alone";
}

// The first expected row is row 2 of the glass. One row down, the old cells 3 to 5 and the new 4
// to 6 overlap, so only row 3 is erased. Four rows down, the new cells are 7 to 9: all three old
// cells are erased, and row 6, which belongs to neither, keeps its marker.
INSTANTIATE_TEST_SUITE_P(Moves, DrawPieceTest,
                         ::testing::Values(MoveCase{"NoMove",
                                                    4,
                                                    5,
                                                    4,
                                                    5,
                                                    {"#######", //
                                                     "###1###", //
                                                     "###2###", //
                                                     "###3###", //
                                                     "#######", //
                                                     "#######", //
                                                     "#######", //
                                                     "#######"}},
                                           MoveCase{"OneRowDownByAStepOrADrop",
                                                    4,
                                                    5,
                                                    4,
                                                    6,
                                                    {"#######", //
                                                     "###.###", //
                                                     "###1###", //
                                                     "###2###", //
                                                     "###3###", //
                                                     "#######", //
                                                     "#######", //
                                                     "#######"}},
                                           MoveCase{"TwoRowsDown",
                                                    4,
                                                    5,
                                                    4,
                                                    7,
                                                    {"#######", //
                                                     "###.###", //
                                                     "###.###", //
                                                     "###1###", //
                                                     "###2###", //
                                                     "###3###", //
                                                     "#######", //
                                                     "#######"}},
                                           MoveCase{"FourRowsDown",
                                                    4,
                                                    5,
                                                    4,
                                                    9,
                                                    {"#######", //
                                                     "###.###", //
                                                     "###.###", //
                                                     "###.###", //
                                                     "#######", //
                                                     "###1###", //
                                                     "###2###", //
                                                     "###3###"}},
                                           MoveCase{"OneColumnRight",
                                                    4,
                                                    5,
                                                    5,
                                                    5,
                                                    {"#######", //
                                                     "###.1##", //
                                                     "###.2##", //
                                                     "###.3##", //
                                                     "#######", //
                                                     "#######", //
                                                     "#######", //
                                                     "#######"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlassDrawing, RotatingRightAfterAShiftErasesTheOldCellsAgainAndDrawsTheNewKinds) {
    Setup({"...a...", //
           "...b...", //
           "...c..."});
    // The shift takes the piece from column 4 to column 5 and leaves column 4 as the previous
    // position.
    GameOf(*W).ShiftPiece(true);
    // Marking between the two moves hides what the shift drew, so the erased cells in column 4 can
    // only come from the rotation. The rotation brings the bottom kind to the top: 1, 2, 3 becomes
    // 3, 1, 2.
    MarkGlassArea();
    GameOf(*W).RotatePiece();
    EXPECT_EQ(Screen(17, 19), (TPicture{"###.3##", //
                                        "###.1##", //
                                        "###.2##"}));
}

TEST_F(GlassDrawing, ThePreviewShowsTheNextKindsOnlyWhenAsked) {
    // One cell wide and three high: 72 pixels, with stones starting at y 42, 66 and 90.
    const TRect preview = Rect(206, 42, 230, 114);
    // True only if all 24 by 24 pixels at the point equal the image of kind k.
    auto stoneAt = [&](int k, int x, int y) {
        TBitmap stone;
        W->WindowParts().glassImg.GetBitmap(k, stone);
        for (int dy = 0; dy < 24; ++dy)
            for (int dx = 0; dx < 24; ++dx)
                if (Pixel(x + dx, y + dy) != stone.Canvas().Pixel(dx, dy))
                    return false;
        return true;
    };
    // Three different kinds, so that a wrong order in the preview would be noticed.
    S().NextKinds = {3, 7, 5};
    // Puts the background there first, since the call with false is expected to draw no stones and
    // the check needs a known ground.
    W->Canvas().CopyRect(preview, W->FieldBitmap().Canvas(), preview);
    W->GlassView().DrawNextPiece(false);
    EXPECT_TRUE(ShowsBackground(preview));
    W->GlassView().DrawNextPiece(true);
    EXPECT_TRUE(stoneAt(3, 206, 42));
    EXPECT_TRUE(stoneAt(7, 206, 66));
    EXPECT_TRUE(stoneAt(5, 206, 90));
}

// A wave as the window shows it: the stones half faded at the first wait, the emptied cells at
// the second, then the fall.
TEST_F(GlassDrawing, AWaveShowsFadedStonesThenTheEmptiedGlassThenTheFall) {
    // Only the three ones match. The 2 and the 3 stand on the first of them, so they must fall by
    // one row once it is gone.
    Setup({"3......", //
           "2......", //
           "111...."});
    struct Seen {
        std::string wait;
        TPicture screen, glass;
    };
    std::vector<Seen> seen;
    // Runs inside ResolveMatches at each wait, the only moments when the half-done states can be
    // seen. The pictures are stored and checked afterwards.
    FakeClock.OnSleep = [&](int) {
        seen.push_back({FakeClock.Log.back(), Screen(17, 19), Picture(3)});
    };
    // FindMatches has to run first: it marks the stones that ResolveMatches then removes, and
    // returns how many there are.
    ASSERT_EQ(FindMatches(S()), 3);
    GameOf(*W).ResolveMatches();

    // Stops the test here if the number of waits differs, as the lines below index both entries.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].wait, "wait 200");
    // 'A' is a faded stone of kind 1. The glass itself is already empty in those cells, so at the
    // first wait screen and glass differ on purpose.
    EXPECT_EQ(seen[0].screen, (TPicture{"3......", "2......", "AAA...."}));
    EXPECT_EQ(seen[0].glass, (TPicture{"3......", "2......", "......."}));
    EXPECT_EQ(seen[1].wait, "wait 100");
    EXPECT_EQ(seen[1].screen, (TPicture{"3......", "2......", "......."}));
    EXPECT_EQ(seen[1].glass, (TPicture{"3......", "2......", "......."}));
    // The fall comes after the last wait, so it is read from the final state rather than from the
    // recorded ones.
    EXPECT_EQ(Screen(17, 19), (TPicture{".......", "3......", "2......"}));
    EXPECT_EQ(Picture(3), (TPicture{".......", "3......", "2......"}));
    EXPECT_EQ(S().RemovalCount, 0);
    // Each removed stone counts towards the tally of its own kind; the 2 only fell, so its tally
    // stays at 0.
    EXPECT_EQ(G().Tallies[1], 3);
    EXPECT_EQ(G().Tallies[2], 0);
}

// Pausing clears the glass with its rim, whose right edge the tenth tally marks reach into: the
// marks stay whole, whatever the tallies, and everything else of the rim goes back to the
// background.
TEST_F(GlassDrawing, PausingClearsTheRimButLeavesTheTalliesWhole) {
    const TRect tallies = TalliesRect(kKinds);
    // The strip where the tallies and the glass area overlap, from the left edge of the tallies to
    // the right edge of the glass area.
    const TRect intoRim = Rect(tallies.Left, tallies.Top, kGlassArea.Right, tallies.Bottom);
    for (const int tally : {0, 9, 10}) {
        SCOPED_TRACE(tally);
        Setup({"1234567"});
        SetTallies(tally, tally);
        W->View().ShowTallies();
        // Without something drawn in the overlap, the checks below would pass even if clearing
        // wiped it.
        ASSERT_FALSE(ShowsBackground(intoRim)) << "no mark reaches into the rim";
        const TBitmap before = W->Picture();
        // With the tallies as the hole, RectsOutside gives the parts of the glass area that
        // clearing must restore. Only these are painted over, so the tallies keep the pixels saved
        // in the copy above.
        const TRect hole[] = {tallies};
        for (const TRect& r : RectsOutside(kGlassArea, hole))
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    W->Canvas().SetPixel(x, y, RGB(255, 0, 255));
        W->GlassView().ClearGlassArea();
        for (const TRect& r : RectsOutside(kGlassArea, hole))
            EXPECT_TRUE(ShowsBackground(r));
        // The part of the glass area left of the tallies, where changes are allowed. Comparing
        // everything else with the saved picture covers the marks in the overlap as well.
        const TRect shortOfTallies =
            Rect(kGlassArea.Left, kGlassArea.Top, tallies.Left, kGlassArea.Bottom);
        EXPECT_TRUE(UnchangedOutside(before, shortOfTallies));
        // And as the game pauses, its text over the cleared glass.
        W->Repaint();
        // Taken after a full repaint, so that the only differences from here on come from pausing.
        // The pause text has to stay within the part left of the tallies.
        const TBitmap running = W->Picture();
        GameOf(*W).SetPaused(true);
        EXPECT_TRUE(UnchangedOutside(running, shortOfTallies));
    }
}

} // namespace
