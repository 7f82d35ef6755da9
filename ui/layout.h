// Where everything sits in the game's windows, in pixels of their client areas. Each position and
// size is named once, here; the views and the windows take them from this table.
#pragma once
#include "base/types.h"
#include <algorithm>
#include <array>

// ---- the main window ----
constexpr TPoint kMainWindowSize{359, 500};
// The part of the window that moves it.
constexpr TRect kDragStrip{0, 0, 200, 27};

// The glass: cell (col, row), both counted from 1, lies at kGlassOrigin + kCellSize * (col, row).
constexpr int kCellSize = 24;
constexpr TPoint kGlassOrigin{-9, 6};
constexpr TRect CellRect(int col, int row) {
    return Bounds(kGlassOrigin.X + col * kCellSize, kGlassOrigin.Y + row * kCellSize, kCellSize,
                  kCellSize);
}
// The glass with its rim: what pausing clears.
constexpr TRect kGlassArea{14, 21, 200, 500};

// The next piece: its three stones one under the other in the bevelled frame.
constexpr TRect kNextMoveFrame{205, 41, 231, 115};
constexpr TRect NextStoneRect(int i) {
    return Bounds(182 + kCellSize, 18 + (i + 1) * kCellSize, kCellSize, kCellSize);
}

// The status panel: four lines, labels on the left, values ending at kStatusValueRight.
constexpr TRect kStatusPanel{235, 40, 359, 115};
constexpr int kStatusValueRight = 350;
constexpr int StatusLineTop(int line) {
    return 40 + 20 * line;
}

// The tallies: a blended stone per kind, one row each, and to its left up to kTallySlots marks
// from the right. The rows stand kCellSize + 3 apart, closer when there are more kinds than fit
// so above the window's bottom edge.
constexpr int kTallySlots = 10;
constexpr int kFirstTallyTop = 266;
constexpr int TallyRowStep(int kinds) {
    const int room = kMainWindowSize.Y - kFirstTallyTop - kCellSize;
    return kinds > 1 ? std::min(kCellSize + 3, room / (kinds - 1)) : 0;
}
constexpr TPoint TallyStonePos(int kind, int kinds) {
    return {320, kFirstTallyTop + TallyRowStep(kinds) * (kind - 1)};
}
constexpr TPoint TallyMarkPos(int kind, int slot, int kinds) {
    return {315 - 12 * slot, kFirstTallyTop + 4 + TallyRowStep(kinds) * (kind - 1)};
}
constexpr TPoint kTallyMarkSize{16, 16};
// The tallies of kinds 1..kinds: every slot of their marks and their stones.
constexpr TRect TalliesRect(int kinds) {
    const TPoint first = TallyMarkPos(1, kTallySlots, kinds), last = TallyMarkPos(kinds, 1, kinds);
    const TPoint stone = TallyStonePos(1, kinds), lastStone = TallyStonePos(kinds, kinds);
    return Rect(first.X, std::min(first.Y, stone.Y), stone.X + kCellSize,
                std::max(last.Y + kTallyMarkSize.Y, lastStone.Y + kCellSize));
}
// What holds a whole faded mark and only the transparent edge of its neighbour.
constexpr TPoint kTallyMarkErase{15, 16};

// The four command buttons, one under the other, and the six toolbar icons along the top.
constexpr int kButtonCount = 4;
constexpr TPoint kButtonSize{120, 25};
constexpr TRect ButtonRect(int i) {
    return Bounds(213, 130 + 33 * i, kButtonSize.X, kButtonSize.Y);
}
constexpr int kIconCount = 6;
constexpr TPoint kIconSize{20, 20};
constexpr TRect IconRect(int i) {
    return Bounds(214 + 24 * i, 5, kIconSize.X, kIconSize.Y);
}
// All the buttons, and all the icons, with the room between them.
constexpr TRect kButtonsRect{ButtonRect(0).Left, ButtonRect(0).Top, ButtonRect(0).Right,
                             ButtonRect(kButtonCount - 1).Bottom};
constexpr TRect kIconsRect{IconRect(0).Left, IconRect(0).Top, IconRect(kIconCount - 1).Right,
                           IconRect(0).Bottom};

