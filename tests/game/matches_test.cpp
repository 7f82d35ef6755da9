// The resolution of matches in the window: the pictures and waits of a wave, cascades, points,
// the place, the tallies and the level.
#include "game/rules.h"
#include "tests/game/play_fixture.h"

namespace {

using Matches = PlayFixture;

std::string Name(const char* s) {
    return s;
}

// ---- the waves of one resolution ----

TEST_F(Matches, AWaveShowsFadedStonesThenTheEmptiedGlassThenTheFall) {
    Setup({"3......", //
           "2......", //
           "111...."});
    struct Seen {
        std::string wait;
        TPicture screen, glass;
    };
    std::vector<Seen> seen;
    FakeClock.OnSleep = [&](int) {
        seen.push_back({FakeClock.Log.back(), Screen(17, 19), Picture(3)});
    };
    ASSERT_EQ(FindMatches(*W), 3);
    W->ResolveMatches();

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].wait, "wait 200");
    EXPECT_EQ(seen[0].screen, (TPicture{"3......", "2......", "AAA...."}));
    EXPECT_EQ(seen[0].glass, (TPicture{"3......", "2......", "......."}));
    EXPECT_EQ(seen[1].wait, "wait 100");
    EXPECT_EQ(seen[1].screen, (TPicture{"3......", "2......", "......."}));
    EXPECT_EQ(seen[1].glass, (TPicture{"3......", "2......", "......."}));
    EXPECT_EQ(Screen(17, 19), (TPicture{".......", "3......", "2......"}));
    EXPECT_EQ(Picture(3), (TPicture{".......", "3......", "2......"}));
    EXPECT_EQ(W->RemovalCount, 0);
    EXPECT_EQ(W->Game.Tallies[1], 3);
    EXPECT_EQ(W->Game.Tallies[2], 0);
}

struct ScoreCase {
    const char* name;
    TPicture before, after;
    int points, waves;
};

void PrintTo(const ScoreCase& c, std::ostream* os) {
    *os << c.name;
}

class ScoreTest : public PlayFixture, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreTest, WavesVanishAndScoreTogether) {
    const ScoreCase& c = GetParam();
    Setup(c.before);
    ASSERT_GT(FindMatches(*W), 0);
    W->ResolveMatches();
    EXPECT_EQ(Picture(int(c.before.size())), c.after);
    EXPECT_EQ(W->Game.Score, c.points);
    EXPECT_EQ(FakeClock.Log.size(), size_t(2 * c.waves));
}

INSTANTIATE_TEST_SUITE_P(Points, ScoreTest,
                         ::testing::Values(ScoreCase{"LineOfThree",
                                                     {"2......", //
                                                      "111...."},
                                                     {".......", //
                                                      "2......"},
                                                     6,
                                                     1},
                                           ScoreCase{"LineOfFour",
                                                     {"...2...", //
                                                      "..1111."},
                                                     {".......", //
                                                      "...2..."},
                                                     8,
                                                     1},
                                           ScoreCase{"LineOfFive",
                                                     {"1......", //
                                                      "1......", //
                                                      "1......", //
                                                      "1......", //
                                                      "1......"},
                                                     {".......", //
                                                      ".......", //
                                                      ".......", //
                                                      ".......", //
                                                      "......."},
                                                     10,
                                                     1},
                                           ScoreCase{"TwoLinesOfThreeCrossing",
                                                     {"..4....", //
                                                      "..4....", //
                                                      "4445..."},
                                                     {".......", //
                                                      ".......", //
                                                      "...5..."},
                                                     10,
                                                     1},
                                           ScoreCase{"LineOfThreeThenACascadeOfThree",
                                                     {".22....", //
                                                      "2111..."},
                                                     {".......", //
                                                      "......."},
                                                     14,
                                                     2},
                                           ScoreCase{"ALineFarFromTheRest",
                                                     {"......6", //
                                                      "......6", //
                                                      "1.....6"},
                                                     {".......", //
                                                      ".......", //
                                                      "1......"},
                                                     6,
                                                     1}),
                         [](const auto& info) { return Name(info.param.name); });

TEST_F(Matches, AHardDropFromTheTopPaysItsRowsWithTheLineItMakes) {
    Setup({".11...."});
    PlacePiece(4, 3, 2, 3, 1);
    W->DropPiece();
    EXPECT_EQ(W->Game.Score, 22);
    EXPECT_EQ(W->DropBonus, 0);
    EXPECT_EQ(Picture(3), (TPicture{".......", "...2...", "...3..."}));
}

TEST_F(Matches, ALineAnywhereVanishesWhenAPieceLandsElsewhere) {
    Setup({"1.....a", //
           "1.....b", //
           "1.....c"},
          {6, 7, 8});
    W->moverTimer();
    EXPECT_EQ(Picture(3), (TPicture{"......6", "......7", "......8"}));
    EXPECT_EQ(W->Game.Score, 6);
}

// ---- place and level ----

TEST_F(Matches, AScoreEqualToTheFifthAndAboveTheSixthTakesSixthPlace) {
    const int scores[] = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
    for (int i = 1; i <= 10; ++i)
        W->TopTen[i].Score = scores[i - 1];
    Setup({"111...."});
    W->Game.Score = 594;
    FindMatches(*W);
    W->ResolveMatches();
    EXPECT_EQ(W->Game.Score, 600);
    EXPECT_EQ(W->Game.Place, 6);
}

struct LevelCase {
    const char* name;
    int level, scoreBefore, dropBonus;
    int levelAfter;
};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelTest : public PlayFixture, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelTest, AResolutionRaisesTheLevelAtMostOnce) {
    const LevelCase& c = GetParam();
    Setup({"111...."});
    W->Game.Level = c.level;
    W->Game.Score = c.scoreBefore;
    W->DropBonus = c.dropBonus;
    FindMatches(*W);
    W->ResolveMatches();
    EXPECT_EQ(W->Game.Level, c.levelAfter);
    EXPECT_EQ(W->mover.Interval(), 700 - 45 * (c.levelAfter - c.level));
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTest,
                         ::testing::Values(LevelCase{"FirstResolutionOfAGame", 0, 0, 0, 1},
                                           LevelCase{"ReachingExactly300", 1, 294, 0, 1},
                                           LevelCase{"Passing300", 1, 295, 0, 2},
                                           LevelCase{"JumpingPast600", 1, 290, 400, 2},
                                           LevelCase{"TopLevel", 11, 5000, 0, 11}),
                         [](const auto& info) { return Name(info.param.name); });

// The score each level must pass, one per level: a resolution that brings the score to a
// level's threshold keeps the level; one point more raises it.
TEST_F(Matches, EachLevelRisesOnlyPastItsThreshold) {
    const int thresholds[] = {300, 600, 900, 1200, 1500, 1700, 1900, 2100, 2300, 2600};
    for (int level = 1; level <= 10; ++level)
        for (int above = 0; above <= 1; ++above) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", " << above << " above");
            Setup({"111...."});
            W->Game.Level = level;
            W->Game.Score = thresholds[level - 1] - 6 + above; // the line of three pays 6
            W->DropBonus = 0;
            FindMatches(*W);
            W->ResolveMatches();
            ASSERT_EQ(W->Game.Score, thresholds[level - 1] + above);
            EXPECT_EQ(W->Game.Level, level + above);
        }
}

} // namespace
