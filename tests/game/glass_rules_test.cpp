// The rules on the glass without a window: runs, marking, matches, the fall, the points and the
// tallies of a wave, the bonus, the level test and the moves of the piece.
// Glass situations are text pictures of the bottom rows (tests/support/glass_picture.h).
#include "game/rules.h"
#include "tests/support/glass_picture.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The cell is in the removal list.
bool Listed(const TGameState& s, int col, int row) {
    // The list counts from 1, and RemovalCount is its last valid entry; what lies beyond it is not
    // looked at.
    for (int i = 1; i <= s.RemovalCount; ++i)
        if (s.RemovalList[i].Col == col && s.RemovalList[i].Row == row)
            return true;
    return false;
}

// The stones in the removal list, everything else empty.
TPicture Marked(const TGameState& s, int count) {
    // Draws the list as a picture of the bottom rows, so that a failure shows the stones
    // themselves. A cell listed twice looks the same as one listed once, which is why the tests
    // compare counts as well.
    return StonesWhere(s, count, [&](int col, int row) { return Listed(s, col, row); });
}

// A glass before a rule and what the rule makes of it.
struct GlassCase {
    // Also the test's name in GoogleTest, which allows letters, digits and underscores there,
    // hence no spaces.
    const char* name;
    TPicture before;
    // Needs as many lines as the picture before, since the height of that one decides how many
    // rows are compared.
    TPicture after;
};

void PrintTo(const GlassCase& c, std::ostream* os) {
    *os << c.name;
}

// Counts the characters that are not a dot, so a picture of the expected stones also gives their
// expected number.
int Stones(const TPicture& p) {
    int n = 0;
    for (const std::string& line : p)
        for (char c : line)
            n += c != '.';
    return n;
}

// ---- runs ----

struct RunCase {
    const char* name;
    // The start cell, the kind looked for, and the step from one cell to the next. A drow of -1
    // goes up, because rows are numbered from the top.
    int col, row, kind, dcol, drow;
    int expected;
};

// Lets GoogleTest show the case by its name where it would otherwise print bytes.
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class CountRunTest : public ::testing::TestWithParam<RunCase> {};

// The three lines are rows 17 to 19. From column 1 of row 19 going right, columns 2 and 3 hold a 1
// and column 4 a 2, so the run is 2: the start is left out and the first other kind stops the
// count.
TEST_P(CountRunTest, CountsAlikeCellsBeyondTheStart) {
    const TGameState s = GlassOf({"1......", //
                                  "12.....", //
                                  "1112..."});
    const RunCase& c = GetParam();
    EXPECT_EQ(CountRun(s, c.col, c.row, c.kind, c.dcol, c.drow), c.expected);
}

