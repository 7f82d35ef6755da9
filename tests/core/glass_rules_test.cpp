// The rules on the glass without a window: runs, marking, matches, the fall, the place of a score
// and the level test. Glass situations are text pictures of the bottom rows: a line per row, a
// digit per kind, '.' for empty; the last line is row 19.
#include "game/rules.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using TPicture = std::vector<std::string>;

// Builds a state with the defaults and puts the picture on the floor. With 19 rows, a picture of
// three lines starts at row 19 - 3 + 1 = 17. Each line needs a character for each of the 7
// columns, since the loop indexes them without a check.
TGameState GlassOf(const TPicture& rows) {
    TGameState s;
    SetGameDefaults(s);
    const int first = s.Game.Rows - int(rows.size()) + 1;
    for (size_t i = 0; i < rows.size(); ++i)
        for (int col = 1; col <= s.Game.Columns; ++col) {
            // Columns count from 1 and characters from 0. The digit's distance from '0' is the
            // kind, so '3' becomes 3.
            const char c = rows[i][size_t(col - 1)];
            s.Glass(col, first + int(i)) = c == '.' ? 0 : std::uint8_t(c - '0');
        }
    return s;
}

// The bottom count rows; keep(col, row) chooses which stones show.
template <class F> TPicture BottomRows(const TGameState& s, int count, F keep) {
    TPicture out;
    // The same row arithmetic as in GlassOf, so a glass read back with the same height gives the
    // picture it was built from.
    for (int row = s.Game.Rows - count + 1; row <= s.Game.Rows; ++row) {
        std::string line;
        for (int col = 1; col <= s.Game.Columns; ++col) {
            const int k = s.Glass(col, row);
            // Emptiness is tested first: an empty cell stays '.' whatever keep says. Kinds have to
            // be single digits for the picture to stay one character per cell.
            line += k != 0 && keep(col, row) ? char('0' + k) : '.';
        }
        out.push_back(line);
    }
    return out;
}

// The plain form, which shows each stone of these rows.
TPicture BottomRows(const TGameState& s, int count) {
    return BottomRows(s, count, [](int, int) { return true; });
}

// The stones in the removal list, everything else empty.
TPicture Marked(const TGameState& s, int count) {
    // Reads the kinds from the glass itself, so it works only while the listed stones are still
    // there. A cell listed twice looks the same as one listed once, so the picture alone does not
    // prove that the list has no duplicates; the tests compare the count as well.
    return BottomRows(s, count, [&](int col, int row) {
        // The removal list counts from 1, with its last entry at RemovalCount.
        for (int i = 1; i <= s.RemovalCount; ++i)
            if (s.RemovalList[i].Col == col && s.RemovalList[i].Row == row)
                return true;
        return false;
    });
}

// Counts the characters that are not '.'. On an expected picture this is the number of entries
// that the removal list must have.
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
    // The start cell, the kind looked for and the step from cell to cell. Rows grow downwards, so
    // a drow of -1 goes up.
    int col, row, kind, dcol, drow;
    int expected;
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class CountRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(CountRunTest, CountsAlikeCellsBeyondTheStart) {
    // The picture covers rows 17 to 19. From (1, 19) to the right, kind 1 is found in columns 2
    // and 3 and ends at the 2 in column 4, so the run is 2. From (4, 19) to the left it is 3,
    // although the start cell itself holds a 2: the kind comes from the caller, not from the start
    // cell.
    const TGameState s = GlassOf({"1......", //
                                  "12.....", //
                                  "1112..."});
    const RunCase& c = GetParam();
    EXPECT_EQ(CountRun(s, c.col, c.row, c.kind, c.dcol, c.drow), c.expected);
}

// The last two cases end at an edge rather than at a stone: one step left from column 2 reaches
// column 1 and then the wall, and one step down from row 18 reaches row 19 and then the floor.
// Each run is 1, and cells beyond the edge must not count.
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
                             // Turns the readable case names into valid test names, such as
                             // start_cell_is_not_counted.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

// ---- marking and matches ----

TEST(MarkCell, ListsACellOnce) {
    // MarkCell answers true when it adds a cell and false when the cell is already listed, in
    // which case neither the count nor the order changes. Entries stand in the order of marking,
    // the first at index 1.
    TGameState s;
    SetGameDefaults(s);
    EXPECT_TRUE(MarkCell(s, 3, 19));
    EXPECT_TRUE(MarkCell(s, 4, 19));
    EXPECT_FALSE(MarkCell(s, 3, 19));
    // An assertion that stops the test, because the entries read below mean nothing if the count
    // is wrong.
    ASSERT_EQ(s.RemovalCount, 2);
    EXPECT_EQ(s.RemovalList[1].Col, 3);
    EXPECT_EQ(s.RemovalList[2].Col, 4);
}

