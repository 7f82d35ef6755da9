// Where each kind's bonus icon and tally row sit, for the game's kinds and for one kind more:
// no two kinds share a pixel, and none leaves its window.
#include "game/game_state.h"
#include "ui/layout.h"
#include <gtest/gtest.h>

namespace {

// A count of kinds the game does not have, to show the layout follows the count.
constexpr int kNinthKind = 9;

bool Overlap(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

bool Inside(const TRect& r, TPoint size) {
    return r.Left >= 0 && r.Top >= 0 && r.Right <= size.X && r.Bottom <= size.Y;
}

// A kind's tally row: its blended stone and every slot of its marks.
TRect TallyRow(int kind, int kinds) {
    const TPoint stone = TallyStonePos(kind, kinds);
    const TPoint mark = TallyMarkPos(kind, kTallySlots, kinds);
    return Rect(mark.X, std::min(stone.Y, mark.Y), stone.X + kCellSize,
                std::max(stone.Y + kCellSize, mark.Y + kTallyMarkSize.Y));
}

class KindLayout : public ::testing::TestWithParam<int> {};

TEST_P(KindLayout, BonusIconsStayApartInsideTheBonusWindow) {
    const int kinds = GetParam();
    for (int a = 1; a <= kinds; ++a) {
        EXPECT_TRUE(Inside(BonusIconRect(a, kinds), kBonusWindowSize)) << "kind " << a;
        for (int b = a + 1; b <= kinds; ++b)
            EXPECT_FALSE(Overlap(BonusIconRect(a, kinds), BonusIconRect(b, kinds)))
                << "kinds " << a << " and " << b;
    }
}

TEST_P(KindLayout, TallyRowsStayApartInsideTheMainWindow) {
    const int kinds = GetParam();
    for (int a = 1; a <= kinds; ++a) {
        EXPECT_TRUE(Inside(TallyRow(a, kinds), kMainWindowSize)) << "kind " << a;
        for (int b = a + 1; b <= kinds; ++b)
            EXPECT_FALSE(Overlap(TallyRow(a, kinds), TallyRow(b, kinds)))
                << "kinds " << a << " and " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindLayout, ::testing::Values(kKinds, kNinthKind));

} // namespace
