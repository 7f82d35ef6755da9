// The falling piece on the game object: shifts, rotation, the hard drop, the step of the fall
// timer and the level.
#include "tests/game/gameplay_fixture.h"
#include <functional>

namespace {

using Piece = GameTest;

// Serves the name lambdas of the suites below, which hand over the literal kept in each case.
std::string Name(const char* s) {
    return s;
}

// ---- shifts ----

struct ShiftCase {
    const char* name;
    // Letters are the falling piece from top to bottom, digits are stones at rest and dots are
    // empty cells.
    TPicture before;
    bool right;
    TPicture after; // empty: refused, the glass as before
};

// Makes gtest name the case in a failure message instead of dumping its bytes.
void PrintTo(const ShiftCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface fixes the parameter type, so shifts, drops and steps each need a fixture
// class of their own.
class ShiftTest : public GameTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftTest, MovesOneColumnOrChangesNothing) {
    const ShiftCase& c = GetParam();
    Setup(c.before);
    Game.ShiftPiece(c.right);
    // For a refused shift the picture before is the expected one, which also shows that no part of
    // the piece moved on its own.
    const TPicture& expected = c.after.empty() ? c.before : c.after;
    EXPECT_EQ(Picture(int(c.before.size())), expected);
}

// A stone beside the top, the middle or the bottom cell must block the shift, so each is tried
// alone. The 8 lies one row below the piece in the next column and touches none of the cells it
// moves into, so that shift goes through.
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
    // Without kinds given to Setup, a, b and c are stones of kinds 1, 2 and 3, which is how they
    // appear once landed.
    TPicture before;
    TPicture after;
    // The number of rows the piece falls, 0 when it already rests on something.
    int dropBonus;
};

void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class DropTest : public GameTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, LandsOnTheStoneBelowOrTheFloorAtOnce) {
    const DropCase& c = GetParam();
    Setup(c.before);
    Game.DropPiece();
    // The picture covers just the bottom rows, so the next piece at the top does not appear in it.
    EXPECT_EQ(Picture(int(c.before.size())), c.after);
    // No line was made, so the bonus has not been paid and still holds its value after the
    // landing.
    EXPECT_EQ(S().DropBonus, c.dropBonus);
    EXPECT_EQ(S().Piece[0].Row, 1) << "the next piece is in play";
    // The timer must run after the drop, or the next piece would not fall.
    EXPECT_TRUE(Screen.FallRunning);
}

// In the first case the lowest stone goes from the third line to the fifth, right above the 5,
// which makes 2 rows. In the other two there is nowhere to fall, and the piece must still land at
// once without waiting for a tick.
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
    // Taken before the drop, because DropPiece puts the next piece in play and S().Piece then
    // describes that one.
    const auto kinds = S().Piece;
    // The 16 rows depend on this start: the lowest stone goes from row 3 to row 19.
    ASSERT_EQ(kinds[2].Row, 3);
    Game.DropPiece();
    // The kinds come from the game's own start and are not known here, so the landed stones in
    // rows 17 to 19 are compared with those noted before.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(S().Glass(4, 17 + i), kinds[i].Kind) << i;
    EXPECT_EQ(S().DropBonus, 16);
}

// ---- the step of the fall timer ----

struct StepCase {
    const char* name;
    // The middle picture still has letters: after one tick the piece touches the ground but has
    // not landed, so the player can still move it.
    TPicture before, afterOneTick, afterTwoTicks;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class StepTest : public GameTest, public ::testing::WithParamInterface<StepCase> {};

// One tick either moves the piece down or lands it, never both. That leaves the player a full
// interval to shift a piece that has just touched the ground.
TEST_P(StepTest, APieceThatCameToRestLandsOnTheNextTick) {
    const StepCase& c = GetParam();
    Setup(c.before);
    const int lines = int(c.before.size());
    Game.FallTick();
    EXPECT_EQ(Picture(lines), c.afterOneTick);
    // A new piece starts in column 4, while the piece under test is in column 3, so an empty cell
    // here means that none has come yet.
    EXPECT_EQ(S().Glass(4, 1), 0) << "no new piece yet";
    Game.FallTick();
    EXPECT_EQ(Picture(lines), c.afterTwoTicks);
    EXPECT_EQ(S().Piece[0].Row, 1) << "the next piece is in play";
    // Rows fallen by the timer earn nothing; the drop bonus is for the hard drop.
    EXPECT_EQ(S().DropBonus, 0);
}

// The floor and a stone must hold the piece in the same way, so both cases start one row above
// their support.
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
    // A rotation brings the bottom stone to the top and moves the other two down one: 1, 2, 3
    // becomes 3, 1, 2, then 2, 3, 1, and the third brings back 1, 2, 3.
    const TPicture expected[] = {{"..3....", "..1....", "..2...."},
                                 {"..2....", "..3....", "..1...."},
                                 {"..1....", "..2....", "..3...."}};
    for (const TPicture& glass : expected) {
        Game.RotatePiece();
        // With false the piece is drawn by its kinds, so this picture shows the new order.
        EXPECT_EQ(Picture(3, false), glass);
        // The letters go by the cell's place in the piece and not by its kind, so this picture
        // stays the same and proves that the piece itself has not moved.
        EXPECT_EQ(Picture(3), (TPicture{"..a....", "..b....", "..c...."}));
    }
    // The piece's own record must turn together with the glass, so it is checked apart from the
    // pictures.
    EXPECT_EQ(S().Piece[0].Kind, 1);
    EXPECT_EQ(S().Piece[2].Kind, 3);
}