// The pause message and the start prompt, line by line: on the glass, and lower down under the
// top-ten list.
constexpr std::array<TPoint, 4> kPausedTextOnGlass{{{48, 110}, {20, 150}, {40, 170}, {78, 190}}};
constexpr std::array<TPoint, 4> kPausedTextUnderList{{{48, 400}, {20, 417}, {40, 434}, {78, 448}}};
constexpr std::array<TPoint, 3> kStartPromptOnGlass{{{20, 150}, {44, 170}, {64, 190}}};
constexpr std::array<TPoint, 3> kStartPromptUnderList{{{20, 400}, {45, 417}, {64, 434}}};

// The name entry: the typed name and the line under it, from kNamePos to the name's end.
constexpr TPoint kNamePos{20, 112};
constexpr int kNameUnderlineY = 127;
// The top-ten list: places right-aligned at kListPlaceRight, names from there, scores ending at
// kListScoreRight; entry n (1..10) on line ListLineTop(n).
constexpr int kListPlaceRight = 35;
constexpr int kListScoreRight = 180;
constexpr int ListLineTop(int n) {
    return 60 + 30 * n;
}

// ---- replays ----
// A result of the list takes the band of its line, half way to the lines beside it, across the
// cells: a click there watches its replay. Its mark stands before its score; the chosen one is
// underlined.
constexpr TRect ListRowRect(int n) {
    return Rect(CellRect(1, 1).Left, ListLineTop(n) - 7, CellRect(7, 1).Right, ListLineTop(n) + 23);
}
constexpr TPoint kListMarkSize{5, 9};
constexpr int kListChoiceBelow = 16; // the chosen result's underline, below its line's top
// While a replay plays, the status panel's first two lines say whose it is and when it was
// played, out of the falling pieces' way; the speed mark, when it is not 1x, ends the first.
constexpr int kReplayTitleLine = 0;
constexpr int kReplayWhenLine = 1;
// The end screen of a replay: the message, then its score and place, values right-aligned at
// kListScoreRight; the start prompt stands where it stands under the list.
constexpr TPoint kReplayEndPos{20, 110};
constexpr int kReplayEndScoreTop = 150;
constexpr int kReplayEndPlaceTop = 170;
// How to watch a replay, one line where one can be watched: under the start prompt on the glass
// after a game over, and under the pause message's or the start prompt's last line beneath the
// list and on a replay's end screen.
constexpr int kTextLineHeight = 15;
constexpr TPoint kWatchHintOnGlass{20, 230};
constexpr TPoint kWatchHintUnderList{20, 466};
// The line of the hint at, across the cells: what it may take.
constexpr TRect WatchHintRect(TPoint at) {
    return Rect(at.X, at.Y, CellRect(7, 1).Right, at.Y + kTextLineHeight);
}
// The hint's second half, how to race the replay, from kRaceHintX on; a click there races it.
constexpr int kRaceHintX = 110;
constexpr TRect RaceHintRect(TPoint at) {
    return Rect(kRaceHintX, at.Y - 4, CellRect(7, 1).Right, at.Y + kTextLineHeight + 4);
}
// How to play the day's stones, under the start prompt on the glass (and its watch hint); a
// click on it starts them.
constexpr TPoint kDayHintOnGlass{20, 252};
constexpr TRect DayHintRect() {
    return Rect(kDayHintOnGlass.X, kDayHintOnGlass.Y - 4, CellRect(7, 1).Right,
                kDayHintOnGlass.Y + kTextLineHeight + 4);
}
// How a challenge ended, under the game-over message.
constexpr TPoint kChallengeEndPos{20, 95};

// ---- the bonus window: placed at kBonusOffset from the main window's corner ----
constexpr TPoint kBonusWindowSize{200, 150};
constexpr TPoint kBonusOffset{80, 180};
// The icon of kind 1..kinds: two rows, the first half of the kinds above, 35 apart (closer when
// a row would not fit the window), the rows centred where eight kinds stand.
constexpr TRect BonusIconRect(int kind, int kinds) {
    constexpr int kMargin = 8, kStep = 35, kTopRow = 90, kRowStep = 30;
    constexpr int kCentreTwice = 209; // of the rows of eight kinds: 40 .. 169
    const int perRow = (kinds + 1) / 2;
    const int room = kBonusWindowSize.X - 2 * kMargin - kCellSize;
    const int step = perRow > 1 ? std::min(kStep, room / (perRow - 1)) : 0;
    const int left = (kCentreTwice - (perRow - 1) * step - kCellSize) / 2;
    return Bounds(left + step * ((kind - 1) % perRow), kTopRow + kRowStep * ((kind - 1) / perRow),
                  kCellSize, kCellSize);
}

// ---- the intro and about window ----
constexpr TPoint kIntroWindowSize{320, 289};
