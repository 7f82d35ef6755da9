// Challenges in the window: C on the list races the chosen result's replay, and the status panel
// follows the rival's score piece by piece beside the player's, then says who won by how much;
// the race's own replay, watched, shows its rival the same way; a row without a replay races
// nothing; the day's stones show the best of the day among the kept replays. The golden replays
// of tests/replay/replays are the rivals.
#include "input/keyboard.h"
#include "replay/replay_store.h"
#include "replay/watched_game.h"
#include "tests/support/game_fixture.h"
#include <ctime>
#include <fstream>

#ifndef GEMSTACK_REPLAYS_DIR
#error "GEMSTACK_REPLAYS_DIR: the folder of the golden replays"
#endif

namespace {

namespace fs = std::filesystem;

enum { kTopTen = 3 };

class ChallengeTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Ruby's 2051 with its replay (bot-19); Opal's 1300 without one.
        fs::create_directory(Dir / kReplayFolderName);
        fs::copy_file(fs::path(GEMSTACK_REPLAYS_DIR) / "bot-19.replay",
                      Dir / kReplayFolderName / "bot-19.replay");
        Rival = ReadReplayFile((Dir / kReplayFolderName / "bot-19.replay").string());
        StoreTopTenResult(TopTen(), kTopTenFile, "Ruby", 2051);
        StoreTopTenResult(TopTen(), kTopTenFile, "Opal", 1300);
        W->ReplayPlayer().Now = [this] { return SteadyNow; };
        W->KeepReplays();
    }
    void TearDown() override {
        EXPECT_EQ(Errors, std::vector<std::string>{});
        GameFixture::TearDown();
    }
    // What the status panel says in place of the top score and the best name.
    std::vector<std::string> Standing() {
        const auto& s = W->WindowParts().Panels.Standing;
        if (!s)
            return {};
        return {s->Labels[0], s->Values[0], s->Labels[1], s->Values[1]};
    }
    TReplay Rival;
    std::uint64_t SteadyNow = 1'000'000;
};

} // namespace

TEST_F(ChallengeTest, ARaceFromTheListFollowsItsRivalPieceByPieceAndSaysWhoWon) {
    ShowList();
    ASSERT_EQ(W->ReplayPlayer().ChosenResult(), 1);
    TapKey('C');
    ASSERT_EQ(Play().Mode(), TMode::Running);
    ASSERT_EQ(W->Record().Challenge().Kind, TChallengeKind::Race);
    EXPECT_EQ(W->Record().Challenge().RivalStartedAt, Rival.StartedAt);
    EXPECT_EQ(W->Record().Challenge().RivalChecksum,
              ReadReplaySummary((Dir / kReplayFolderName / "bot-19.replay").string()).Checksum);
    EXPECT_EQ(S().Piece[0].Kind, Rival.FirstKinds[0]);
    const std::vector<std::int32_t> rival = ScoresByPiece(Rival);
    // The player scores now and then, out of step with the rival; the panel follows each piece.
    // The glass is emptied now and then for a while: the race outlasts the rival's quiet start.
    std::size_t pieces = 1;
    bool rivalScored = false;
    for (; Play().Game().Playing && pieces < 200; ++pieces) {
        ASSERT_EQ(W->Record().PiecesIn(), int(pieces));
        const std::int32_t theirs = rival.at(pieces - 1);
        rivalScored = rivalScored || theirs > 0;
        const std::int32_t mine = Play().Game().Score;
        const std::string by = std::to_string(mine > theirs ? mine - theirs : theirs - mine);
        EXPECT_EQ(Standing(), (std::vector<std::string>{"Rival:", std::to_string(theirs),
                                                        mine > theirs   ? "Ahead by"
                                                        : mine < theirs ? "Behind by"
                                                                        : "Level",
                                                        mine == theirs ? "" : by}))
            << "piece " << pieces;
        W->Record().Key(TGameKey::Drop);
        if (pieces % 5 == 0) {
            G().Score += 70;
            W->View().ShowStatus();
            if (pieces < 60)
                SetGlass({});
        }
    }
    ASSERT_FALSE(Play().Game().Playing) << "the glass fills on the spot";
    ASSERT_TRUE(rivalScored) << "the race saw the rival score";
    const std::int32_t mine = Play().Game().Score;
    ASSERT_LT(mine, Rival.Score);
    EXPECT_EQ(Standing(),
              (std::vector<std::string>{"Rival:", std::to_string(Rival.Score), "You lost by",
                                        std::to_string(Rival.Score - mine)}));
}

