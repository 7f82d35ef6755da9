// The rules on the glass as pure functions of the game state: runs, marking, matches, the fall,
// the points of a wave, the tallies and the bonus, the level test, the fall speed and the moves
// of the piece. The window's operations call them and draw what they changed.
#pragma once
#include "game/game_state.h"
#include <array>
#include <cstdint>

// Sets the game defaults (everything but the top ten, the pen, the hints and the first kinds).
void SetGameDefaults(TGameState& s);
// Empties rows 1..Rows of columns 1..Columns.
void EmptyGlass(TGameState& s);

// How many cells beyond (col, row), stepping by (dcol, drow), hold kind in a row. The start cell
// is not counted; the glass edge ends the run.
std::int32_t CountRun(const TGameState& s, int col, int row, int kind, int dcol, int drow);
// Appends the cell to the removal list unless it is there already; true if appended.
bool MarkCell(TGameState& s, std::int32_t col, std::int32_t row);
// Marks every cell of every line of three or more; returns RemovalCount.
std::int32_t FindMatches(TGameState& s);
// Lets the stones of every column fall to rest on the floor, keeping their order.
void LetStonesFall(TGameState& s);
// Points a wave of n removed cells adds.
constexpr std::int32_t WavePoints(std::int32_t n) {
    return 1 + 2 * n + n / 3;
}
// Adds one to the tally of each listed stone of kinds 1..KindRange-1, unless the wave is the
// bonus's.
void TallyRemovals(TGameState& s);
// Empties the listed cells.
void EmptyListedCells(TGameState& s);
// Marks every stone of the kind for removal (the bonus's choice); returns RemovalCount.
std::int32_t MarkKind(TGameState& s, int kind);
// True when every kind's tally has reached the bonus threshold.
bool BonusDue(const TGameState& s);
// The bonus's price: the threshold comes off every kind's tally.
void PayForBonus(TGameState& s);
// Every tally back to zero.
void ClearTallies(TGameState& s);
// The number of kinds whose tally reached the bonus threshold.
int KindsAtThreshold(const TGameState& s);
// The score each level 0..10 must pass for the next.
constexpr std::array<std::int32_t, kMaxLevel> kLevelThresholds{0,    300,  600,  900,  1200, 1500,
                                                               1700, 1900, 2100, 2300, 2600};
// The fall timer's interval in ms at a new game, and the interval after a level rises.
constexpr int kStartFallInterval = 700;
constexpr int FasterFall(int interval) {
    return interval - 45;
}
// True when the score has passed the threshold of the current level (never at the top level).
bool LevelRises(const TGameState& s);

// Whether the cell where a new piece's bottom enters (middle column, row 3) is free.
bool RoomForPiece(const TGameState& s);
// Puts the piece where a new one enters, remembered as its last place; the glass is untouched.
void PlaceNewPiece(TGameState& s);
// The piece: take it out of the glass, remembering where it was.
void LiftPiece(TGameState& s);
// Writes the piece's kinds into the glass.
void StorePiece(TGameState& s);
// Lifts the piece and writes it into the glass at column col with its bottom on row bottom.
void MovePiece(TGameState& s, int col, int bottom);
// A step of the fall: one row down, or, when the piece rests, lifted and put back; true if moved.
bool LowerPiece(TGameState& s);
// The cycle of kinds, written into the glass: new (top, middle, bottom) = old (bottom, top,
// middle).
void CycleKinds(TGameState& s);
// Whether the piece may move one column by d (-1 or +1).
bool CanShift(const TGameState& s, int d);
// The bottom row a hard drop lands on.
int DropTarget(const TGameState& s);
// Whether the piece rests (on the floor or on a stone) and lands at the next step.
bool PieceRests(const TGameState& s);
