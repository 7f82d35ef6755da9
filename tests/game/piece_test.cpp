// The falling piece: shifts, rotation, the hard drop, the step of the fall timer and the level.
#include "platform/keys.h"
#include "tests/game/play_fixture.h"
#include <functional>

namespace {

using Piece = PlayFixture;

std::string Name(const char* s) {
    return s;
}

// ---- shifts ----

struct ShiftCase {
    const char* name;
    TPicture before;
    bool right;
    TPicture after; // empty: refused, the glass as before
};

void PrintTo(const ShiftCase& c, std::ostream* os) {
    *os << c.name;
}

class ShiftTest : public PlayFixture, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftTest, MovesOneColumnOrChangesNothing) {
    const ShiftCase& c = GetParam();
    Setup(c.before);
    W->ShiftPiece(c.right);
    const TPicture& expected = c.after.empty() ? c.before : c.after;
    EXPECT_EQ(Picture(int(c.before.size())), expected);
    EXPECT_EQ(Screen(20 - int(c.before.size()), 19), Picture(int(c.before.size()), false));
}

INSTANTIATE_TEST_SUITE_P(Shifts, ShiftTest,
                         ::testing::Values(ShiftCase{"LeftWall",
                                                     {"a......", //
                                                      "b......", //
                                                      "c......"},
                                                     false,
                                                     {}},
                                           ShiftCase{"RightWall",
                                                     {"......a", //
                                                      "......b", //
                                                      "......c"},
                                                     true,
                                                     {}},
                                           ShiftCase{"StoneBesideTheTopCell",
                                                     {"...a5..", //
                                                      "...b...", //
                                                      "...c..."},
                                                     true,
                                                     {}},
                                           ShiftCase{"StoneBesideTheMiddleCell",
                                                     {"...a...", //
                                                      "..6b...", //
                                                      "...c..."},
                                                     false,
                                                     {}},
                                           ShiftCase{"StoneBesideTheBottomCell",
                                                     {"...a...", //
                                                      "...b...", //
                                                      "...c7.."},
                                                     true,
                                                     {}},
                                           ShiftCase{"StoneBelowTheNextColumnDoesNotBlock",
                                                     {"...a...", //
                                                      "...b...", //
                                                      "...c...", //
                                                      "....8.."},
                                                     true,
                                                     {"....a..", //
                                                      "....b..", //
                                                      "....c..", //
                                                      "....8.."}},
                                           ShiftCase{"FreeColumn",
                                                     {"...a...", //
                                                      "...b...", //
                                                      "4..c..."},
                                                     false,
                                                     {"..a....", //
                                                      "..b....", //
                                                      "4.c...."}}),
                         [](const auto& info) { return Name(info.param.name); });

// ---- the hard drop ----

struct DropCase {
    const char* name;
    TPicture before;
    TPicture after;
    int dropBonus;
};