// The second case starts on a 2 and looks for 1s to its left, finding three, so the start cell's
// own kind plays no part. The diagonal starts on a 1 and looks for 2s: it finds one at column 2,
// row 18, and stops at the 1 in column 3, row 19.
INSTANTIATE_TEST_SUITE_P(Runs, CountRunTest,
                         ::testing::Values(RunCase{"start cell is not counted", 1, 19, 1, 1, 0, 2},
                                           RunCase{"start cell is not tested", 4, 19, 1, -1, 0, 3},
                                           RunCase{"run upwards", 1, 19, 1, 0, -1, 2},
                                           RunCase{"run downwards", 1, 17, 1, 0, 1, 2},
                                           RunCase{"diagonal", 1, 17, 2, 1, 1, 1},
                                           RunCase{"another kind ends the run", 2, 19, 1, 1, 0, 1},
                                           RunCase{"the side wall ends the run", 2, 19, 1, -1, 0,
                                                   1},
                                           RunCase{"the floor ends the run", 1, 18, 1, 0, 1, 1}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // These names have spaces, which GoogleTest does not accept, so each
                             // becomes an underscore. The cast matters because isalnum is
                             // undefined for negative values, which a plain char may have.
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

// ---- marking and matches ----

TEST(MarkCell, ListsACellOnce) {
    // The result tells whether the cell was added. The second try at 3,19 gives false and leaves
    // the count at 2, and the entries keep the order of marking, starting at index 1.
    TGameState s;
    SetGameDefaults(s);
    EXPECT_TRUE(MarkCell(s, 3, 19));
    EXPECT_TRUE(MarkCell(s, 4, 19));
    EXPECT_FALSE(MarkCell(s, 3, 19));
    // An assertion that ends the test, since the two entries read next mean nothing unless the
    // count is right.
    ASSERT_EQ(s.RemovalCount, 2);
    EXPECT_EQ(s.RemovalList[1].Col, 3);
    EXPECT_EQ(s.RemovalList[2].Col, 4);
}

// After: the stones marked.
class FindMatchesTest : public ::testing::TestWithParam<GlassCase> {};

// Checks the list in two ways. The picture shows that the right cells are marked, and the count
// that none is listed twice, as a double entry would raise the count without changing the picture.
// The returned number must also agree with RemovalCount.
TEST_P(FindMatchesTest, MarksEveryStoneOfEveryLineOnce) {
    const GlassCase& c = GetParam();
    TGameState s = GlassOf(c.before);
    const std::int32_t count = FindMatches(s);
    EXPECT_EQ(Marked(s, int(c.before.size())), c.after);
    EXPECT_EQ(count, Stones(c.after));
    EXPECT_EQ(s.RemovalCount, count);
}

// Covers the four directions, then gaps and other kinds that break a line, then lines longer than
// three. In the crossing case the stone at the corner belongs to both a row and a column, so two
// lines of three make 5 marked stones, not 6.
INSTANTIATE_TEST_SUITE_P(Lines, FindMatchesTest,
                         ::testing::Values(GlassCase{"Row",
                                                     {"2......", //
                                                      "1112..."},
                                                     {".......", //
                                                      "111...."}},
                                           GlassCase{"Column",
                                                     {"3......", //
                                                      "3......", //
                                                      "3......", //
                                                      "21....."},
                                                     {"3......", //
                                                      "3......", //
                                                      "3......", //
                                                      "......."}},
                                           GlassCase{"DiagonalFallingToTheRight",
                                                     {"4......", //
                                                      "14.....", //
                                                      "214...."},
                                                     {"4......", //
                                                      ".4.....", //
                                                      "..4...."}},
                                           GlassCase{"DiagonalRisingToTheRight",
                                                     {"....5..", //
                                                      "...56..", //
                                                      "..5612."},
                                                     {"....5..", //
                                                      "...5...", //
                                                      "..5...."}},
                                           GlassCase{"GapBreaksARow", {"11.11.."}, {"......."}},
                                           GlassCase{"AnotherKindBreaksAColumn",
                                                     {"1......", //
                                                      "2......", //
                                                      "1......", //
                                                      "1......"},
                                                     {".......", //
                                                      ".......", //
                                                      ".......", //
                                                      "......."}},
                                           GlassCase{"GapBreaksADiagonal",
                                                     {"3......", //
                                                      "2......", //
                                                      "1.3....", //
                                                      "21.3..."},
                                                     {".......", //
                                                      ".......", //
                                                      ".......", //
                                                      "......."}},
                                           GlassCase{
                                               "FourInARowVanishWhole", {"..6666."}, {"..6666."}},
                                           GlassCase{"FiveInAColumnVanishWhole",
                                                     {"7......", //
                                                      "7......", //
                                                      "7......", //
                                                      "7......", //
                                                      "7......"},
                                                     {"7......", //
                                                      "7......", //
                                                      "7......", //
                                                      "7......", //
                                                      "7......"}},
                                           GlassCase{"CrossingLinesShareTheirStone",
                                                     {"..8....", //
                                                      "..8....", //
                                                      "888...."},
                                                     {"..8....", //
                                                      "..8....", //
                                                      "888...."}},
                                           GlassCase{"LinesAtBothWallsVanishTogether",
                                                     {"3.....4", //
                                                      "3.....4", //
                                                      "3.....4"},
                                                     {"3.....4", //
                                                      "3.....4", //
                                                      "3.....4"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The hardest case for listing once: a stone in the middle belongs to lines in all four
// directions, yet 7 columns of 19 rows must give exactly 133 entries.
TEST(FindMatches, AGlassFullOfOneKindListsEachCellOnce) {
    TGameState s;
    SetGameDefaults(s);
    for (int col = 1; col <= s.Game.Columns; ++col)
        for (int row = 1; row <= s.Game.Rows; ++row)
            s.Glass(col, row) = 5;
    EXPECT_EQ(FindMatches(s), s.Game.Columns * s.Game.Rows);
    EXPECT_EQ(s.RemovalCount, 133);
}

// ---- the fall ----

class LetStonesFallTest : public ::testing::TestWithParam<GlassCase> {};

// One call has to settle the whole glass, however many gaps a column has, and stones of a column
// never change their order.
TEST_P(LetStonesFallTest, StonesRestOnTheFloorInTheirOrder) {
    const GlassCase& c = GetParam();
    TGameState s = GlassOf(c.before);
    LetStonesFall(s);
    EXPECT_EQ(BottomRows(s, int(c.before.size())), c.after);
}

// In the second case column 1 has two separate gaps: its 1 falls two rows and its 2 one row, while
// the 3 stays on the floor. Column 3 has nothing on the floor, so both its stones come down, the 4
// to rest on the 5.
INSTANTIATE_TEST_SUITE_P(Columns, LetStonesFallTest,
                         ::testing::Values(GlassCase{"OneGapCloses",
                                                     {"1......", //
                                                      "2......", //
                                                      ".......", //
                                                      "3......"},
                                                     {".......", //
                                                      "1......", //
                                                      "2......", //
                                                      "3......"}},
                                           GlassCase{"SeveralGapsCloseInEveryColumn",
                                                     {"1.4...6", //
                                                      ".......", //
                                                      "2.5....", //
                                                      "......7", //
                                                      "3.....8"},
                                                     {".......", //
                                                      ".......", //
                                                      "1.....6", //
                                                      "2.4...7", //
                                                      "3.5...8"}},
                                           GlassCase{"ASettledGlassStays",
                                                     {"12.....", //
                                                      "123...."},
                                                     {"12.....", //
                                                      "123...."}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The longest possible fall, 18 rows from row 1 to row 19. The floor is below row 19; a fall that
// took row 20 for a free cell would carry the stone one row too far.
TEST(LetStonesFall, AStoneOnTheTopRowFallsToTheFloorAndRow20StaysEmpty) {
    TGameState s;
    SetGameDefaults(s);
    s.Glass(2, 1) = 6;
    LetStonesFall(s);
    EXPECT_EQ(s.Glass(2, 1), 0);
    EXPECT_EQ(s.Glass(2, 19), 6);
    for (int col = 1; col <= s.Game.Columns; ++col)
        EXPECT_EQ(s.Glass(col, 20), 0) << "column " << col;
}

// ---- level ----

// Each level keeps at its threshold and rises one point above it; the top level never rises.
TEST(LevelRises, RisesOnlyAboveTheThresholdOfTheLevel) {
    TGameState s;
    SetGameDefaults(s);
    // Stops short of kMaxLevel, as the top level has no threshold to pass. Level and score are set
    // afresh each time, so no level depends on the one before.
    for (int level = 0; level < kMaxLevel; ++level) {
        s.Game.Level = level;
        s.Game.Score = kLevelThresholds[size_t(level)];
        EXPECT_FALSE(LevelRises(s)) << "level " << level << " at its threshold";
        s.Game.Score += 1;
        EXPECT_TRUE(LevelRises(s)) << "level " << level << " one point above";
        // Thresholds must grow strictly. If two were equal, a single score would be above both,
        // and the level between them would be over as soon as it was reached.
        if (level > 0) {
            EXPECT_GT(kLevelThresholds[size_t(level)], kLevelThresholds[size_t(level - 1)])
                << "level " << level;
        }
    }
    // A score this high must not matter at the top level.
    s.Game.Level = kMaxLevel;
    s.Game.Score = 1000000;
    EXPECT_FALSE(LevelRises(s)) << "the top level";
}

// ---- the points and tallies of a wave, the bonus ----

TEST(WavePoints, OneForTheWaveTwoAStoneAndOneForEveryThird) {
    const struct {
        std::int32_t stones, points;
    } cases[] = {{0, 1}, {1, 3}, {2, 5}, {3, 8}, {4, 10}, {5, 12}, {6, 15}, {9, 22}, {17, 40}};
    for (const auto& c : cases)
        EXPECT_EQ(WavePoints(c.stones), c.points) << c.stones << " stones";
}

// One wave on a given glass. The tallies are indexed by kind, so entry 0 belongs to no stone and
// stays zero.
struct WaveCase {
    const char* name;
    TPicture glass;
    std::uint8_t bonusActive;
    std::array<std::int32_t, 9> tallies; // after the wave, from all zero
};

void PrintTo(const WaveCase& c, std::ostream* os) {
    *os << c.name;
}

class WaveTest : public ::testing::TestWithParam<WaveCase> {};

// Follows the order of a wave: list the lines, tally the listed stones, then empty their cells.
// Nothing falls here, so the stones left over must still be in their old places.
TEST_P(WaveTest, TalliesTheListedKindsAndEmptiesTheirCells) {
    const WaveCase& c = GetParam();
    TGameState s = GlassOf(c.glass);
    s.Game.BonusActive = c.bonusActive;
    FindMatches(s);
    // Drawn before the cells are emptied, while the stones and the list are both untouched: this
    // is the glass the wave should leave.
    const TPicture unmarked =
        StonesWhere(s, int(c.glass.size()), [&](int col, int row) { return !Listed(s, col, row); });
    TallyRemovals(s);
    EXPECT_EQ(s.Game.Tallies, c.tallies);
    EmptyListedCells(s);
    EXPECT_EQ(BottomRows(s, int(c.glass.size())), unmarked);
}

// Where two lines of 4s share a corner the tally is 5, because it goes by listed cells and not by
// lines. In the crossing case the three 5s do not lie together, so they count nothing. The bonus
// wave lists four 7s and empties them, but its tallies stay zero.
INSTANTIATE_TEST_SUITE_P(
    Waves, WaveTest,
    ::testing::Values(WaveCase{"ALineOfThree", {"1113..."}, 0, {0, 3, 0, 0, 0, 0, 0, 0, 0}},
                      WaveCase{"TwoKindsCrossing",
                               {"2......", //
                                "2......", //
                                "2558885"},
                               0,
                               {0, 0, 3, 0, 0, 0, 0, 0, 3}},
                      WaveCase{"AStoneInTwoLinesCountsOnce",
                               {"4......", //
                                "4......", //
                                "4446..."},
                               0,
                               {0, 0, 0, 0, 5, 0, 0, 0, 0}},
                      WaveCase{"TheBonusWaveCountsNothing", {"7777..."}, 1, {}},
                      WaveCase{"NothingListed", {"1212..."}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A glass, the kind to mark, and the picture of the stones that should end up in the list.
struct KindCase {
    const char* name;
    TPicture glass;
    int kind;
    TPicture marked;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class MarkKindTest : public ::testing::TestWithParam<KindCase> {};

// Unlike FindMatches, MarkKind takes stones wherever they lie, in a line or alone. It only fills
// the list; the glass must come out as it went in.
TEST_P(MarkKindTest, MarksEveryStoneOfTheKindOnce) {
    const KindCase& c = GetParam();
    TGameState s = GlassOf(c.glass);
    const int rows = int(c.glass.size());
    EXPECT_EQ(MarkKind(s, c.kind), Stones(c.marked));
    EXPECT_EQ(Marked(s, rows), c.marked);
    // The second call adds nothing, yet returns the same number again. For the scattered 5s that
    // is 7 both times, not 7 and then 0.
    EXPECT_EQ(MarkKind(s, c.kind), Stones(c.marked)) << "marked again: each listed once";
    EXPECT_EQ(BottomRows(s, rows), c.glass) << "the glass is left alone";
}

// The 5s of the first case are two in the top line, one in the middle and four in the bottom one,
// of which just three form a line. The absent kind gives 0 and an empty list, the case behind an
// empty bonus wave.
INSTANTIATE_TEST_SUITE_P(Kinds, MarkKindTest,
                         ::testing::Values(KindCase{"ScatteredAndInLines",
                                                    {"5.....5", //
                                                     "2.5.3..", //
                                                     "5113555"},
                                                    5,
                                                    {"5.....5", //
                                                     "..5....", //
                                                     "5...555"}},
                                           KindCase{"AnAbsentKindMarksNothing",
                                                    {"1.....2", //
                                                     "2113345"},
                                                    8,
                                                    {".......", //
                                                     "......."}}),
                         [](const auto& info) { return std::string(info.param.name); });

// One kind below 10 is enough to hold the bonus back, however far the others are ahead. Entry 0
// stays at zero and is not asked about.
TEST(Bonus, IsDueWhenEveryKindReachedTheThresholdAndCostsItFromEach) {
    TGameState s;
    SetGameDefaults(s);
    s.Game.Tallies = {0, 10, 12, 10, 10, 10, 10, 10, 9};
    EXPECT_FALSE(BonusDue(s)) << "the eighth kind is one short";
    s.Game.Tallies[8] = 10;
    EXPECT_TRUE(BonusDue(s));
    PayForBonus(s);
    // Paying takes 10 from each kind and does not reset it: the second kind's 12 leaves 2, which
    // count towards the next bonus.
    EXPECT_EQ(s.Game.Tallies, (std::array<std::int32_t, 9>{0, 0, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(BonusDue(s));
    // From 20 each, one payment leaves 10 each, so the bonus is due again at once with no further
    // stone removed.
    s.Game.Tallies = {0, 20, 20, 20, 20, 20, 20, 20, 20};
    PayForBonus(s);
    EXPECT_TRUE(BonusDue(s)) << "twice the threshold: a second bonus";
    ClearTallies(s);
    EXPECT_EQ(s.Game.Tallies, (std::array<std::int32_t, 9>{}));
}

// ---- the piece ----

TEST(NewPiece, EntersTheMiddleColumnDownToRow3UnlessAStoneIsThere) {
    // A new piece needs rows 1 to 3 of column 4. A stone in row 4 below, or in a column beside,
    // does not stop it. Column 0 means that no stone is laid, as real columns start at 1.
    const struct {
        int col, row;
        bool room;
    } stones[] = {{0, 0, true}, {4, 3, false}, {4, 4, true}, {3, 3, true}, {5, 1, true}};
    for (const auto& c : stones) {
        TGameState s;
        SetGameDefaults(s);
        if (c.col != 0)
            s.Glass(c.col, c.row) = 5;
        EXPECT_EQ(RoomForPiece(s), c.room) << "a stone at " << c.col << "," << c.row;
    }
    TGameState s;
    SetGameDefaults(s);
    // The piece starts at the bottom of column 1, so that every position checked below must have
    // been set by PlaceNewPiece.
    s.Piece = {TPieceCell{1, 17, 7}, TPieceCell{1, 18, 8}, TPieceCell{1, 19, 6}};
    PlaceNewPiece(s);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.Piece[size_t(i)].Col, 4) << "cell " << i;
        EXPECT_EQ(s.Piece[size_t(i)].Row, i + 1) << "cell " << i;
        // The remembered place equals the new one, so nothing of the piece before is left in it.
        // The glass still has no trace of the piece either: placing it sets positions and writes
        // no stone.
        EXPECT_EQ(s.PrevPiece[size_t(i)].Col, 4) << "cell " << i;
        EXPECT_EQ(s.PrevPiece[size_t(i)].Row, i + 1) << "cell " << i;
        EXPECT_EQ(s.Glass(4, i + 1), 0) << "the glass is untouched";
    }
    EXPECT_EQ(s.Piece[0].Kind, 7) << "the kinds are the caller's";
}

// A glass picture whose letters a, b, c are the piece's top, middle and bottom, of kinds 7, 8
// and 6, written into the glass and remembered as its last place.
TGameState WithPiece(const TPicture& rows) {
    // Starts from an empty glass with the picture laid over it. The three kinds differ from one
    // another and are not in rising order, so a cell that ends up with the wrong kind shows in the
    // picture.
    TGameState s = GlassOf({});
    SetGlassAndPiece(s, rows, {7, 8, 6});
    return s;
}

struct PieceCase {
    const char* name;
    TPicture before;
    // A plain function pointer, so LowerPiece can be named directly with its own result, while
    // moves without one are wrapped below to return true.
    bool (*move)(TGameState& s); // false when the piece stayed where it was
    bool moved;
    TPicture after;
};

void PrintTo(const PieceCase& c, std::ostream* os) {
    *os << c.name;
}

class PieceMoveTest : public ::testing::TestWithParam<PieceCase> {};

// Every move must keep three things together: the piece's cells, the place it came from, and the
// stones in the glass. The picture also shows that the cells it left were emptied.
TEST_P(PieceMoveTest, MovesThePieceInTheGlassRememberingWhereItWas) {
    const PieceCase& c = GetParam();
    TGameState s = WithPiece(c.before);
    // Copied before the move, since the move changes Piece. A piece that could not move must still
    // have PrevPiece equal to this, which holds because the setup remembers the starting place.
    const auto was = s.Piece;
    EXPECT_EQ(c.move(s), c.moved);
    EXPECT_EQ(BottomRows(s, int(c.before.size())), c.after);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.PrevPiece[i].Col, was[size_t(i)].Col) << "cell " << i;
        EXPECT_EQ(s.PrevPiece[i].Row, was[size_t(i)].Row) << "cell " << i;
        // The glass holds the piece's own kinds at its cells, so piece and glass can't drift
        // apart, not even when only the kinds change places.
        EXPECT_EQ(s.Glass(s.Piece[i].Col, s.Piece[i].Row), s.Piece[i].Kind) << "cell " << i;
    }
}

bool ShiftLeft(TGameState& s) {
    // The column is the same for all three cells, but the row given is that of the bottom cell,
    // Piece[2], so passing it unchanged moves the piece sideways only.
    MovePiece(s, s.Piece[0].Col - 1, s.Piece[2].Row);
    return true;
}
// Goes through HardDrop alone; the bonus it records has its own test below.
bool Drop(TGameState& s) {
    HardDrop(s);
    return true;
}
// Turns the kinds within the piece: the bottom one goes to the top and the other two move down, so
// 7, 8, 6 becomes 6, 7, 8. The cells stay where they are.
bool Rotate(TGameState& s) {
    CycleKinds(s);
    return true;
}

// The letters of the first picture return as the digits 7, 8 and 6 in the second. In the drop the
// bottom cell goes from row 16 to row 18, on top of the 2 in row 19. LowerPiece is tried with a
// free row, a stone and the floor beneath, and only the free row gives true.
INSTANTIATE_TEST_SUITE_P(Moves, PieceMoveTest,
                         ::testing::Values(PieceCase{"ShiftedOneColumn",
                                                     {"...a...", //
                                                      "...b...", //
                                                      "...c...", //
                                                      "...1..."},
                                                     ShiftLeft,
                                                     true,
                                                     {"..7....", //
                                                      "..8....", //
                                                      "..6....", //
                                                      "...1..."}},
                                           PieceCase{"DroppedOntoAStone",
                                                     {"a......", //
                                                      "b......", //
                                                      "c......", //
                                                      ".......", //
                                                      ".......", //
                                                      "2......"},
                                                     Drop,
                                                     true,
                                                     {".......", //
                                                      ".......", //
                                                      "7......", //
                                                      "8......", //
                                                      "6......", //
                                                      "2......"}},
                                           PieceCase{"LoweredOneRow",
                                                     {"..a....", //
                                                      "..b....", //
                                                      "..c....", //
                                                      "......."},
                                                     LowerPiece,
                                                     true,
                                                     {".......", //
                                                      "..7....", //
                                                      "..8....", //
                                                      "..6...."}},
                                           PieceCase{"RestingOnAStoneStays",
                                                     {"..a....", //
                                                      "..b....", //
                                                      "..c....", //
                                                      "..3...."},
                                                     LowerPiece,
                                                     false,
                                                     {"..7....", //
                                                      "..8....", //
                                                      "..6....", //
                                                      "..3...."}},
                                           PieceCase{"RestingOnTheFloorStays",
                                                     {"......a", //
                                                      "......b", //
                                                      "......c"},
                                                     LowerPiece,
                                                     false,
                                                     {"......7", //
                                                      "......8", //
                                                      "......6"}},
                                           PieceCase{"RotatedInPlace",
                                                     {"....a..", //
                                                      "....b..", //
                                                      "....c.."},
                                                     Rotate,
                                                     true,
                                                     {"....6..", //
                                                      "....7..", //
                                                      "....8.."}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hard drop's bonus is the rows the piece fell, whatever lies below it.
TEST(HardDrop, TheDropBonusIsTheRowsFallen) {
    // In the first case the piece's bottom is in row 16 and a stone lies in row 19, so it falls 2
    // rows to row 18. A piece already on the floor earns 0, and one free row above a stone gives
    // 1.
    const struct {
        TPicture glass;
        int bonus;
    } cases[] = {
        {{"a......", "b......", "c......", ".......", ".......", "2......"}, 2},
        {{"...a...", "...b...", "...c..."}, 0},
        {{"......a", "......b", "......c", ".......", "......1"}, 1},
    };
    for (const auto& c : cases) {
        TGameState s = WithPiece(c.glass);
        s.DropBonus = 99; // a bonus left over is replaced, not added to
        HardDrop(s);
        // The top line of the picture goes into the message; the piece is in another column in
        // each case, so it tells them apart.
        EXPECT_EQ(s.DropBonus, c.bonus) << c.glass[0];
    }
}

} // namespace
