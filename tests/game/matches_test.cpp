// The resolution of matches on the game object: the order of a wave's pictures and waits,
// cascades, the whole points rule, the place, the tallies, the bonus and the level.
#include "tests/game/gameplay_fixture.h"

namespace {

using Matches = GameTest;

// Gives gtest the std::string it uses as a test name. A name must be unique in its suite and hold
// just letters, digits and underscores, so a new case needs a name of that shape.
std::string Name(const char* s) {
    return s;
}

// ---- the waves of one resolution ----

TEST_F(Matches, AWaveShowsFadedStonesThenTheEmptiedGlassThenTheFall) {
    // The picture's last line is row 19, the floor, as "faded 1,19" in the log shows. The 3 and
    // the 2 stand on the line's first stone, so both must come down one row once it is gone.
    Setup({"3......", //
           "2......", //
           "111...."});
    std::vector<TPicture> atWaits;
    // Keeps the glass as it stands at each wait, because the end state alone could not tell
    // whether the stones fell before or after the pauses.
    Screen.OnWait = [&](int) { atWaits.push_back(Picture(3)); };
    // The result counts stones, not lines: one line of three gives 3. An assertion is used because
    // without a match the rest of the test would mean nothing.
    ASSERT_EQ(FindMatches(S()), 3);
    Game.ResolveMatches();
    // The order is the point here: the first "glass" draws the holes and the second the fallen
    // stones, with a wait between them so that both can be seen.
    EXPECT_EQ(Screen.Log,
              (std::vector<std::string>{"faded 1,19", "faded 2,19", "faded 3,19", "wait 200",
                                        "glass", "wait 100", "glass", "status", "tallies"}));
    ASSERT_EQ(atWaits.size(), 2u);
    // At the first wait the screen still shows the faded stones, but the glass itself has already
    // lost them.
    EXPECT_EQ(atWaits[0], (TPicture{"3......", "2......", "......."})) << "emptied, not fallen";
    // The same picture at the second wait proves that the fall comes after both pauses.
    EXPECT_EQ(atWaits[1], atWaits[0]);
    EXPECT_EQ(Picture(3), (TPicture{".......", "3......", "2......"}));
    EXPECT_EQ(S().RemovalCount, 0);
    // The three 1s that vanished count for their kind; the 2 that merely fell does not.
    EXPECT_EQ(G().Tallies[1], 3);
    EXPECT_EQ(G().Tallies[2], 0);
}

struct ScoreCase {
    const char* name;
    // Both pictures must have the same number of lines, since the test reads back as many bottom
    // rows as the first one has.
    TPicture before, after;
    // The points are the whole score after the resolution, and the waves include the first one.
    int points, waves;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const ScoreCase& c, std::ostream* os) {
    *os << c.name;
}

class ScoreTest : public GameTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreTest, WavesVanishAndScoreTogether) {
    const ScoreCase& c = GetParam();
    Setup(c.before);
    ASSERT_GT(FindMatches(S()), 0);
    Game.ResolveMatches();
    EXPECT_EQ(Picture(int(c.before.size())), c.after);
    EXPECT_EQ(G().Score, c.points);
    // A wave waits twice, after fading and after emptying, so the cascade case with its 2 waves
    // must log 4 waits.
    EXPECT_EQ(Screen.Only("wait").size(), size_t(2 * c.waves));
}

// In a first wave a stone pays 2 points. The crossing lines share their corner, which counts once:
// 5 stones, 10 points. In the cascade the 1s pay 6, the two 2s above them drop beside the 2 on the
// floor, and that second line of three pays 8, which makes 14.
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
    // The piece stands in column 4 with its lowest stone, a 1, in row 3. On the floor that stone
    // completes the line with the 1s of columns 2 and 3.
    PlacePiece(S(), 4, 3, {2, 3, 1});
    Game.DropPiece();
    EXPECT_EQ(G().Score, 22);
    EXPECT_EQ(S().DropBonus, 0);
    // The 2 and the 3 landed in rows 17 and 18 and then sank one row into the gap left by the 1.
    EXPECT_EQ(Picture(3), (TPicture{".......", "...2...", "...3..."}));
}