void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class DropTest : public PlayFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, LandsOnTheStoneBelowOrTheFloorAtOnce) {
    const DropCase& c = GetParam();
    Setup(c.before);
    W->DropPiece();
    EXPECT_EQ(Picture(int(c.before.size())), c.after);
    EXPECT_EQ(W->DropBonus, c.dropBonus);
    EXPECT_EQ(W->Piece[0].Row, 1) << "the next piece is in play";
    EXPECT_TRUE(W->mover.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Drops, DropTest,
                         ::testing::Values(DropCase{"OntoAStone",
                                                    {"..a....", //
                                                     "..b....", //
                                                     "..c....", //
                                                     ".......", //
                                                     ".......", //
                                                     "..5...."},
                                                    {".......", //
                                                     ".......", //
                                                     "..1....", //
                                                     "..2....", //
                                                     "..3....", //
                                                     "..5...."},
                                                    2},
                                           DropCase{"RestingOnAStone",
                                                    {"..a....", //
                                                     "..b....", //
                                                     "..c....", //
                                                     "..5...."},
                                                    {"..1....", //
                                                     "..2....", //
                                                     "..3....", //
                                                     "..5...."},
                                                    0},
                                           DropCase{"RestingOnTheFloor",
                                                    {"......a", //
                                                     "......b", //
                                                     "......c"},
                                                    {"......1", //
                                                     "......2", //
                                                     "......3"},
                                                    0}),
                         [](const auto& info) { return Name(info.param.name); });

TEST_F(Piece, AHardDropFromTheTopOfAnEmptyColumnFalls16Rows) {
    StartGame();
    const auto kinds = W->Piece;
    ASSERT_EQ(kinds[2].Row, 3);
    W->DropPiece();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(W->Glass(4, 17 + i), kinds[i].Kind) << i;
    EXPECT_EQ(W->DropBonus, 16);
}

// ---- the step of the fall timer ----

struct StepCase {
    const char* name;
    TPicture before, afterOneTick, afterTwoTicks;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class StepTest : public PlayFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, APieceThatCameToRestLandsOnTheNextTick) {
    const StepCase& c = GetParam();
    Setup(c.before);
    const int lines = int(c.before.size());
    W->moverTimer();
    EXPECT_EQ(Picture(lines), c.afterOneTick);
    EXPECT_EQ(Screen(20 - lines, 19), Picture(lines, false));
    EXPECT_EQ(W->Glass(4, 1), 0) << "no new piece yet";
    W->moverTimer();
    EXPECT_EQ(Picture(lines), c.afterTwoTicks);
    EXPECT_EQ(W->Piece[0].Row, 1) << "the next piece is in play";
    EXPECT_EQ(W->DropBonus, 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepTest,
                         ::testing::Values(StepCase{"ToTheFloor",
                                                    {"..a....", //
                                                     "..b....", //
                                                     "..c....", //
                                                     "......."},
                                                    {".......", //
                                                     "..a....", //
                                                     "..b....", //
                                                     "..c...."},
                                                    {".......", //
                                                     "..1....", //
                                                     "..2....", //
                                                     "..3...."}},
                                           StepCase{"OntoAStone",
                                                    {"..a....", //
                                                     "..b....", //
                                                     "..c....", //
                                                     ".......", //
                                                     "..5...."},
                                                    {".......", //
                                                     "..a....", //
                                                     "..b....", //
                                                     "..c....", //
                                                     "..5...."},
                                                    {".......", //
                                                     "..1....", //
                                                     "..2....", //
                                                     "..3....", //
                                                     "..5...."}}),
                         [](const auto& info) { return Name(info.param.name); });

// ---- rotation ----

TEST_F(Piece, ThreeRotationsBringTheKindsBackInOrder) {
    Setup({"..a....", //
           "..b....", //
           "..c...."});
    const TPicture expected[] = {{"..3....", "..1....", "..2...."},
                                 {"..2....", "..3....", "..1...."},
                                 {"..1....", "..2....", "..3...."}};
    for (const TPicture& glass : expected) {
        W->RotatePiece();
        EXPECT_EQ(Screen(17, 19), glass);
        EXPECT_EQ(Picture(3), (TPicture{"..a....", "..b....", "..c...."}));
    }
    EXPECT_EQ(W->Piece[0].Kind, 1);
    EXPECT_EQ(W->Piece[2].Kind, 3);
}

// ---- when the commands do nothing ----

struct GateCase {
    const char* name;
    std::uint8_t playing, paused, topTenShown;
    bool rotateAndShift, drop;
};

void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandGateTest : public PlayFixture, public ::testing::WithParamInterface<GateCase> {};

TEST_P(CommandGateTest, CommandsActOnlyWhileAGameRuns) {
    const GateCase& c = GetParam();
    Setup({"...a...", //
           "...b...", //
           "...c...", //
           "......."});
    W->Game.Playing = c.playing;
    W->Game.Paused = c.paused;
    W->Game.TopTenShown = c.topTenShown;
    const TPicture before = Picture(4);
    W->RotatePiece();
    W->ShiftPiece(true);
    W->ShiftPiece(false);
    W->ShiftPiece(false);
    const TPicture moved{"..a....", "..b....", "..c....", "......."};
    EXPECT_EQ(Picture(4), c.rotateAndShift ? moved : before);
    W->DropPiece();
    const TPicture landed{".......", "..3....", "..1....", "..2...."};
    EXPECT_EQ(Picture(4), c.drop ? landed : c.rotateAndShift ? moved : before);
}

INSTANTIATE_TEST_SUITE_P(States, CommandGateTest,
                         ::testing::Values(GateCase{"NotPlaying", 0, 0, 0, false, false},
                                           GateCase{"Paused", 1, 1, 0, false, false},
                                           GateCase{"TopTenShown", 1, 0, 1, true, false},
                                           GateCase{"Playing", 1, 0, 0, true, true}),
                         [](const auto& info) { return Name(info.param.name); });

// ---- level ----

TEST_F(Piece, ElevenLevelRisesShortenTheFallTo205MsAndANewGameRestores700) {
    StartGame();
    EXPECT_EQ(W->mover.Interval(), 700);
    for (int i = 0; i < 11; ++i)
        W->LevelUp();
    EXPECT_EQ(W->Game.Level, 11);
    EXPECT_EQ(W->mover.Interval(), 205);
    StartGame();
    EXPECT_EQ(W->Game.Level, 0);
    EXPECT_EQ(W->mover.Interval(), 700);
}

// A landing whose next piece finds no room ends the game; the fall timer, restarted around the
// landing, is left stopped by the end of the game.
TEST_F(Piece, ALandingThatEndsTheGameLeavesTheFallTimerStopped) {
    // The middle column full up to the piece at the top, no line in it.
    TPicture full = {"...a...", "...b...", "...c..."};
    for (int row = 4; row <= 19; ++row)
        full.push_back(row % 2 ? "...1..." : "...2...");
    const struct {
        const char* how;
        std::function<void(TGameWindow&)> land;
    } landings[] = {
        {"step", [](TGameWindow& w) { w.mover.Fire(); }},
        {"drop", [](TGameWindow& w) { w.FormKeyUp(VK_SPACE); }},
    };
    for (const auto& l : landings) {
        SCOPED_TRACE(l.how);
        Setup(full, {3, 4, 5});
        ASSERT_TRUE(W->mover.Enabled());
        l.land(*W);
        EXPECT_FALSE(W->Game.Playing) << "the game goes on";
        EXPECT_FALSE(W->mover.Enabled());
    }
}

} // namespace