// The race's own replay, watched from its game-over screen, shows its rival in place of its
// place, and at its end who won; C there races it, on the same stones.
TEST_F(ChallengeTest, ARacesReplayShowsItsRivalAndIsRacedAgain) {
    for (int i = 1; i <= 8; ++i)
        StoreTopTenResult(TopTen(), kTopTenFile, "High", 100000 + i);
    ShowList();
    TapKey('C');
    ASSERT_EQ(W->Record().Challenge().Kind, TChallengeKind::Race);
    for (int i = 0; i < 40 && Play().Game().Playing; ++i)
        W->Record().Key(TGameKey::Drop);
    ASSERT_EQ(Play().Mode(), TMode::GameOver) << "a result of no place";
    ASSERT_TRUE(W->ReplayPlayer().LastGame());
    EXPECT_EQ(W->ReplayPlayer().LastGame()->Challenge.RivalScores, ScoresByPiece(Rival));
    TapKey('R');
    ASSERT_TRUE(W->ReplayPlayer().Watching());
    // As far as its first moment takes it (the whole game, when it was played within a ms).
    W->ReplayPlayer().PlayUntil(0);
    const TWatchedGame& watched = *W->ReplayPlayer().WatchedGame();
    if (watched.Play().Game().Playing) {
        EXPECT_EQ(Standing()[1],
                  std::to_string(ScoresByPiece(Rival).at(std::size_t(watched.PiecesIn()) - 1)));
    }
    EXPECT_EQ(Standing()[0], "Rival:");
    W->ReplayPlayer().PlayUntil(0xffffffffu);
    ASSERT_TRUE(W->ReplayPlayer().Ended());
    const std::int32_t its = W->ReplayPlayer().WatchedGame()->Play().Game().Score;
    EXPECT_EQ(its, W->ReplayPlayer().LastGame()->Score);
    EXPECT_EQ(Standing(),
              (std::vector<std::string>{"Rival:", std::to_string(Rival.Score), "It lost by",
                                        std::to_string(Rival.Score - its)}));
    TapKey('C');
    EXPECT_FALSE(W->ReplayPlayer().Watching());
    EXPECT_EQ(Play().Mode(), TMode::Running);
    EXPECT_EQ(S().Piece[0].Kind, Rival.FirstKinds[0]);
    EXPECT_EQ(W->Record().Challenge().RivalStartedAt, W->ReplayPlayer().LastGame()->StartedAt);
}

TEST_F(ChallengeTest, ARowWithoutAReplayRacesNothing) {
    ShowList();
    W->Act({TAct::Race, 2}); // Opal's 1300
    EXPECT_EQ(Play().Mode(), TMode::ListShown);
    EXPECT_EQ(W->Record().Challenge().Kind, TChallengeKind::None);
    EXPECT_EQ(Standing(), std::vector<std::string>{});
}

TEST_F(ChallengeTest, TheDaysStonesShowTheBestOfTheDayAmongTheKeptReplays) {
    constexpr std::int32_t kDay = 20822;
    // Two games of the day, one of the day before, and a race of more than them all.
    int n = 0;
    for (const auto& [kind, day, score] : {std::tuple{TChallengeKind::Day, kDay, 300},
                                           {TChallengeKind::Day, kDay, 700},
                                           {TChallengeKind::Day, kDay - 1, 900},
                                           {TChallengeKind::Race, 0, 950}}) {
        TReplay r = Rival;
        r.Challenge.Kind = kind;
        r.Challenge.Day = day;
        r.Score = score;
        const std::vector<std::uint8_t> bytes = EncodeReplay(r);
        std::ofstream(Dir / kReplayFolderName / ("day-" + std::to_string(++n) + ".replay"),
                      std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    W->Record().StartDay(kDay);
    ASSERT_EQ(Play().Mode(), TMode::Running);
    EXPECT_EQ(Standing(), (std::vector<std::string>{"Day:", "2027-01-04", "Best today:", "700"}));
}

// D at the start prompt plays the day's stones of today, by UTC.
TEST_F(ChallengeTest, DAtTheStartPromptPlaysTodaysStones) {
    const std::int32_t today = std::int32_t(std::time(nullptr) / 86400);
    TapKey('D');
    ASSERT_EQ(Play().Mode(), TMode::Running);
    ASSERT_EQ(W->Record().Challenge().Kind, TChallengeKind::Day);
    // A test that runs over midnight sees the day after.
    EXPECT_LE(W->Record().Challenge().Day - today, 1);
    EXPECT_GE(W->Record().Challenge().Day, today);
}

// A race's result on the list: its mark says it was a race, a second triangle left of the play
// mark, where a game of its own has none.
TEST_F(ChallengeTest, ARacesResultIsMarkedAsARaceOnTheList) {
    ShowList();
    TapKey('C');
    ASSERT_EQ(W->Record().Challenge().Kind, TChallengeKind::Race);
    G().Score = 5000;
    G().Place = 1;
    for (int i = 0; i < 60 && Play().Game().Playing; ++i)
        W->Record().Key(TGameKey::Drop);
    ASSERT_EQ(Play().Mode(), TMode::NameEntry);
    TApplication::Guard([&] {
        for (char c : std::string("Ace\r"))
            W->FormKeyPress(c);
    });
    ASSERT_EQ(Play().Mode(), TMode::ListShown);
    W->Repaint();
    ASSERT_EQ(Play().TopTen()[1].Name(), "Ace");
    ASSERT_EQ(Play().TopTen()[2].Name(), "Ruby");
    ASSERT_NE(W->ReplayPlayer().ListReplay(1), "");
    ASSERT_NE(W->ReplayPlayer().ListReplay(2), "");
    // The pen's pixels in the span left of the play mark, on the line of result n.
    const auto beside = [&](int n) {
        const int scoreLeft =
            kListScoreRight - W->Font().Width(std::to_string(Play().TopTen()[size_t(n)].Score));
        const int markLeft = scoreLeft - 4 - kListMarkSize.X;
        int pen = 0;
        for (int x = markLeft - kListMarkSize.X - 1; x < markLeft; ++x)
            for (int dy = 0; dy < 15; ++dy)
                pen += Pixel(x, ListLineTop(n) + dy) == W->Canvas().PenColor;
        return pen;
    };
    EXPECT_GT(beside(1), 10) << "the race's mark";
    EXPECT_EQ(beside(2), 0) << "a game of its own";
}
