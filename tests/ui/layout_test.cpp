// Where each kind's bonus icon and tally row sit, for the game's kinds and for one kind more:
// no two kinds share a pixel, and none leaves its window. The line that says how to watch a
// replay runs into no other line of its screens.
#include "game/game_state.h"
#include "ui/layout.h"
#include <gtest/gtest.h>
#include <utility>
#include <vector>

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

// A full repaint draws each of these parts whole, the background only around them: none may
// take a pixel of another, and the tallies' part holds every kind's row.
TEST_P(KindLayout, ThePartsARepaintDrawsWholeStayApart) {
    const int kinds = GetParam();
    const TRect glass = Rect(CellRect(1, 1).Left, CellRect(1, 1).Top, CellRect(7, 19).Right,
                             CellRect(7, 19).Bottom);
    const TRect parts[] = {glass,      TalliesRect(kinds), kStatusPanel,     kButtonsRect,
                           kIconsRect, NextStoneRect(0),   NextStoneRect(1), NextStoneRect(2)};
    for (std::size_t a = 0; a < std::size(parts); ++a) {
        EXPECT_TRUE(Inside(parts[a], kMainWindowSize)) << "part " << a;
        for (std::size_t b = a + 1; b < std::size(parts); ++b)
            EXPECT_FALSE(Overlap(parts[a], parts[b])) << "parts " << a << " and " << b;
    }
    const auto holds = [](const TRect& outer, const TRect& inner) {
        return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
               inner.Bottom <= outer.Bottom;
    };
    for (int k = 1; k <= kinds; ++k)
        EXPECT_TRUE(holds(TalliesRect(kinds), TallyRow(k, kinds))) << "kind " << k;
    for (int i = 0; i < kButtonCount; ++i)
        EXPECT_TRUE(holds(kButtonsRect, ButtonRect(i))) << "button " << i;
    for (int i = 0; i < kIconCount; ++i)
        EXPECT_TRUE(holds(kIconsRect, IconRect(i))) << "icon " << i;
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindLayout, ::testing::Values(kKinds, kNinthKind));

// The line of a text at a place, as wide as the cells leave it.
TRect LineAt(TPoint at) {
    return WatchHintRect(at);
}

// How to watch a replay stands on the cells, clear of every other line of its screens: the
// game-over message and start prompt on the glass; the list, the pause message and the start
// prompt under it, and the replay's end screen.
TEST(WatchHintLayout, StandsOnTheCellsClearOfTheOtherLines) {
    const TRect cells = Rect(CellRect(1, 1).Left, CellRect(1, 1).Top, CellRect(7, 19).Right,
                             CellRect(7, 19).Bottom);
    const auto holds = [](const TRect& outer, const TRect& inner) {
        return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
               inner.Bottom <= outer.Bottom;
    };
    std::vector<TRect> onGlass = {LineAt({36, 70})}; // the game-over message
    for (const TPoint& p : kStartPromptOnGlass)
        onGlass.push_back(LineAt(p));
    std::vector<TRect> underList = {LineAt(kReplayEndPos),
                                    LineAt({kReplayEndPos.X, kReplayEndScoreTop}),
                                    LineAt({kReplayEndPos.X, kReplayEndPlaceTop})};
    for (int n = 1; n <= 10; ++n)
        underList.push_back(ListRowRect(n));
    for (const TPoint& p : kPausedTextUnderList)
        underList.push_back(LineAt(p));
    for (const TPoint& p : kStartPromptUnderList)
        underList.push_back(LineAt(p));
    const std::pair<TPoint, const std::vector<TRect>&> screens[] = {
        {kWatchHintOnGlass, onGlass}, {kWatchHintUnderList, underList}};
    for (const auto& [at, others] : screens) {
        const TRect hint = WatchHintRect(at);
        EXPECT_TRUE(holds(cells, hint)) << at.X << ", " << at.Y;
        for (std::size_t i = 0; i < others.size(); ++i)
            EXPECT_FALSE(Overlap(hint, others[i])) << at.X << ", " << at.Y << ": line " << i;
    }
}

} // namespace