TEST_F(Matches, ALineAnywhereVanishesWhenAPieceLandsElsewhere) {
    Setup({"1.....a", //
           "1.....b", //
           "1.....c"},
          {6, 7, 8});
    // The piece already rests on the floor, so a single tick lands it, and the search that follows
    // must cover column 1 too, far from the landing.
    Game.FallTick();
    EXPECT_EQ(Picture(3), (TPicture{"......6", "......7", "......8"}));
    EXPECT_EQ(G().Score, 6);
}

// ---- the bonus within a resolution ----

TEST_F(Matches, FullTalliesOpenTheBonusAndTheChosenKindVanishesEverywhereUntallied) {
    // The 1s complete every tally; choosing 5 lets the 2s of columns 5 and 7 fall into a line.
    Setup({"5...2.2", //
           "1115525"});
    // The other kinds stand at 10 already and the 1s at 7, so the three 1s bring the last tally to
    // 10 and the bonus opens.
    SetTallies(10, 7);
    int opened = 0;
    Screen.OnBonus = [&] {
        ++opened;
        EXPECT_EQ(ModeName(Game.Mode()), ModeName(TMode::Bonus));
        EXPECT_FALSE(Screen.FallRunning);
        // The bonus opens after the fall: the 5 of column 1 has already come down to the floor.
        EXPECT_EQ(Picture(2), (TPicture{"....2.2", //
                                        "5..5525"}));
        return 5;
    };
    FindMatches(S());
    Game.ResolveMatches();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Picture(2), (TPicture{".......", "......."}));
    // The bonus takes 10 from each tally. The 5s removed by choice are not counted, while the 2s
    // that then fell into a line are, hence their 3.
    for (int k = 1; k <= kKinds; ++k)
        EXPECT_EQ(G().Tallies[size_t(k)], k == 2 ? 3 : 0) << "kind " << k;
    // 6 for the 1s; then 6 again, 10 for the four 5s and 8 for the 2s.
    EXPECT_EQ(G().Score, 30);
    EXPECT_EQ(ModeName(Game.Mode()), ModeName(TMode::Running));
    EXPECT_EQ(S().RemovalCount, 0);
    // Three waves of two waits each: the 1s, the chosen 5s and the line of 2s.
    EXPECT_EQ(Screen.Only("wait").size(), 6u);
    EXPECT_EQ(Screen.Only("repaint").size(), 1u) << "what the bonus window covered is drawn";
}

TEST_F(Matches, ABonusOfAnAbsentKindRunsAnEmptyWaveAndPaysTheRunningTotalAgain) {
    Setup({"2......", //
           "111...."});
    SetTallies(10, 7);
    // No stone of kind 8 is in the glass, so the choice removes nothing.
    Screen.OnBonus = [] { return 8; };
    FindMatches(S());
    Game.ResolveMatches();
    // The first round pays 6. The empty wave raises the running total to 7, and that whole total
    // is paid, not just the 1 point added.
    EXPECT_EQ(G().Score, 6 + 7);
    EXPECT_EQ(Screen.Only("wait"),
              (std::vector<std::string>{"wait 200", "wait 100", "wait 200", "wait 100"}));
    EXPECT_EQ(Picture(2), (TPicture{".......", "2......"}));
    for (int k = 1; k <= kKinds; ++k)
        EXPECT_EQ(G().Tallies[size_t(k)], 0) << "kind " << k;
}

TEST_F(Matches, TheDropBonusIsPaidOnceAndAgainWithTheRunningTotalAfterABonus) {
    Setup({"2......", //
           "111...."});
    SetTallies(10, 7);
    // Stands for a hard drop of 16 rows, set directly so that no piece has to fall.
    S().DropBonus = 16;
    Screen.OnBonus = [] { return 0; }; // closed without a choice
    FindMatches(S());
    Game.ResolveMatches();
    // 6 + 16 for the round before the bonus; the empty wave adds 1 and the total is paid again.
    EXPECT_EQ(G().Score, 22 + 23);
    // It must be cleared once paid, or the next resolution would pay it again.
    EXPECT_EQ(S().DropBonus, 0);
}