// ---- when the moves do nothing ----

// Only a running game moves its piece; the list is shown only over a paused game.
TEST_F(Piece, OnlyARunningGameMovesThePiece) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        Setup({"...a...", //
               "...b...", //
               "...c...", //
               "......."});
        if (paused)
            Game.SetPaused(true);
        // Taken after the pause, so that a paused game is compared with the very glass the moves
        // then meet.
        const TPicture before = Picture(4);
        Game.RotatePiece();
        // One step right and two left take the piece from column 4 to 5, back to 4 and on to 3. If
        // the shift to the right had no effect, it would end in column 2 and the picture would
        // differ.
        Game.ShiftPiece(true);
        Game.ShiftPiece(false);
        Game.ShiftPiece(false);
        const TPicture moved{"..a....", "..b....", "..c....", "......."};
        EXPECT_EQ(Picture(4), paused ? before : moved);
        Game.DropPiece();
        // The one rotation has made the order 3, 1, 2, and the piece falls the single free row to
        // the floor.
        const TPicture landed{".......", "..3....", "..1....", "..2...."};
        EXPECT_EQ(Picture(4), paused ? before : landed);
    }
}

// ---- level ----

TEST_F(Piece, ElevenLevelRisesShortenTheFallTo205MsAndANewGameRestores700) {
    StartGame();
    EXPECT_EQ(Game.FallInterval(), 700);
    // Eleven rises of 45 take 495 from 700 and leave 205.
    for (int i = 0; i < 11; ++i)
        Game.LevelUp();
    EXPECT_EQ(G().Level, 11);
    EXPECT_EQ(Game.FallInterval(), 205);
    // The interval is shortened step by step, so a new game must set it back along with the level,
    // or it would begin at the speed of the last one.
    StartGame();
    EXPECT_EQ(G().Level, 0);
    EXPECT_EQ(Game.FallInterval(), 700);
}

// A landing whose next piece finds no room ends the game; the fall timer, restarted around the
// landing, is left stopped by the end of the game.
TEST_F(Piece, ALandingThatEndsTheGameLeavesTheFallTimerStopped) {
    // The middle column full up to the piece at the top, no line in it.
    TPicture full = {"...a...", "...b...", "...c..."};
    // Adds 16 rows to the piece's 3 and so fills all 19. The 1s and 2s alternate because three
    // equal stones in the column would vanish and make room.
    for (int row = 4; row <= 19; ++row)
        full.push_back(row % 2 ? "...1..." : "...2...");
    const struct {
        const char* how;
        // Lets one loop try both ways of landing, by the timer and by the key.
        std::function<void(TGameplay&)> land;
    } landings[] = {
        {"step", [](TGameplay& g) { g.FallTick(); }},
        {"drop", [](TGameplay& g) { g.Key(TGameKey::Drop); }},
    };
    for (const auto& l : landings) {
        SCOPED_TRACE(l.how);
        // Kinds 3, 4 and 5 make no line with each other or with the stones below. The piece lands
        // where it stands, in rows 1 to 3 of column 4, and blocks the place where the next one
        // starts.
        Setup(full, {3, 4, 5});
        // The timer must be seen running first, or finding it stopped at the end would prove
        // nothing.
        ASSERT_TRUE(Screen.FallRunning);
        l.land(Game);
        EXPECT_FALSE(G().Playing) << "the game goes on";
        EXPECT_FALSE(Screen.FallRunning);
    }
}

} // namespace
