// The game state from start-up through a game: the kinds, the empty glass and its unused row.
#include "platform/keys.h"
#include "tests/game/play_fixture.h"

namespace {

using GameState = PlayFixture;

bool IsKind(int k) {
    return k >= 1 && k <= 8;
}

TEST_F(GameState, AfterCreationEveryKindIsAStoneKindAndTheGlassIsEmpty) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_PRED1(IsKind, W->Piece[i].Kind) << "piece cell " << i;
        EXPECT_PRED1(IsKind, W->NextKinds[i]) << "next kind " << i;
    }
    for (int col = 1; col <= 7; ++col)
        for (int row = 1; row <= 20; ++row)
            ASSERT_EQ(W->Glass(col, row), 0) << col << "," << row;
    EXPECT_EQ(W->Game.Playing, 0);
    // Rows 9 to 19: above them the glass carries the invitation to start a game.
    EXPECT_TRUE(ShowsBackground(Rect(15, 222, 183, 486)));
}

TEST_F(GameState, TheFirstGameBeginsWithTheKindsDrawnAtCreation) {
    const auto next = W->NextKinds;
    StartGame();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(W->Piece[i].Kind, next[i]) << i;
}

TEST_F(GameState, TheKindsFollowTheTimeOfDay) {
    FakeClock.Now = 1000;
    W->NextPiece(false);
    const auto first = W->NextKinds;
    FakeClock.Now = 2000;
    W->NextPiece(false);
    const auto second = W->NextKinds;
    FakeClock.Now = 1000;
    W->NextPiece(false);
    EXPECT_EQ(W->NextKinds, first);
    EXPECT_EQ(W->Piece[0].Kind, second[0]);
}

TEST_F(GameState, Row20StaysEmptyThroughAWholeGame) {
    StartGame();
    for (int n = 0; n < 200 && W->Game.Playing; ++n) {
        FakeClock.Now = 4711u * std::uint32_t(n);
        for (int s = 0; s < n % 7; ++s)
            W->FormKeyUp(n % 2 ? VK_LEFT : VK_RIGHT);
        W->FormKeyUp(VK_SPACE);
        for (int col = 1; col <= 7; ++col)
            ASSERT_EQ(W->Glass(col, 20), 0) << "column " << col << " after piece " << n;
        ASSERT_LE(W->RemovalCount, 133);
    }
    EXPECT_EQ(W->Game.Playing, 0) << "the glass should have filled up";
}

TEST_F(GameState, ATakenSpawnCellEndsTheGameAndKeepsTheKinds) {
    StartGame();
    SetGlass({"...1...", "...2...", "...1...", "...2...", "...1...", "...2...", "...1...",
              "...2...", "...1...", "...2...", "...1...", "...2...", "...1...", "...2...",
              "...1...", "...2...", "...1..."});
    const auto piece = W->Piece;
    const auto next = W->NextKinds;
    W->NextPiece(true);
    EXPECT_EQ(W->Game.Playing, 0);
    EXPECT_FALSE(W->mover.Enabled());
    EXPECT_EQ(W->NextKinds, next);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(W->Piece[i].Kind, piece[i].Kind);
        EXPECT_EQ(W->Piece[i].Row, piece[i].Row);
    }
}

} // namespace
