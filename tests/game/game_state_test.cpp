// The game state from start-up through a game, on the game object: the kinds, the empty glass
// and its unused row.
#include "tests/game/gameplay_fixture.h"

namespace {

using GameState = GameTest;

// Zero is an empty cell, so it is no stone kind.
bool IsKind(int k) {
    return k >= 1 && k <= 8;
}

TEST_F(GameState, AfterCreationEveryKindIsAStoneKindAndTheGlassIsEmpty) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_PRED1(IsKind, S().Piece[i].Kind) << "piece cell " << i;
        EXPECT_PRED1(IsKind, S().NextKinds[i]) << "next kind " << i;
    }
    // Row 20 is checked too, though stones rest on row 19 at the lowest.
    for (int col = 1; col <= 7; ++col)
        for (int row = 1; row <= 20; ++row)
            ASSERT_EQ(S().Glass(col, row), 0) << col << "," << row;
    EXPECT_EQ(G().Playing, 0);
    EXPECT_EQ(ModeName(Game.Mode()), ModeName(TMode::Idle));
}

TEST_F(GameState, TheFirstGameBeginsWithTheKindsDrawnAtCreation) {
    // A copy, because starting the game moves these kinds into the piece and draws new ones in
    // their place.
    const auto next = S().NextKinds;
    StartGame();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(S().Piece[i].Kind, next[i]) << i;
}

// Each call hands the waiting kinds to the piece and draws the next ones from the time given. The
// third call has the time of the first, so it draws the same kinds again, while the piece receives
// those drawn at 2000.
TEST_F(GameState, TheKindsFollowTheTimeOfDay) {
    Screen.Now = 1000;
    Game.NextPiece(false);
    const auto first = S().NextKinds;
    Screen.Now = 2000;
    Game.NextPiece(false);
    const auto second = S().NextKinds;
    Screen.Now = 1000;
    Game.NextPiece(false);
    EXPECT_EQ(S().NextKinds, first);
    EXPECT_EQ(S().Piece[0].Kind, second[0]);
}

TEST_F(GameState, Row20StaysEmptyThroughAWholeGame) {
    StartGame();
    for (int n = 0; n < 200 && G().Playing; ++n) {
        // Another time for each piece varies the kinds, and the shifts below spread the pieces
        // over the columns: piece 3 goes three to the left, piece 4 four to the right.
        Screen.Now = 4711u * std::uint32_t(n);
        for (int s = 0; s < n % 7; ++s)
            Game.Key(n % 2 ? TGameKey::ShiftLeft : TGameKey::ShiftRight);
        Game.Key(TGameKey::Drop);
        for (int col = 1; col <= 7; ++col)
            ASSERT_EQ(S().Glass(col, 20), 0) << "column " << col << " after piece " << n;
        // The list can hold at most each cell once: 7 columns of 19 rows are 133.
        ASSERT_LE(S().RemovalCount, 133);
    }
    EXPECT_EQ(G().Playing, 0) << "the glass should have filled up";
}

TEST_F(GameState, ATakenSpawnCellEndsTheGameAndKeepsTheKinds) {
    StartGame();
    // Seventeen lines fill column 4 from row 19 up to row 3, the lowest of the three cells a new
    // piece needs. The kinds alternate, so the column holds no line.
    SetGlass(S(), {"...1...", "...2...", "...1...", "...2...", "...1...", "...2...", "...1...",
                   "...2...", "...1...", "...2...", "...1...", "...2...", "...1...", "...2...",
                   "...1...", "...2...", "...1..."});
    const auto piece = S().Piece;
    const auto next = S().NextKinds;
    Game.NextPiece(true);
    EXPECT_EQ(G().Playing, 0);
    EXPECT_FALSE(Screen.FallRunning);
    EXPECT_EQ(S().NextKinds, next);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(S().Piece[i].Kind, piece[i].Kind);
        EXPECT_EQ(S().Piece[i].Row, piece[i].Row);
    }
}

} // namespace
