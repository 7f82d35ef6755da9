// The rules of the game, each on the game state it is given and nothing else: runs, marking,
// matches, the fall, the points of a resolution, the tallies and the bonus, the level, the fall
// speed, the next kinds, a score's place and the moves of the piece. Most change the state they
// are given; none draws or waits. The game's operations (game/gameplay.h) call them and have
// the screen draw what they changed.
#pragma once
#include "game/game_state.h"
#include "game/random.h"
#include <array>
#include <cstdint>
#include <functional>

// Sets the game defaults (everything but the top ten, the pen, the hints, the first kinds and
// the mode's flags, which the game sets with its mode).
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
// The points of one resolution of matches: a running total that starts at -2, gains WavePoints
// for every wave, and at the end of each round of waves takes in the drop bonus (once: it is
// then spent) and is paid into the score whole.
//
// A bonus does not start a new total: the round after a bonus pays the whole running total
// again, every wave before the bonus and the drop bonus included, besides the bonus wave and its
// cascade. That second payment is the bonus's reward; a bonus whose kind is not in the glass
// still runs one empty wave and pays the total again.
class TResolutionPoints {
public:
    static constexpr std::int32_t kStart = -2;
    void AddWave(std::int32_t removed) { Total += WavePoints(removed); }
    // The end of a round: the drop bonus joins the total and is spent; returns what the score
    // gains now.
    std::int32_t PayRound(std::int32_t& dropBonus) {
        Total += dropBonus;
        dropBonus = 0;
        return Total;
    }

private:
    std::int32_t Total = kStart;
};
// Adds one to the tally of each listed stone of kinds 1..kKinds, unless the wave is the bonus's.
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

// A score's place: the best place 1..10 whose stored score (scores[1..10], best first) is
// strictly below Score, as the top ten enters a result; Place is kept when none is below it.
void TakePlace(TGameState& s, const std::array<std::int32_t, 11>& scores);
// The next kinds: the piece takes NextKinds, then three new next kinds are drawn, each uniform in
// 1..kKinds (0..KindRange-1 drawn again while 0) from the generator seeded with timeOfDay()
// just before; all of it again while the piece has no kind, which happens only before the first
// kinds were ever drawn.
void TakeNextKinds(TGameState& s, TRandom& random, const std::function<std::uint32_t()>& timeOfDay);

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
// A hard drop: the piece falls straight onto DropTarget, and DropBonus becomes the rows it fell,
// which the next round of a resolution pays (TResolutionPoints::PayRound).
void HardDrop(TGameState& s);
// Whether the piece rests (on the floor or on a stone) and lands at the next step.
bool PieceRests(const TGameState& s);