TEST_F(Matches, TalliesAtTwiceTheThresholdOpenASecondBonusAfterTheBonusWave) {
    Setup({"2......", //
           "111...."});
    // At 20 each, once the 1s are counted, the first bonus takes 10 and leaves 10, which is enough
    // to open another.
    SetTallies(20, 17);
    std::vector<int> chosen;
    Screen.OnBonus = [&] {
        // The first choice removes the single 2 that is left; the second names a kind the glass
        // does not hold. Keeping the choices also shows how often the bonus opened and in what
        // order.
        chosen.push_back(chosen.empty() ? 2 : 8);
        return chosen.back();
    };
    FindMatches(S());
    Game.ResolveMatches();
    EXPECT_EQ(chosen, (std::vector<int>{2, 8}));
    for (int k = 1; k <= kKinds; ++k)
        EXPECT_EQ(G().Tallies[size_t(k)], 0) << "kind " << k;
    // 6; then 6 + 3 for the single 2; then 9 + 1 for the empty wave.
    EXPECT_EQ(G().Score, 6 + 9 + 10);
    EXPECT_EQ(Picture(2), (TPicture{".......", "......."}));
}

TEST_F(Matches, DuringTheBonusTheTimerTheKeysAndDeactivationDoNothing) {
    Setup({".11...."});
    PlacePiece(S(), 4, 3, {2, 3, 1});
    SetTallies(10, 7);
    bool opened = false;
    // These calls come from inside the resolution that DropPiece is still running, so the game
    // must turn them away by its mode. A move let through here would change the glass halfway
    // through a wave.
    Screen.OnBonus = [&] {
        opened = true;
        const TPicture before = Picture(3);
        Game.FallTick();
        for (TGameKey k :
             {TGameKey::ShiftLeft, TGameKey::ShiftRight, TGameKey::Rotate, TGameKey::Drop})
            Game.Key(k);
        Game.Deactivated();
        EXPECT_EQ(Picture(3), before);
        EXPECT_EQ(ModeName(Game.Mode()), ModeName(TMode::Bonus));
        EXPECT_FALSE(Screen.FallRunning);
        return 8;
    };
    Game.DropPiece();
    EXPECT_TRUE(opened);
    // The timer stopped for the bonus must run again after it, or the next piece would hang at the
    // top.
    EXPECT_TRUE(Screen.FallRunning);
    EXPECT_EQ(ModeName(Game.Mode()), ModeName(TMode::Running));
    EXPECT_EQ(S().Piece[0].Row, 1) << "the next piece is in play";
}

// ---- place and level ----

TEST_F(Matches, AScoreEqualToTheFifthAndAboveTheSixthTakesSixthPlace) {
    const int scores[] = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
    for (int i = 1; i <= 10; ++i)
        Game.ArrangeTopTen()[size_t(i)].Score = scores[i - 1];
    Setup({"111...."});
    // The line's 6 points bring the score to 600, level with fifth place. A tie ranks below the
    // result already there, so the place is 6.
    G().Score = 594;
    FindMatches(S());
    Game.ResolveMatches();
    EXPECT_EQ(G().Score, 600);
    EXPECT_EQ(G().Place, 6);
}

struct LevelCase {
    const char* name;
    // The score is the one before the line of three adds its 6 and the drop bonus is paid on top.
    int level, scoreBefore, dropBonus;
    int levelAfter;
};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelTest : public GameTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelTest, AResolutionRaisesTheLevelAtMostOnce) {
    const LevelCase& c = GetParam();
    Setup({"111...."});
    G().Level = c.level;
    G().Score = c.scoreBefore;
    S().DropBonus = c.dropBonus;
    FindMatches(S());
    Game.ResolveMatches();
    EXPECT_EQ(G().Level, c.levelAfter);
    // The interval shortens by 45 at a rise and is not worked out from the level: a level set by
    // hand keeps 700, and a rise from 1 to 2 gives 655.
    EXPECT_EQ(Game.FallInterval(), 700 - 45 * (c.levelAfter - c.level));
}

// A first resolution lifts level 0 whatever the score. In JumpingPast600 the score becomes 290 + 6
// + 400 = 696, past two thresholds, yet the level goes up by one. Level 11 stays as it is at any
// score.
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
            G().Level = level;
            // At level 1 this starts from 294 and then 295, so the line brings the score to 300,
            // which keeps the level, and to 301, which raises it.
            G().Score = thresholds[level - 1] - 6 + above; // the line of three pays 6
            S().DropBonus = 0;
            FindMatches(S());
            Game.ResolveMatches();
            // Checks the sum first, so that a change in what a line pays is not taken for a wrong
            // threshold.
            ASSERT_EQ(G().Score, thresholds[level - 1] + above);
            EXPECT_EQ(G().Level, level + above);
        }
}

} // namespace