struct MatchCase {
    const char* name;
    TPicture glass;
    // The stones expected in the removal list, drawn with the same number of lines as the glass so
    // that both cover the same rows.
    TPicture marked;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

class FindMatchesTest : public ::testing::TestWithParam<MatchCase> {};

// Three checks work together. The picture shows which stones are listed, the count against the
// picture catches duplicates and cells listed outside it, and the last one ties the returned value
// to the list. Since the picture is read from the glass afterwards, FindMatches has to list the
// stones without removing them.
TEST_P(FindMatchesTest, MarksEveryStoneOfEveryLineOnce) {
    const MatchCase& c = GetParam();
    TGameState s = GlassOf(c.glass);
    const std::int32_t count = FindMatches(s);
    EXPECT_EQ(Marked(s, int(c.glass.size())), c.marked);
    EXPECT_EQ(count, Stones(c.marked));
    EXPECT_EQ(s.RemovalCount, count);
}

// Three alike stones in a row, a column or either diagonal make a line. Longer lines hold
// overlapping threes: "..6666." contains columns 3 to 5 and 4 to 6, but only four stones may be
// listed. In CrossingLinesShareTheirStone the column and the row have three stones each and meet
// at (3, 19), so the list has 3 + 3 - 1 = 5 entries. The gap and other-kind cases have enough
// alike stones in one direction, but not next to each other.
INSTANTIATE_TEST_SUITE_P(Lines, FindMatchesTest,
                         ::testing::Values(MatchCase{"Row",
                                                     {"2......", //
                                                      "1112..."},
                                                     {".......", //
                                                      "111...."}},
                                           MatchCase{"Column",
                                                     {"3......", //
                                                      "3......", //
                                                      "3......", //
                                                      "21....."},
                                                     {"3......", //
                                                      "3......", //
                                                      "3......", //
                                                      "......."}},
                                           MatchCase{"DiagonalFallingToTheRight",
                                                     {"4......", //
                                                      "14.....", //
                                                      "214...."},
                                                     {"4......", //
                                                      ".4.....", //
                                                      "..4...."}},
                                           MatchCase{"DiagonalRisingToTheRight",
                                                     {"....5..", //
                                                      "...56..", //
                                                      "..5612."},
                                                     {"....5..", //
                                                      "...5...", //
                                                      "..5...."}},
                                           MatchCase{"GapBreaksARow", {"11.11.."}, {"......."}},
                                           MatchCase{"AnotherKindBreaksAColumn",
                                                     {"1......", //
                                                      "2......", //
                                                      "1......", //
                                                      "1......"},
                                                     {".......", //
                                                      ".......", //
                                                      ".......", //
                                                      "......."}},
                                           MatchCase{"GapBreaksADiagonal",
                                                     {"3......", //
                                                      "2......", //
                                                      "1.3....", //
                                                      "21.3..."},
                                                     {".......", //
                                                      ".......", //
                                                      ".......", //
                                                      "......."}},
                                           MatchCase{
                                               "FourInARowVanishWhole", {"..6666."}, {"..6666."}},
                                           MatchCase{"FiveInAColumnVanishWhole",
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
                                           MatchCase{"CrossingLinesShareTheirStone",
                                                     {"..8....", //
                                                      "..8....", //
                                                      "888...."},
                                                     {"..8....", //
                                                      "..8....", //
                                                      "888...."}},
                                           MatchCase{"LinesAtBothWallsVanishTogether",
                                                     {"3.....4", //
                                                      "3.....4", //
                                                      "3.....4"},
                                                     {"3.....4", //
                                                      "3.....4", //
                                                      "3.....4"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The largest possible list. Cells here belong to lines in several directions at once, so without
// the check for listed cells the count would run far past the number of cells. The list therefore
// has to hold at least Columns * Rows entries, counted from 1.
TEST(FindMatches, AGlassFullOfOneKindListsEachCellOnce) {
    TGameState s;
    SetGameDefaults(s);
    for (int col = 1; col <= s.Game.Columns; ++col)
        for (int row = 1; row <= s.Game.Rows; ++row)
            s.Glass(col, row) = 5;
    EXPECT_EQ(FindMatches(s), s.Game.Columns * s.Game.Rows);
    // 7 columns * 19 rows. The plain number also fixes the default size of the glass, so changing
    // that size makes this line fail.
    EXPECT_EQ(s.RemovalCount, 133);
}

// ---- the fall ----

struct FallCase {
    const char* name;
    // Both pictures must have the same number of lines, because the result is read at the height
    // of the first.
    TPicture before;
    TPicture after;
};

void PrintTo(const FallCase& c, std::ostream* os) {
    *os << c.name;
}

class LetStonesFallTest : public ::testing::TestWithParam<FallCase> {};

// Each column is settled on its own: the stones keep their order from top to bottom and the gaps
// between them move to the top. No stone may change its column or its kind.
TEST_P(LetStonesFallTest, StonesRestOnTheFloorInTheirOrder) {
    const FallCase& c = GetParam();
    TGameState s = GlassOf(c.before);
    LetStonesFall(s);
    EXPECT_EQ(BottomRows(s, int(c.before.size())), c.after);
}

// In SeveralGapsCloseInEveryColumn, column 1 holds 1, gap, 2, gap, 3 and becomes two gaps followed
// by 1, 2, 3. Column 3 has 4 and 5 with nothing below, so they fall to the last two rows. Column 7
// starts with two gaps below the 6, which must close in one call. The settled glass shows that a
// further call would change nothing.
INSTANTIATE_TEST_SUITE_P(Columns, LetStonesFallTest,
                         ::testing::Values(FallCase{"OneGapCloses",
                                                    {"1......", //
                                                     "2......", //
                                                     ".......", //
                                                     "3......"},
                                                    {".......", //
                                                     "1......", //
                                                     "2......", //
                                                     "3......"}},
                                           FallCase{"SeveralGapsCloseInEveryColumn",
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
                                           FallCase{"ASettledGlassStays",
                                                    {"12.....", //
                                                     "123...."},
                                                    {"12.....", //
                                                     "123...."}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LetStonesFall, AStoneOnTheTopRowFallsToTheFloorAndRow20StaysEmpty) {
    TGameState s;
    SetGameDefaults(s);
    // Row 1 is the top, so this stone has to pass all 18 rows below it in a single call.
    s.Glass(2, 1) = 6;
    LetStonesFall(s);
    EXPECT_EQ(s.Glass(2, 1), 0);
    EXPECT_EQ(s.Glass(2, 19), 6);
    // Row 20 can be read but lies below the floor at row 19. A fall that went one row too far
    // would leave a stone there.
    for (int col = 1; col <= s.Game.Columns; ++col)
        EXPECT_EQ(s.Glass(col, 20), 0) << "column " << col;
}

// ---- place and level ----

struct PlaceCase {
    // The score to place, the place held before the call and the place expected. The earlier place
    // matters only when no entry is lower than the score.
    std::int32_t score;
    std::uint8_t placeBefore;
    std::uint8_t expected;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << "score " << c.score << ", place before " << int(c.placeBefore);
}

class PlaceForScoreTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceForScoreTest, TakesTheBestPlaceWithAStrictlyLowerScore) {
    // Index 0 is not a place: the ten places are 1 to 10, from the best score down. If the search
    // included index 0, its value 0 would be lower than any positive score and place 0 would win.
    const std::array<std::int32_t, 11> table{0, 1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
    const PlaceCase& c = GetParam();
    // The casts make a failure print numbers, since an 8-bit value would be printed as a
    // character.
    EXPECT_EQ(int(PlaceForScore(table, c.score, c.placeBefore)), int(c.expected));
}

// For 600 the fifth score is equal and therefore not lower, while the sixth is 500, so the place
// is 6; one point more gives 5. The result 11 means outside the table, but only because 11 was
// passed in: the last case passes 7 and gets 7 back, which shows that the earlier place is
// returned and not a fixed value.
INSTANTIATE_TEST_SUITE_P(TopTen, PlaceForScoreTest,
                         ::testing::Values(PlaceCase{600, 11, 6},  // equal to 5th, above 6th
                                           PlaceCase{601, 11, 5},  //
                                           PlaceCase{1001, 11, 1}, //
                                           PlaceCase{1000, 11, 2}, // equal to the best
                                           PlaceCase{101, 11, 10}, //
                                           PlaceCase{100, 11, 11}, // equal to the last
                                           PlaceCase{50, 7, 7}));  // none lower: kept

struct LevelCase {
    // The level reached so far and the score tested against that level's own threshold.
    std::int32_t level, score;
    bool rises;
};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << "level " << c.level << ", score " << c.score;
}

class LevelRisesTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelRisesTest, RisesOnlyAboveTheThresholdOfTheLevel) {
    TGameState s;
    SetGameDefaults(s);
    // Set here, so the cases do not depend on the default thresholds. The index is the level, from
    // 0 to 10, and the score has to exceed the entry, not just equal it.
    s.LevelThresholds = {0, 300, 600, 900, 1200, 1500, 1700, 1900, 2100, 2300, 2600};
    s.Game.Level = GetParam().level;
    s.Game.Score = GetParam().score;
    EXPECT_EQ(LevelRises(s), GetParam().rises);
}

// At level 1 the threshold is 300, so 300 stays and 301 rises. A score of 700 is also above the
// threshold of level 2, yet the answer is still just true: the test says that the level rises, not
// by how much. Level 10 uses the last entry, 2600. Level 11 has no entry, so even 1000000 gives
// false, and the table must not be read beyond its end.
INSTANTIATE_TEST_SUITE_P(Thresholds, LevelRisesTest,
                         ::testing::Values(LevelCase{0, 0, false}, LevelCase{0, 6, true},
                                           LevelCase{1, 300, false}, LevelCase{1, 301, true},
                                           LevelCase{1, 700, true}, LevelCase{10, 2600, false},
                                           LevelCase{10, 2601, true},
                                           LevelCase{11, 1000000, false}));

} // namespace
