// The bonus window: its own modal loop within a resolution, its icons, clicks, cursors, place and
// picture. The bonus's rules within a resolution are the game's (tests/game/matches_test.cpp).
#include "game/rules.h"
#include "platform/keys.h"
#include "tests/support/play_fixture.h"
#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace {

class BonusWindow : public PlayFixture {
protected:
    // A line of ones under a two, with the tallies that make it earn the bonus, resolved: the
    // bonus window opens (OnBonus answers it), and kind 2 chosen empties both rows.
    void ResolveALineUnderATwo() {
        Setup({"2......", //
               "111...."});
        SetTallies(10, 7);
        FindMatches(S());
        GameOf(*W).ResolveMatches();
    }
};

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

// The frame of the marked kind, two pixels out from its stone.
bool Framed(TBonus& b, int kind) {
    const TRect& r = b.BonusRects[size_t(kind)];
    return b.Canvas().Pixel(r.Left - 2, r.Top - 2) == RGB(255, 230, 120) &&
           b.Canvas().Pixel(r.Right + 1, r.Bottom + 1) == RGB(255, 230, 120);
}

// Without a pointer: the first kind is framed from the start, and the mark moves over the kinds,
// by a kind or by a row, wrapping round, and picks the marked kind.
TEST_F(BonusWindow, AMarkMovedOverTheKindsPicksTheMarkedOne) {
    std::vector<int> marks;
    OnBonus = [&](TBonus& bonus) {
        ASSERT_TRUE(bonus.IsModal());
        bonus.Repaint();
        EXPECT_TRUE(Framed(bonus, 1)) << "framed as the window opens";
        EXPECT_FALSE(Framed(bonus, 2));
        marks.push_back(bonus.Marked());
        for (auto [d, byRow] : {std::pair{-1, false},
                                {1, false},
                                {2, false},
                                {1, true},
                                {1, true},
                                {-1, true},
                                {-3, false}}) {
            bonus.MoveMark(d, byRow);
            marks.push_back(bonus.Marked());
        }
        EXPECT_TRUE(Framed(bonus, 4));
        EXPECT_FALSE(Framed(bonus, 1));
        bonus.PickMark();
    };
    ResolveALineUnderATwo();
    // 1, back round to the last, on to 1, two on, a row down, down again round to the top row,
    // up round to the bottom row, three back.
    EXPECT_EQ(marks, (std::vector<int>{1, kKinds, 1, 3, 7, 3, 7, 4}));
    EXPECT_FALSE(B->Visible());
    EXPECT_EQ(G().Tallies[4], 0) << "kind 4 was chosen: its tally is paid";
}

// The pad's first move goes on from the first kind, framed as the window opened.
TEST_F(BonusWindow, APadsFirstMoveGoesOnFromTheFirstKind) {
    OnBonus = [&](TBonus&) {
        W->Act({TAct::NextKind, 0});
        W->Act({TAct::PickKind, 0});
    };
    ResolveALineUnderATwo();
    EXPECT_EQ(Picture(2), (TPicture{".......", "......."})) << "the twos went with the bonus";
}

// The keyboard alone, in the window's own loop: the keys go to the main window beneath, which
// hands them to the bonus window.
TEST_F(BonusWindow, TheKeysMoveTheFrameAndTakeTheKindInTheWindowsOwnLoop) {
    TForm::ModalHook = nullptr;
    Setup({"3......", //
           "111...."});
    SetTallies(10, 7);
    QObject guard;
    auto key = [](QEvent::Type type, int qtKey, const char* text) {
        QKeyEvent e(type, qtKey, Qt::NoModifier, QString::fromLatin1(text));
        QApplication::sendEvent(MainWidget(), &e);
    };
    QTimer::singleShot(0, &guard, [&] {
        ASSERT_TRUE(B->IsModal());
        // Down and up by a row of the grid, through the window's door.
        key(QEvent::KeyPress, Qt::Key_Down, "");
        key(QEvent::KeyRelease, Qt::Key_Down, "");
        EXPECT_EQ(B->Marked(), 5);
        key(QEvent::KeyPress, Qt::Key_Up, "");
        key(QEvent::KeyRelease, Qt::Key_Up, "");
        EXPECT_EQ(B->Marked(), 1);
        for (int k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Right}) {
            key(QEvent::KeyPress, k, "");
            key(QEvent::KeyRelease, k, "");
        }
        EXPECT_EQ(B->Marked(), 3);
        key(QEvent::KeyPress, Qt::Key_P, "p");
        key(QEvent::KeyRelease, Qt::Key_P, "p");
        EXPECT_EQ(Play().Mode(), TMode::Bonus) << "P does not pause in the bonus window";
        key(QEvent::KeyPress, Qt::Key_Return, "\r");
        EXPECT_TRUE(B->Visible()) << "the kind is taken on the release";
        key(QEvent::KeyRelease, Qt::Key_Return, "\r");
    });
    QTimer::singleShot(5000, &guard, [&] {
        ADD_FAILURE() << "the bonus window is still open";
        B->Close();
    });
    FindMatches(S());
    GameOf(*W).ResolveMatches();
    EXPECT_FALSE(B->Visible());
    EXPECT_EQ(Picture(2), (TPicture{".......", "......."})) << "the threes went with the bonus";
}

TEST_F(BonusWindow, AKindFromADeviceIsChosenThroughTheDoor) {
    OnBonus = [&](TBonus&) {
        W->Act({TAct::ChooseKind, 0}); // no kind: the window stays
        W->Act({TAct::ChooseKind, kKinds + 1});
        W->Act({TAct::ChooseKind, 2});
    };
    ResolveALineUnderATwo();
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
