/*
 * Works on a glass addressed by column and row from 1, with row 1 at the top and 0 for an empty
 * cell. The piece is held twice, as three cells in Piece, top first, and as stones in the glass,
 * so a move lifts it, changes its rows or column and stores it again. Matches pass through the
 * shared removal list: cells are marked, tallied, then emptied, and the stones above fall.
 * Tallying has to come before emptying, because it reads the kinds from the glass.
 */
#include "game/rules.h"
#include "topten/topten_table.h"

void SetGameDefaults(TGameState& s) {
    TGame& g = s.Game;
    g.PlayerName.clear();
    // One past the last place of the top ten, so it stands for no place until a score earns one.
    g.Place = 11;
    g.SoundOn = 1;
    g.Rows = kRows;
    g.Columns = kColumns;
    g.ShowNext = 1;
    g.Score = 0;
    // Next draws 0..KindRange-1, so the extra one lets the highest kind come up; TakeNextKinds
    // draws again on 0.
    g.KindRange = kKinds + 1;
    g.Level = 1;
    g.BonusThreshold = 10;
}

void EmptyGlass(TGameState& s) {
    for (int c = 1; c <= s.Game.Columns; ++c)
        for (int r = 1; r <= s.Game.Rows; ++r)
            s.Glass(c, r) = 0;
}

std::int32_t CountRun(const TGameState& s, int col, int row, int kind, int dcol, int drow) {
    std::int32_t n = 0;
    for (;;) {
        col += dcol;
        row += drow;
        // The bounds are tested first, so the glass is never read outside its columns and rows.
        if (col < 1 || col > s.Game.Columns || row < 1 || row > s.Game.Rows ||
            s.Glass(col, row) != kind)
            return n;
        ++n;
    }
}

bool MarkCell(TGameState& s, std::int32_t col, std::int32_t row) {
    for (int i = 1; i <= s.RemovalCount; ++i)
        if (s.RemovalList[i].Col == col && s.RemovalList[i].Row == row)
            return false;
    // A cell occurs once, and the glass has fewer cells than the list has room for.
    if (s.RemovalCount >= kRemovalCapacity)
        return false;
    // The count goes up before the write: entries run from 1 to RemovalCount and slot 0 stays
    // unused.
    ++s.RemovalCount;
    s.RemovalList[s.RemovalCount] = {col, row};
    return true;
}

// Adds to the list without resetting it, so the count returned includes cells marked before the
// call.
std::int32_t FindMatches(TGameState& s) {
    for (int col = 1; col <= s.Game.Columns; ++col)
        for (int row = 1; row <= s.Game.Rows; ++row) {
            const int k = s.Glass(col, row);
            if (k == 0)
                continue;
            for (int dcol = -1; dcol <= 1; ++dcol)
                for (int drow = -1; drow <= 1; ++drow) {
                    if (dcol == 0 && drow == 0)
                        continue;
                    const int n = CountRun(s, col, row, k, dcol, drow);
                    // Two more cells beyond the start make a line of three. The middle stone of
                    // three counts only 1 each way, but either end counts 2 and marks all of them,
                    // and MarkCell drops the repeats.
                    if (n >= 2)
                        for (int i = 0; i <= n; ++i)
                            MarkCell(s, col + i * dcol, row + i * drow);
                }
        }
    return s.RemovalCount;
}

void LetStonesFall(TGameState& s) {
    for (int col = 1; col <= s.Game.Columns; ++col)
        for (int e = s.Game.Rows; e >= 1; --e) {
            if (s.Glass(col, e) != 0)
                continue;
            int k = 0;
            for (int r = e - 1; r >= 1; --r)
                if (s.Glass(col, r) != 0) {
                    // The k stones already moved fill rows e down to e-k+1 from the floor side, so
                    // this one lands on top of them. With e = 10 and stones in rows 8 and 5, they
                    // go to rows 10 and 9.
                    s.Glass(col, e - k) = s.Glass(col, r);
                    ++k;
                    s.Glass(col, r) = 0;
                }
        }
}

void TallyRemovals(TGameState& s) {
    if (s.Game.BonusActive)
        return;
    for (int i = 1; i <= s.RemovalCount; ++i) {
        const int k = s.Glass(s.RemovalList[i].Col, s.RemovalList[i].Row);
        if (k >= 1 && k <= kKinds)
            s.Game.Tallies[k] += 1;
    }
}

void EmptyListedCells(TGameState& s) {
    for (int i = 1; i <= s.RemovalCount; ++i)
        s.Glass(s.RemovalList[i].Col, s.RemovalList[i].Row) = 0;
}

std::int32_t MarkKind(TGameState& s, int kind) {
    for (int col = 1; col <= s.Game.Columns; ++col)
        for (int row = 1; row <= s.Game.Rows; ++row)
            if (s.Glass(col, row) == kind)
                MarkCell(s, col, row);
    return s.RemovalCount;
}

bool BonusDue(const TGameState& s) {
    return KindsAtThreshold(s) == kKinds;
}

// What exceeds the threshold carries over: at a threshold of 10, a tally of 13 keeps 3. No tally
// goes negative if BonusDue held just before.
void PayForBonus(TGameState& s) {
    for (int k = 1; k <= kKinds; ++k)
        s.Game.Tallies[k] -= s.Game.BonusThreshold;
}

