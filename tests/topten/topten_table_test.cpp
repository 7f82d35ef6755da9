// The top ten's rules: the place a score earns; entering a result, the place it takes, what moves
// down and what is lost.
#include "topten/topten_table.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Ten results 1000, 900, ..., 100 named "P1".."P10"; each entry's reserved field holds its place.
TTopTenTable Ladder() {
    // The entries in use are 1 to 10, and entry 0 stays as the default table has it.
    TTopTenTable t = DefaultTopTen();
    for (int n = 1; n <= 10; ++n) {
        t[n].SetName("P" + std::to_string(n));
        // Runs from 1000 at n = 1 to 100 at n = 10. The gaps of 100 let a case fall strictly
        // between two entries, as 550 does, or tie with one exactly.
        t[n].Score = 1100 - 100 * n;
        // The starting place travels with the entry, so after a push down "P6 500 6" in seventh
        // position shows that the whole record moved and not just name and score.
        t[n].Reserved = n;
    }
    return t;
}

// Entries 1..10 as "name score reserved".
std::vector<std::string> Lines(const TTopTenTable& t) {
    std::vector<std::string> out;
    // Starts at 1 because entry 0 is no place in the table.
    for (int n = 1; n <= 10; ++n)
        out.push_back(t[n].Name() + " " + std::to_string(t[n].Score) + " " +
                      std::to_string(t[n].Reserved));
    return out;
}

struct PlaceCase {
    std::int32_t score;
    // Comes back unchanged when no score in the table is strictly lower: 50 with 7 gives 7, and
    // 100 with 11 gives 11.
    std::uint8_t placeBefore;
    std::uint8_t expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlaceCase. The cast to int matters because a std::uint8_t would be streamed as a character.
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << "score " << c.score << ", place before " << int(c.placeBefore);
}

class PlaceForScoreTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceForScoreTest, TakesTheBestPlaceWithAStrictlyLowerScore) {
    // Slot 0 is filler that makes the index equal the place. Its 0 is lower than 50, so a search
    // that wrongly looked at it would fail the case that must keep 7.
    const std::array<std::int32_t, 11> table{0, 1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
    const PlaceCase& c = GetParam();
    EXPECT_EQ(int(PlaceForScore(table, c.score, c.placeBefore)), int(c.expected));
}

INSTANTIATE_TEST_SUITE_P(TopTen, PlaceForScoreTest,
                         ::testing::Values(PlaceCase{600, 11, 6},  // equal to 5th, above 6th
                                           PlaceCase{601, 11, 5},  //
                                           PlaceCase{1001, 11, 1}, //
                                           PlaceCase{1000, 11, 2}, // equal to the best
                                           PlaceCase{101, 11, 10}, //
                                           PlaceCase{100, 11, 11}, // equal to the last
                                           PlaceCase{50, 7, 7}),   // none lower: kept
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and each must be unique. A negative score would put a minus
                             // sign in the name, and two cases with the same score and place
                             // before would clash.
                             return "Score" + std::to_string(info.param.score) + "Before" +
                                    std::to_string(int(info.param.placeBefore));
                         });

// One result entered into a fresh ladder. The name also becomes the test's suffix, so it must be
// unique and free of spaces; a place of 11 means the result earned none.
struct EnterCase {
    const char* name;
    std::int32_t score;
    int place;
    // All ten lines are compared, so a case also shows which entry fell off the end.
    std::vector<std::string> after;
};

void PrintTo(const EnterCase& c, std::ostream* os) {
    *os << c.name;
}

class EnterTopTenResultTest : public ::testing::TestWithParam<EnterCase> {};

TEST_P(EnterTopTenResultTest, TakesTheBestPlaceBelowItAndPushesTheRestDown) {
    const EnterCase& c = GetParam();
    TTopTenTable t = Ladder();
    EXPECT_EQ(EnterTopTenResult(t, "New", c.score), c.place);
    EXPECT_EQ(Lines(t), c.after);
}

