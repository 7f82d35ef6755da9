// The bonus window: its own modal loop within a resolution, its icons, clicks, cursors, place and
// picture. The bonus's rules within a resolution are the game's (tests/game/matches_test.cpp).
#include "game/rules.h"
#include "platform/keys.h"
#include "tests/support/play_fixture.h"
#include <QObject>
#include <QTimer>

namespace {

using BonusWindow = PlayFixture;

std::string Name(const char* s) {
    return s;
}

TPoint CentreOf(const TBonus& b, int kind) {
    const TRect& r = b.BonusRects[size_t(kind)];
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

void Choose(TBonus& b, int kind, TMouseButton button = TMouseButton::mbLeft) {
    const TPoint p = CentreOf(b, kind);
    b.FormMouseUp(button, p.X, p.Y);
}

TEST_F(BonusWindow, ShownForRealItRunsItsOwnLoopUntilAKindIsChosen) {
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
        EXPECT_EQ(B->Left(), 120);
        EXPECT_EQ(B->Top(), 210);
        EXPECT_FALSE(W->FallTimer().Enabled());
        chose = true;
        Choose(*B, 2);
    });
    QTimer::singleShot(5000, &guard, [&] {
        ADD_FAILURE() << "the bonus window is still open";
        B->Close();
    });
    FindMatches(S());
    GameOf(*W).ResolveMatches();
    EXPECT_TRUE(chose);
    EXPECT_FALSE(B->Visible());
    EXPECT_EQ(Picture(2), (TPicture{".......", "......."}));
    EXPECT_EQ(G().Score, 6 + 9);
}

// Without a pointer: a mark moves over the kinds, wrapping round, and picks the marked kind; a
// kind handed in by a device through the window's door is chosen at once.
TEST_F(BonusWindow, AMarkMovedOverTheKindsPicksTheMarkedOne) {
    std::vector<int> marks;
    OnBonus = [&](TBonus& bonus) {
        bonus.PickMark(); // no mark yet: nothing is chosen
        ASSERT_TRUE(bonus.IsModal());
        bonus.MoveMark(-1);
        marks.push_back(bonus.Marked());
        bonus.MoveMark(1);
        marks.push_back(bonus.Marked());
        bonus.MoveMark(2);
        marks.push_back(bonus.Marked());
        bonus.PickMark();
    };
    Setup({"2......", //
           "111...."});
    SetTallies(10, 7);
    FindMatches(S());
    GameOf(*W).ResolveMatches();
    EXPECT_EQ(marks, (std::vector<int>{kKinds, 1, 3}));
    EXPECT_FALSE(B->Visible());
    EXPECT_EQ(G().Tallies[3], 0) << "kind 3 was chosen: its tally is paid";
}

TEST_F(BonusWindow, AKindFromADeviceIsChosenThroughTheDoor) {
    OnBonus = [&](TBonus&) {
        W->Act({TAct::ChooseKind, 0}); // no kind: the window stays
        W->Act({TAct::ChooseKind, kKinds + 1});
        W->Act({TAct::ChooseKind, 2});
    };
    Setup({"2......", //
           "111...."});
    SetTallies(10, 7);
    FindMatches(S());
    GameOf(*W).ResolveMatches();
    EXPECT_EQ(Picture(2), (TPicture{".......", "......."})) << "the twos went with the bonus";
}

// ---- the window ----

class BonusClickTest : public PlayFixture, public ::testing::WithParamInterface<TMouseButton> {};

TEST_P(BonusClickTest, AClickOffTheIconsKeepsItOpenAndAnyButtonOnAnIconChooses) {
    Setup({"3.....3", //
           "12...43"});
    OnBonus = [&](TBonus& bonus) {
        bonus.Show();
        ASSERT_TRUE(bonus.IsModal());
        for (TPoint p : {TPoint{70, 100}, TPoint{50, 117}, TPoint{20, 100}, TPoint{100, 40},
                         TPoint{64, 90}, TPoint{40, 114}, TPoint{169, 120}}) {
            bonus.FormMouseUp(GetParam(), p.X, p.Y);
            EXPECT_TRUE(bonus.Visible()) << p.X << "," << p.Y;
        }
        Choose(bonus, 3, GetParam());
        EXPECT_FALSE(bonus.Visible());
    };
    EXPECT_EQ(B->ChooseKind(), 3);
    EXPECT_EQ(S().RemovalCount, 0) << "the window marks the kind, not the bonus window";
    // Closed without a choice, it chooses nothing.
    OnBonus = [](TBonus& bonus) { bonus.Close(); };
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

void PrintTo(const CursorCase& c, std::ostream* os) {
    *os << c.name;
}

class BonusCursorTest : public PlayFixture, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(BonusCursorTest, TheHandShowsOverAnIconAndTheArrowElsewhere) {
    EXPECT_EQ(B->Cursor(), crCoolArrow);
    const TPoint icon = CentreOf(*B, 6);
    B->FormMouseMove(icon.X, icon.Y);
    ASSERT_EQ(B->Cursor(), crHand);
    B->FormMouseMove(GetParam().x, GetParam().y);
    EXPECT_EQ(B->Cursor(), GetParam().cursor);
}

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
        W->WindowParts().glassImg.GetBitmap(k, stone);
        const TRect& r = B->BonusRects[size_t(k)];
        ASSERT_EQ(r.Width(), 24);
        ASSERT_EQ(r.Height(), 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(B->Canvas().Pixel(r.Left + x, r.Top + y), stone.Canvas().Pixel(x, y))
                    << "kind " << k;
    }
    for (TPoint p : {TPoint{0, 0}, TPoint{100, 40}, TPoint{70, 100}, TPoint{199, 149}})
        EXPECT_EQ(B->Canvas().Pixel(p.X, p.Y), picture.Canvas().Pixel(p.X, p.Y));
}

} // namespace