void ClearTallies(TGameState& s) {
    for (int k = 1; k <= kKinds; ++k)
        s.Game.Tallies[k] = 0;
}

int KindsAtThreshold(const TGameState& s) {
    int m = 0;
    for (int k = 1; k <= kKinds; ++k)
        if (s.Game.Tallies[k] >= s.Game.BonusThreshold)
            ++m;
    return m;
}

bool LevelRises(const TGameState& s) {
    const int level = s.Game.Level;
    // The level is checked before it indexes the table. The comparison is strict: at level 1 a
    // score of 300 stays and 301 rises.
    return level >= 0 && level < kMaxLevel && kLevelThresholds[size_t(level)] < s.Game.Score;
}

void TakePlace(TGameState& s, const std::array<std::int32_t, 11>& scores) {
    s.Game.Place = PlaceForScore(scores, s.Game.Score, s.Game.Place);
}

void TakeNextKinds(TGameState& s, TRandom& random,
                   const std::function<std::uint32_t()>& timeOfDay) {
    do {
        for (int i = 0; i < 3; ++i)
            s.Piece[size_t(i)].Kind = s.NextKinds[size_t(i)];
        random.Seed(timeOfDay());
        for (std::uint8_t& next : s.NextKinds)
            do
                next = std::uint8_t(random.Next(s.Game.KindRange));
            while (next == 0);
    } while (s.Piece[0].Kind == 0);
}

namespace {
// Pieces enter the middle column with their bottom stone on this row.
constexpr int kSpawnBottomRow = 3;
int SpawnColumn(const TGameState& s) {
    return (s.Game.Columns + 1) / 2;
}
// The piece's cells at column col, its bottom on row bottom; the glass is untouched.
void PutPiece(TGameState& s, int col, int bottom) {
    for (int i = 0; i < 3; ++i) {
        s.Piece[i].Col = std::uint8_t(col);
        s.Piece[i].Row = std::uint8_t(bottom - 2 + i);
    }
}
} // namespace

// One cell is enough once the stones have settled: with row 3 empty, nothing can lie in rows 1 and
// 2 above it.
bool RoomForPiece(const TGameState& s) {
    return s.Glass(SpawnColumn(s), kSpawnBottomRow) == 0;
}

void PlaceNewPiece(TGameState& s) {
    PutPiece(s, SpawnColumn(s), kSpawnBottomRow);
    for (int i = 0; i < 3; ++i)
        s.PrevPiece[i] = {s.Piece[i].Col, s.Piece[i].Row};
}

void LiftPiece(TGameState& s) {
    for (int i = 0; i < 3; ++i) {
        s.PrevPiece[i] = {s.Piece[i].Col, s.Piece[i].Row};
        s.Glass(s.Piece[i].Col, s.Piece[i].Row) = 0;
    }
}

void StorePiece(TGameState& s) {
    for (const TPieceCell& c : s.Piece)
        s.Glass(c.Col, c.Row) = c.Kind;
}

// Lifting comes first because the old and new cells may overlap; clearing afterwards would erase
// stones just stored.
void MovePiece(TGameState& s, int col, int bottom) {
    LiftPiece(s);
    PutPiece(s, col, bottom);
    StorePiece(s);
}

bool LowerPiece(TGameState& s) {
    LiftPiece(s);
    const bool rests = PieceRests(s);
    if (!rests)
        for (TPieceCell& c : s.Piece)
            ++c.Row;
    // Runs for a resting piece too, since LiftPiece has already taken it out of the glass.
    StorePiece(s);
    return !rests;
}

void CycleKinds(TGameState& s) {
    const std::uint8_t bottom = s.Piece[2].Kind;
    s.Piece[2].Kind = s.Piece[1].Kind;
    s.Piece[1].Kind = s.Piece[0].Kind;
    s.Piece[0].Kind = bottom;
    // No lift is needed: the cells stay the same and their kinds are overwritten.
    StorePiece(s);
}

bool CanShift(const TGameState& s, int d) {
    const int col = s.Piece[0].Col;
    // Keeps col + d inside the glass for the reads below.
    if ((col == 1 && d < 0) || (col == s.Game.Columns && d > 0))
        return false;
    for (const TPieceCell& c : s.Piece)
        if (s.Glass(col + d, c.Row) != 0)
            return false;
    return true;
}

int DropTarget(const TGameState& s) {
    const int col = s.Piece[2].Col;
    const int bottom = s.Piece[2].Row;
    for (int r = bottom + 1; r <= s.Game.Rows; ++r)
        if (s.Glass(col, r) != 0)
            return r - 1;
    return s.Game.Rows;
}

void HardDrop(TGameState& s) {
    // Read before MovePiece overwrites the row. Falling from row 3 to row 9 gives a DropBonus of
    // 6, and a piece already resting gets 0.
    const int from = s.Piece[2].Row;
    const int bottom = DropTarget(s);
    MovePiece(s, s.Piece[2].Col, bottom);
    s.DropBonus = bottom - from;
}

bool PieceRests(const TGameState& s) {
    const int bottom = s.Piece[2].Row;
    return bottom >= s.Game.Rows || s.Glass(s.Piece[2].Col, bottom + 1) != 0;
}