// In each case that earns a place, the new line ends in 0: its reserved field is not taken from
// the entry that stood there. With 550, the first lower score is 500 in sixth place, so P6 to P9
// move down one and P10 is lost.
INSTANTIATE_TEST_SUITE_P(
    Places, EnterTopTenResultTest,
    ::testing::Values(EnterCase{"AboveTheBest",
                                1001,
                                1,
                                {"New 1001 0", "P1 1000 1", "P2 900 2", "P3 800 3", "P4 700 4",
                                 "P5 600 5", "P6 500 6", "P7 400 7", "P8 300 8", "P9 200 9"}},
                      EnterCase{"EqualToTheBestGoesUnderIt",
                                1000,
                                2,
                                {"P1 1000 1", "New 1000 0", "P2 900 2", "P3 800 3", "P4 700 4",
                                 "P5 600 5", "P6 500 6", "P7 400 7", "P8 300 8", "P9 200 9"}},
                      EnterCase{"InTheMiddle",
                                550,
                                6,
                                {"P1 1000 1", "P2 900 2", "P3 800 3", "P4 700 4", "P5 600 5",
                                 "New 550 0", "P6 500 6", "P7 400 7", "P8 300 8", "P9 200 9"}},
                      EnterCase{"TheTenthIsReplaced",
                                101,
                                10,
                                {"P1 1000 1", "P2 900 2", "P3 800 3", "P4 700 4", "P5 600 5",
                                 "P6 500 6", "P7 400 7", "P8 300 8", "P9 200 9", "New 101 0"}},
                      EnterCase{"EqualToTheTenthIsNoPlace",
                                100,
                                11,
                                {"P1 1000 1", "P2 900 2", "P3 800 3", "P4 700 4", "P5 600 5",
                                 "P6 500 6", "P7 400 7", "P8 300 8", "P9 200 9", "P10 100 10"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A result tied to its game's replay holds the tie in its own record; stored again it keeps its
// row, renamed or not as asked, while another result of its score goes below it.
TEST(TopTenTies, ATiedResultIsEnteredOnceAndTakesTheNameTyped) {
    TTopTenTable t = Ladder();
    bool changed = false;
    // An assertion that stops the test, since what follows reads row 6. 550 is below P5's 600 and
    // above P6's 500.
    ASSERT_EQ(EnterTopTenResult(t, {"No Name", 550, 0xabcd1234u}, changed), 6);
    EXPECT_TRUE(changed);
    EXPECT_EQ(TieOf(t[6]), 0xabcd1234u);
    EXPECT_EQ(PlaceOfTie(t, 0xabcd1234u), 6);
    EXPECT_EQ(PlaceOfTie(t, 0), 11) << "no tie is nobody's";
    // Taken after the first entry, to show that the next two calls leave the names, scores and
    // reserved fields alone.
    const std::vector<std::string> entered = Lines(t);

    EXPECT_EQ(EnterTopTenResult(t, {"No Name", 550, 0xabcd1234u}, changed), 6);
    EXPECT_FALSE(changed);
    // The false in fourth position keeps the name already in the row; left out, as in the later
    // call with "Ann", the new name is taken.
    EXPECT_EQ(EnterTopTenResult(t, {"Ann", 550, 0xabcd1234u, false}, changed), 6);
    EXPECT_FALSE(changed) << "kept as it stands";
    EXPECT_EQ(Lines(t), entered);
    EXPECT_EQ(EnterTopTenResult(t, {"Ann", 550, 0xabcd1234u}, changed), 6);
    EXPECT_TRUE(changed);
    EXPECT_EQ(t[6].Name(), "Ann");
    // P6 still in seventh place shows that the rename reused the row and did not insert a second
    // one.
    EXPECT_EQ(t[7].Name(), "P6");

    // Same score but another tie, so this is a new result: it passes the equal 550 in row 6 and
    // lands above P6's 500.
    EXPECT_EQ(EnterTopTenResult(t, {"Bob", 550, 0x1111u}, changed), 7);
    EXPECT_EQ(PlaceOfTie(t, 0x1111u), 7);
    EXPECT_EQ(PlaceOfTie(t, 0xabcd1234u), 6);
}

TEST(EnterTopTenResult, ANameLongerThanAnEntryHoldsKeepsItsFirst24Characters) {
    TTopTenTable t = DefaultTopTen();
    EXPECT_EQ(EnterTopTenResult(t, std::string(30, 'x') + "!", 5), 1);
    EXPECT_EQ(t[1].Name(), std::string(24, 'x'));
    EXPECT_EQ(t[1].NameLength, 24);
    EXPECT_EQ(t[2].Name(), "No Name");
}

// A table from a file edited by hand: best first, each entry moved whole, equal scores in the
// order they stood.
TEST(SortTopTen, PutsTheBestFirstAndKeepsTheOrderOfEqualScores) {
    TTopTenTable t = DefaultTopTen();
    // Equal scores stand apart on purpose: 12 at entries 1, 5 and 10, and 40 at 4 and 7. The
    // lowest 32-bit value beside 2134649725 would overflow a comparison made by subtraction. It is
    // written as a difference because 2147483648 does not fit an int.
    const std::int32_t scores[] = {12, 2134649725, -5, 40, 12, 0, 40, -2147483647 - 1, 7, 12};
    for (int n = 1; n <= 10; ++n) {
        t[n].SetName("R" + std::to_string(n));
        t[n].Score = scores[n - 1];
        t[n].Reserved = n;
        t[n].Padding[0] = std::uint8_t(n);
    }
    SortTopTen(t);
    EXPECT_EQ(Lines(t), (std::vector<std::string>{"R2 2134649725 2", "R4 40 4", "R7 40 7",
                                                  "R1 12 1", "R5 12 5", "R10 12 10", "R9 7 9",
                                                  "R6 0 6", "R3 -5 3", "R8 -2147483648 8"}));
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(t[n].Padding[0], t[n].Reserved) << "entry " << n << " moved whole";
    EXPECT_EQ(t[0].NameLength, 0) << "entry 0 is not part of the table";
    // Then a new score is placed among them as in any table.
    EXPECT_EQ(EnterTopTenResult(t, "New", 12), 7);
    // The new 12 goes under the three already there, at places 4 to 6, and takes the seventh from
    // R9. R9, R6 and R3 each move down one, and R8 drops out.
    EXPECT_EQ(t[10].Name(), "R3");
}

TEST(NameEntry, TakesCharactersUpToTwelveButNoSpaceAtTheStart) {
    // The names of 11 and 12 letters sit on either side of the limit: the twelfth character is
    // taken, a thirteenth is not. A space is refused only in first position, so "Jo " may take a
    // second one in a row.
    const struct {
        std::string name;
        char c;
        bool taken;
    } cases[] = {
        {"", 'a', true},
        {"", ' ', false}, // Space still held as the game ends
        {"J", ' ', true},
        {"Jo ", ' ', true},
        {"abcdefghijk", ' ', true},
        {"abcdefghijk", 'Z', true},
        {"abcdefghijkl", 'm', false},
        {"abcdefghijkl", ' ', false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameTakesCharacter(c.name, c.c), c.taken)
            << '"' << c.name << "\" + '" << c.c << "'";
}

} // namespace
