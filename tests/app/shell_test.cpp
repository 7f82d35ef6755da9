// The main window's shell: the drag strip's hit test, the strip cursor, hints.
#include "tests/support/game_fixture.h"
#include <QCursor>
#include <QWidget>

namespace {

class ShellTest : public GameFixture {
protected:
    // The hit test's result for a client point, with the window at (left, top) on the screen.
    std::intptr_t HitAt(int left, int top, int x, int y) {
        W->SetPosition(left, top);
        TMessage msg{WM_NCHITTEST, 0, PackPoint(left + x, top + y), HTCLIENT};
        W->WhAfterMessage(msg);
        return msg.Result;
    }
};

TEST_F(ShellTest, OnlyTheTopStripMovesTheWindowWhereverTheWindowStands) {
    struct Case {
        int x, y;
        bool strip;
    };
    const Case cases[] = {{10, 10, true},  {0, 0, true},     {199, 26, true},  {200, 10, false},
                          {10, 27, false}, {300, 10, false}, {100, 300, false}};
    const TPoint places[] = {{100, 100}, {-300, -200}, {-30000, 50}};
    for (const TPoint& at : places)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "window at " << at.X << "," << at.Y << ", point " << c.x << "," << c.y);
            EXPECT_EQ(HitAt(at.X, at.Y, c.x, c.y), c.strip ? HTCAPTION : HTCLIENT);
        }
}

TEST_F(ShellTest, TheCrossShowsOverTheStripAndGoesWhenThePointerLeavesIt) {
    HitAt(100, 100, 10, 10);
    EXPECT_EQ(W->StripCursor(), crCoolCross);
    EXPECT_TRUE(W->StripTimer().Enabled());
    HitAt(100, 100, 10, 40);
    EXPECT_EQ(W->StripCursor(), 0);
    EXPECT_FALSE(W->StripTimer().Enabled());
    EXPECT_EQ(W->Cursor(), crCoolArrow);

    // Leaving sideways straight from the strip: the checker sees the pointer elsewhere.
    HitAt(100, 100, 10, 10);
    W->StripTimer().Fire();
    EXPECT_EQ(W->StripCursor(), 0);
    EXPECT_FALSE(W->StripTimer().Enabled());

    // Leaving the window straight from the strip: the arrow is back and nothing ticks on.
    HitAt(100, 100, 10, 10);
    ASSERT_TRUE(W->StripTimer().Enabled());
    W->FormMouseLeave();
    EXPECT_EQ(W->StripCursor(), 0);
    EXPECT_FALSE(W->StripTimer().Enabled());
}

TEST_F(ShellTest, HintsShowTwoPixelsLowerThanTheToolkitPlacesThem) {
    std::string text = "Start new game";
    bool canShow = true;
    THintInfo info{{400, 300}};
    Application->OnShowHint(text, canShow, info);
    EXPECT_EQ(info.HintPos, (TPoint{400, 302}));
    EXPECT_EQ(text, "Start new game");
    EXPECT_TRUE(canShow);
}

// The three cursors are the program's own pictures with their hot spots: the hand's fingertip,
// the arrow's tip and the middle of the cross.
TEST_F(ShellTest, CursorsPointWithTheirHotSpots) {
    QWidget* const window = MainWidget();
    ASSERT_NE(window, nullptr);
    const struct {
        int id;
        QPoint hotSpot;
    } cursors[] = {{crHand, {6, 3}}, {crCoolArrow, {0, 0}}, {crCoolCross, {10, 10}}};
    for (const auto& c : cursors) {
        SCOPED_TRACE(c.id);
        W->SetCursor(c.id);
        const QCursor shown = window->cursor();
        EXPECT_EQ(shown.shape(), Qt::BitmapCursor) << "not the program's picture";
        EXPECT_EQ(shown.pixmap().size(), QSize(32, 32));
        EXPECT_EQ(shown.hotSpot(), c.hotSpot);
    }
}

} // namespace
