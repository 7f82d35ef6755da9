// The command buttons and toolbar icons: hit rectangles, hover looks, cursor and hint, and the
// release of any mouse button as the trigger.
#include "tests/support/game_fixture.h"
#include "tests/ui/screen_reference.h"

namespace {

constexpr int kNone = 255;

class ControlsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Resting = W->Picture();
    }
    TRect Area(int i) const { return W->HitRects[size_t(i)]; }
    // The control drawn as it looks under the pointer.
    TScreenReference Hovered(int i) {
        TScreenReference ref(*W);
        TBitmap picture;
        const TRect r = Area(i);
        if (i < 4) {
            W->btnImg.GetBitmap(i, picture);
            W->BlendDraw(ref.Canvas(), W->FieldBitmap.Canvas(), r.Left, r.Top, picture, 87);
        } else {
            W->menus.GetBitmap(i - 4, picture);
            W->DrawGreyed(ref.Canvas(), r.Left, r.Top, picture, 0);
        }
        return ref;
    }
    bool LooksResting(int i) {
        const TRect r = Area(i);
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (Pixel(x, y) != Resting.Canvas().Pixel(x, y))
                    return false;
        return true;
    }
    // Every control rests but the one given, which shows its hover look.
    void ExpectLooks(int hot, const std::string& where) {
        for (int i = 0; i < 10; ++i) {
            if (i == hot)
                EXPECT_TRUE(Hovered(i).Shows(Area(i))) << where << ": control " << i;
            else
                EXPECT_TRUE(LooksResting(i)) << where << ": control " << i << " should rest";
        }
    }
    void Release(TMouseButton b, TPoint p) { W->FormMouseUp(b, p.X, p.Y); }

    TBitmap Resting;
};

} // namespace

TEST_F(ControlsTest, ControlUnderAPointHonoursExclusiveRightAndBottomEdges) {
    const struct {
        int x, y, control;
    } cases[] = {
        {213, 130, 0},   {332, 154, 0},     {333, 140, kNone}, {212, 140, kNone}, {213, 155, kNone},
        {213, 163, 1},   {300, 220, 2},     {332, 253, 3},     {300, 254, kNone}, {214, 5, 4},
        {233, 24, 4},    {234, 10, kNone},  {237, 10, kNone},  {238, 10, 5},      {285, 5, kNone},
        {286, 5, 7},     {353, 24, 9},      {354, 10, kNone},  {300, 25, kNone},  {0, 0, kNone},
        {-1, -1, kNone}, {100, 300, kNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(W->ControlAt(c.x, c.y), c.control) << "(" << c.x << ", " << c.y << ")";
}

TEST_F(ControlsTest, HoverFollowsThePointerAndKeepsTheHintFromControlToControl) {
    const struct {
        int x, y;
        int hot;
        const char* hint; // "" with hints off
        const char* what;
    } moves[] = {
        {100, 100, kNone, "", "over the glass"},
        {220, 140, 0, "Start new game", "onto the first button"},
        {330, 150, 0, "Start new game", "across it"},
        {220, 159, kNone, "", "into the gap below"},
        {220, 170, 1, "Pause/continue game", "onto the second button"},
        {220, 200, 2, "Pause/continue game", "straight onto the third"},
        {224, 15, 4, "Pause/continue game", "straight onto the help icon"},
        {300, 300, kNone, "", "off the controls"},
        {224, 15, 4, "Open help window", "back onto the help icon"},
        {248, 15, 5, "Open help window", "straight onto its neighbour"},
        {236, 15, kNone, "", "into the gap between icons"},
    };
    EXPECT_EQ(W->Cursor(), crCoolArrow);
    for (const auto& m : moves) {
        W->FormMouseMove(m.x, m.y);
        const bool over = m.hot != kNone;
        EXPECT_EQ(W->HotControl, m.hot) << m.what;
        EXPECT_EQ(W->Cursor(), over ? crHand : crCoolArrow) << m.what;
        EXPECT_EQ(W->Hint(), m.hint) << m.what;
        EXPECT_EQ(W->ShowHint(), over) << m.what;
        ExpectLooks(m.hot, m.what);
    }
}

TEST_F(ControlsTest, RepaintRestsTheHoveredControlUntilThePointerComesBack) {
    const TPoint top = ControlCentre(3);
    W->FormMouseMove(top.X, top.Y);
    W->Repaint();
    EXPECT_TRUE(LooksResting(3));
    EXPECT_EQ(W->HotControl, 3);
    W->FormMouseMove(top.X + 5, top.Y);
    EXPECT_TRUE(LooksResting(3)) << "a move within the control draws nothing";
    W->FormMouseMove(100, 100);
    W->FormMouseMove(top.X, top.Y);
    ExpectLooks(3, "back on the button");
}

TEST_F(ControlsTest, EveryMouseButtonsReleaseRunsTheCommand) {
    for (TMouseButton b : {TMouseButton::mbLeft, TMouseButton::mbRight, TMouseButton::mbMiddle}) {
        W->Game.Playing = W->Game.TopTenShown = 0;
        Release(b, ControlCentre(3));
        EXPECT_TRUE(W->Game.TopTenShown) << int(b);
        Release(b, ControlCentre(0));
        EXPECT_TRUE(W->Game.Playing) << int(b);
        W->mover.SetEnabled(false);
    }
}

TEST_F(ControlsTest, OnlyTheReleasePositionCounts) {
    const TPoint start = ControlCentre(0), top = ControlCentre(3);
    W->FormMouseDown(TMouseButton::mbLeft, start.X, start.Y);
    W->FormMouseUp(TMouseButton::mbLeft, top.X, top.Y);
    EXPECT_FALSE(W->Game.Playing);
    EXPECT_TRUE(W->Game.TopTenShown);

    W->Game.TopTenShown = 0;
    Player->Calls.clear();
    W->Repaint();
    const TBitmap before = W->Picture();
    W->FormMouseDown(TMouseButton::mbLeft, start.X, start.Y);
    W->FormMouseUp(TMouseButton::mbLeft, 273, 159); // between two buttons
    EXPECT_FALSE(W->Game.Playing);
    EXPECT_FALSE(W->Game.TopTenShown);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_TRUE(Player->Calls.empty());
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 359; ++x)
            ASSERT_EQ(Pixel(x, y), before.Canvas().Pixel(x, y)) << x << "," << y;
}

TEST_F(ControlsTest, HomePageAndMailOpenTheirAddresses) {
    std::vector<std::string> urls;
    Application->OpenUrlHook = [&](const std::string& url) { urls.push_back(url); };
    Release(TMouseButton::mbLeft, ControlCentre(5));
    Release(TMouseButton::mbLeft, ControlCentre(6));
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0].rfind("https://", 0), 0u) << urls[0];
    EXPECT_EQ(urls[1].rfind("mailto:", 0), 0u) << urls[1];
    const std::string subject = "?Subject=Gemstack version 1.0";
    EXPECT_EQ(urls[1].substr(urls[1].size() - subject.size()), subject);
}
