// The bonus: the window, its icons and cursors, and the bonus wave within a resolution.
#include "game/rules.h"
#include "platform/keys.h"
#include "tests/game/play_fixture.h"
#include <QObject>
#include <QTimer>

namespace {

using BonusWindow = PlayFixture;

// Turns a case's C string into the std::string that a parameter name generator has to return.
std::string Name(const char* s) {
    return s;
}

// The middle of a kind's icon, in the bonus window's own coordinates. Kinds index BonusRects
// directly, from 1. An icon with its left edge at 40 and its right at 64 gives x = (40 + 64) / 2 =
// 52, well inside.
TPoint CentreOf(const TBonus& b, int kind) {
    const TRect& r = b.BonusRects[size_t(kind)];
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// Chooses a kind as a player would, but by calling the mouse handler directly, so no event loop
// has to run. It serves both inside the OnBonus hook and on a window shown for real.
void Choose(TBonus& b, int kind, TMouseButton button = TMouseButton::mbLeft) {
    const TPoint p = CentreOf(b, kind);
    b.FormMouseUp(button, p.X, p.Y);
}

// ---- the bonus within a resolution ----

TEST_F(BonusWindow, FullTalliesOpenItAndTheChosenKindVanishesEverywhereUntallied) {
    // The 1s complete every tally; choosing 5 lets the 2s of columns 5 and 7 fall into a line.
    Setup({"5...2.2", //
           "1115525"});
    // All tallies stand at 10 but the first kind's, which is at 7. The three 1s about to vanish
    // bring it to 7 + 3 = 10, so the bonus falls due within this resolution and not before it.
    SetTallies(10, 7);
    int opened = 0;
    OnBonus = [&](TBonus& b) {
        ++opened;
        // The window opens on a settled glass: the 1s are gone and the 5 above them has dropped to
        // the floor in column 1. Four 5s are now there to choose, in columns 1, 4, 5 and 7.
        EXPECT_EQ(Picture(2), (TPicture{"....2.2", //
                                        "5..5525"}));
        Choose(b, 5);
    };
    // The first wave has to be listed before ResolveMatches is called; the waves after it are
    // found within the resolution.
    FindMatches(*W);
    W->ResolveMatches();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Picture(2), (TPicture{".......", "......."}));
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(W->Game.Tallies[k], k == 2 ? 3 : 0) << "kind " << k;
    // 6 for the 1s; then 6 again, 10 for the four 5s and 8 for the 2s.
    EXPECT_EQ(W->Game.Score, 30);
    // Each of the three waves (the 1s, the chosen 5s, the line of 2s) waits twice, which makes six
    // entries.
    EXPECT_EQ(W->Game.BonusActive, 0);
    EXPECT_EQ(W->RemovalCount, 0);
    EXPECT_EQ(FakeClock.Log.size(), 6u);
}

TEST_F(BonusWindow, AnAbsentKindRunsAnEmptyWaveAndPaysTheRunningTotalAgain) {
    Setup({"2......", //
           "111...."});
    SetTallies(10, 7);
    OnBonus = [&](TBonus& b) { Choose(b, 8); };
    FindMatches(*W);
    W->ResolveMatches();
    // The first resolution pays 6. The empty wave is worth 1 point, added to the running 6, and
    // that 7 is paid on top: 13 in all.
    EXPECT_EQ(W->Game.Score, 6 + 7);
    EXPECT_EQ(FakeClock.Log,
              (std::vector<std::string>{"wait 200", "wait 100", "wait 200", "wait 100"}));
    EXPECT_EQ(Picture(2), (TPicture{".......", "2......"}));
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(W->Game.Tallies[k], 0) << "kind " << k;
}

TEST_F(BonusWindow, TalliesAtTwiceTheThresholdOpenASecondWindowAfterTheBonusWave) {
    Setup({"2......", //
           "111...."});
    // The 1s lift the first tally from 17 to 20. Paying for one bonus leaves 10 of every kind,
    // which is enough for another window once the first bonus wave is over.
    SetTallies(20, 17);
    std::vector<int> chosen;
    OnBonus = [&](TBonus& b) {
        // The first window gets the 2, which is in the glass, the second gets the absent 8. The
        // choice is made before push_back, while an empty list still means the first window.
        const int kind = chosen.empty() ? 2 : 8;
        chosen.push_back(kind);
        Choose(b, kind);
    };
    FindMatches(*W);
    W->ResolveMatches();
    EXPECT_EQ(chosen, (std::vector<int>{2, 8}));
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(W->Game.Tallies[k], 0) << "kind " << k;
    // 6; then 6 + 3 for the single 2; then 9 + 1 for the empty wave.
    EXPECT_EQ(W->Game.Score, 6 + 9 + 10);
    EXPECT_EQ(Picture(2), (TPicture{".......", "......."}));
}

TEST_F(BonusWindow, WhileItIsOpenTheTimerTheKeysAndDeactivationDoNothing) {
    Setup({".11...."});
    // The piece's 1 lands in column 4 beside the 1s of columns 2 and 3, so the drop itself makes
    // the line that completes the tallies.
    PlacePiece(4, 3, 2, 3, 1);
    SetTallies(10, 7);
    bool opened = false;
    OnBonus = [&](TBonus& b) {
        opened = true;
        EXPECT_FALSE(W->mover.Enabled());
        EXPECT_EQ(W->Game.BonusActive, 1);
        // Taken while the window is open and compared after the timer, four keys and a
        // deactivation were sent by hand; none of them may move a stone.
        const TPicture before = Picture(3);
        W->moverTimer();
        for (int key : {VK_LEFT, VK_RIGHT, VK_UP, VK_SPACE})
            W->FormKeyUp(key);
        W->FormDeactivate();
        EXPECT_EQ(Picture(3), before);
        EXPECT_EQ(W->Game.Paused, 0);
        EXPECT_FALSE(W->mover.Enabled());
        Choose(b, 8);
    };
    W->DropPiece();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(W->mover.Enabled());
    EXPECT_EQ(W->Game.BonusActive, 0);
    EXPECT_EQ(W->Piece[0].Row, 1) << "the next piece is in play";
}

TEST_F(BonusWindow, ShownForRealItRunsItsOwnLoopUntilAKindIsChosen) {
    // Without the hook the window runs its own modal loop instead of calling OnBonus, so the
    // choice has to come from a timer that fires inside that loop.
    TForm::ModalHook = nullptr;
    W->SetPosition(40, 30);
    Setup({"2......", //
           "111...."});
    SetTallies(10, 7);
    QObject guard; // ends the timers below with the test
    bool chose = false;
    QTimer::singleShot(0, &guard, [&] {
        EXPECT_TRUE(B->Visible());
        EXPECT_TRUE(B->IsModal());
        // The main window's corner plus the fixed offset: 40 + 80 = 120 and 30 + 180 = 210.
        EXPECT_EQ(B->Left(), 120);
        EXPECT_EQ(B->Top(), 210);
        EXPECT_FALSE(W->mover.Enabled());
        chose = true;
        Choose(*B, 2);
    });
    // Closes the window after five seconds if nothing chose a kind, so that a broken choice fails
    // the test and does not hang it.
    QTimer::singleShot(5000, &guard, [&] {
        ADD_FAILURE() << "the bonus window is still open";
        B->Close();
    });
    FindMatches(*W);
    W->ResolveMatches();
    EXPECT_TRUE(chose);
    EXPECT_FALSE(B->Visible());
    EXPECT_EQ(Picture(2), (TPicture{".......", "......."}));
    EXPECT_EQ(W->Game.Score, 6 + 9);
}

// ---- the window ----

class BonusClickTest : public PlayFixture, public ::testing::WithParamInterface<TMouseButton> {};

TEST_P(BonusClickTest, AClickOffTheIconsKeepsItOpenAndAnyButtonOnAnIconChooses) {
    Setup({"3.....3", //
           "12...43"});
    OnBonus = [&](TBonus& bonus) {
        bonus.Show();
        ASSERT_TRUE(bonus.Visible());
        // The icons are 24 pixels wide and high, and their right and bottom edges lie outside
        // them. For the first icon, at 40,90, the points 64,90 and 40,114 are the first ones past
        // those edges.
        for (TPoint p : {TPoint{70, 100}, TPoint{50, 117}, TPoint{20, 100}, TPoint{100, 40},
                         TPoint{64, 90}, TPoint{40, 114}, TPoint{169, 120}}) {
            bonus.FormMouseUp(GetParam(), p.X, p.Y);
            EXPECT_TRUE(bonus.Visible()) << p.X << "," << p.Y;
        }
        Choose(bonus, 3, GetParam());
        EXPECT_FALSE(bonus.Visible());
    };
    EXPECT_EQ(B->ChooseKind(), 3);
    EXPECT_EQ(W->RemovalCount, 0) << "the window marks the kind, not the bonus window";
    // Closed without a choice, it chooses nothing.
    OnBonus = [](TBonus& bonus) { bonus.Close(); };
    // Zero also shows that the 3 chosen in the call before is not carried over.
    EXPECT_EQ(B->ChooseKind(), 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, BonusClickTest,
                         ::testing::Values(TMouseButton::mbLeft, TMouseButton::mbRight,
                                           TMouseButton::mbMiddle));

struct CursorCase {
    const char* name;
    int x, y;
    int cursor;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const CursorCase& c, std::ostream* os) {
    *os << c.name;
}

class BonusCursorTest : public PlayFixture, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(BonusCursorTest, TheHandShowsOverAnIconAndTheArrowElsewhere) {
    EXPECT_EQ(B->Cursor(), crCoolArrow);
    const TPoint icon = CentreOf(*B, 6);
    // The pointer goes onto an icon first, so that an arrow expected afterwards must have been set
    // again and is not just the one the window began with.
    B->FormMouseMove(icon.X, icon.Y);
    ASSERT_EQ(B->Cursor(), crHand);
    B->FormMouseMove(GetParam().x, GetParam().y);
    EXPECT_EQ(B->Cursor(), GetParam().cursor);
}

// The points sit on the edges on purpose: 168 is the last column of the fourth icon and 169 the
// first beyond it, and 143 is the last row of the fifth.
INSTANTIATE_TEST_SUITE_P(
    Points, BonusCursorTest,
    ::testing::Values(CursorCase{"Kind1TopLeft", 40, 90, crHand},
                      CursorCase{"Kind2BottomRight", 98, 113, crHand},
                      CursorCase{"Kind3", 120, 100, crHand}, CursorCase{"Kind4", 168, 90, crHand},
                      CursorCase{"Kind5", 40, 143, crHand}, CursorCase{"Kind6", 80, 130, crHand},
                      CursorCase{"Kind7", 133, 120, crHand}, CursorCase{"Kind8", 160, 140, crHand},
                      CursorCase{"BetweenIcons", 64, 100, crCoolArrow},
                      CursorCase{"BetweenRows", 80, 114, crCoolArrow},
                      CursorCase{"RightOfKind4", 169, 100, crCoolArrow},
                      CursorCase{"LeftOfKind5", 39, 130, crCoolArrow},
                      CursorCase{"Heading", 100, 30, crCoolArrow}),
    [](const auto& info) { return Name(info.param.name); });

TEST_F(BonusWindow, OpensAt80By180FromTheMainWindowsCorner) {
    W->SetPosition(123, 45);
    B->Show();
    EXPECT_EQ(B->Left(), 203);
    EXPECT_EQ(B->Top(), 225);
    B->Close();
    // Moving the main window between two openings shows that the place is worked out anew at each
    // opening.
    W->SetPosition(300, 10);
    B->Show();
    EXPECT_EQ(B->Left(), 380);
    EXPECT_EQ(B->Top(), 190);
}

TEST_F(BonusWindow, ShowsItsPictureWithTheEightStonesInTheirRectangles) {
    B->Repaint();
    TBitmap picture;
    picture.LoadFromResourceName("bonus");
    for (int k = 1; k <= 8; ++k) {
        TBitmap stone;
        W->glassImg.GetBitmap(k, stone);
        const TRect& r = B->BonusRects[size_t(k)];
        ASSERT_EQ(r.Width(), 24);
        ASSERT_EQ(r.Height(), 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(B->Canvas().Pixel(r.Left + x, r.Top + y), stone.Canvas().Pixel(x, y))
                    << "kind " << k;
    }
    // These points lie outside the icons, so the background picture must show through unchanged
    // there.
    for (TPoint p : {TPoint{0, 0}, TPoint{100, 40}, TPoint{70, 100}, TPoint{199, 149}})
        EXPECT_EQ(B->Canvas().Pixel(p.X, p.Y), picture.Canvas().Pixel(p.X, p.Y));
}

} // namespace
