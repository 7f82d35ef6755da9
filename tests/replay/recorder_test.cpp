// What the recorder writes, record by record: each input that changes a game with its value and
// its time on the game's clock, nothing for inputs that change nothing (keys and ticks while
// paused, a second loss of the focus), the question's pause and its answer, and the start, the
// end and the times of a game begun over another. Playing a replay back cannot see these: a
// focus loss recorded as the Pause button pauses the watched game just the same, but plays a
// tune the game never played.
#include "game/game_services.h"
#include "game/quiet_view.h"
#include "replay/recorded_game.h"
#include "replay/replay.h"
#include "replay/replay_rules.h"
#include <ctime>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A screen that shows nothing; its questions take the player AskMs and are answered Answer; its
// times of day are 1000, 2000, 3000... ms, so that each seed says which one it was.
class TQuietScreen : public TQuietView, public TGameServices {
public:
    explicit TQuietScreen(std::uint64_t& now) : Now(now) {}
    bool Answer = false;
    int AskMs = 250;
    TTopTenTable Table = DefaultTopTen();

    bool Ask(const std::string&) override {
        Now += std::uint64_t(AskMs);
        return Answer;
    }
    int ChooseBonusKind() override { return 0; }
    bool LoadTopTen(TTopTenTable& table) override {
        table = Table;
        return true;
    }
    bool SaveTopTen(TTopTenTable& table, const std::string& name, std::int32_t score) override {
        EnterTopTenResult(Table, name, score);
        table = Table;
        return true;
    }
    void Wait(int ms) override { Now += std::uint64_t(ms); }
    void StartFall(int) override {}
    void StopFall() override {}
    std::uint32_t TimeOfDayMs() override { return Next += 1000; }
    std::uint32_t Next = 0;

private:
    std::uint64_t& Now;
};

struct TRecorder : ::testing::Test {
    TRecorder() {
        Game.OnGameEnd = [this](const TReplay& r) { Ended.push_back(r); };
        Screen.Table[1].SetName("Best");
        Screen.Table[1].Score = 500;
        Game.LoadTopTen();
        Game.InitGame();
    }
    // The game's clock at ms after the start of the test.
    void At(std::uint64_t ms) { Now = 1'000'000 + ms; }

    std::uint64_t Now = 1'000'000;
    TQuietScreen Screen{Now};
    TRecordedGame Game{Screen, Screen, [this] { return Now; }};
    std::vector<TReplay> Ended;
};

TReplayRecord R(std::uint32_t t, TReplayInput input, std::uint32_t value = 0) {
    return {t, input, value};
}

} // namespace

std::ostream& operator<<(std::ostream& out, const TReplayRecord& r) {
    return out << "{" << r.TimeMs << " ms, input " << int(r.Input) << ", " << r.Value << "}";
}

// Every input of a game, each in the mode where it counts and in one where it does not, the
// questions answered no, then the game broken off by a new one: the first game's replay ends
// with the question that broke it, the new one's clock starts once the answer is given.
TEST_F(TRecorder, RecordsWhatChangesTheGameAtItsTimeAndNothingElse) {
    const std::time_t before = std::time(nullptr);
    const std::array<std::uint8_t, 3> firstKinds = Game.Play().State().NextKinds;
    At(0);
    Game.StartNewGameCommand(); // no game yet: no question
    ASSERT_EQ(Game.Play().Mode(), TMode::Running);
    At(100), Game.Key(TGameKey::Rotate);
    At(200), Game.Key(TGameKey::ShiftLeft);
    At(300), Game.Key(TGameKey::ShiftRight);
    At(400), Game.FallTick();
    At(500), Game.Deactivated();
    // Paused: keys, ticks and another loss of the focus change nothing.
    At(600), Game.Key(TGameKey::ShiftLeft), Game.Key(TGameKey::Drop), Game.FallTick();
    At(700), Game.Deactivated();
    At(800), Game.PauseCommand(); // continues
    At(900), Game.PauseCommand();
    At(950), Game.TopTenCommand(); // the list over the paused game
    At(1000), Game.PauseCommand();
    At(1100), Game.TopTenCommand();
    ASSERT_EQ(Game.Play().Mode(), TMode::ListShown);
    At(1150), Game.Key(TGameKey::ShiftLeft); // under the list
    At(1200), Game.PauseCommand();           // the list goes, the game goes on
    ASSERT_EQ(Game.Play().Mode(), TMode::Running);
    At(1300), Game.PauseForCommand();
    At(1400), Game.PauseCommand();
    Screen.Answer = false;
    At(1500);
    EXPECT_FALSE(Game.ExitCommand()); // the answer comes 250 ms later
    At(2000), Game.StartNewGameCommand();
    ASSERT_EQ(Game.Play().Mode(), TMode::Running);
    ASSERT_TRUE(Ended.empty()) << "a game thought better of breaking goes on";
    const TGame broken = Game.Play().Game();
    Screen.Answer = true;
    At(3000), Game.StartNewGameCommand(); // answered yes at 3250
    At(3350), Game.Key(TGameKey::ShiftLeft);
    At(3360), Game.Key(TGameKey::ShiftLeft);
    const std::time_t after = std::time(nullptr);

    ASSERT_EQ(Ended.size(), 1u);
    const TReplay& first = Ended[0];
    EXPECT_EQ(first.Records,
              (std::vector<TReplayRecord>{
                  R(0, TReplayInput::Start),
                  R(0, TReplayInput::Seed, 3000), // the start-up drew with 1000 and 2000
                  R(100, TReplayInput::Key, rkRotate),
                  R(200, TReplayInput::Key, rkLeft),
                  R(300, TReplayInput::Key, rkRight),
                  R(400, TReplayInput::Tick),
                  R(500, TReplayInput::Pause, rpFocusLost),
                  R(800, TReplayInput::Continue, rcCommand),
                  R(900, TReplayInput::Pause, rpCommand),
                  R(950, TReplayInput::Pause, rpTopTen),
                  R(1000, TReplayInput::Continue, rcCommand),
                  R(1100, TReplayInput::Pause, rpTopTen),
                  R(1200, TReplayInput::Continue, rcCommand),
                  R(1300, TReplayInput::Pause, rpOther),
                  R(1400, TReplayInput::Continue, rcCommand),
                  R(1500, TReplayInput::Pause, rpOther),
                  R(1750, TReplayInput::Continue, rcAnswer),
                  R(2000, TReplayInput::Pause, rpOther),
                  R(2250, TReplayInput::Continue, rcAnswer),
                  R(3000, TReplayInput::Pause, rpOther),
              }));
    EXPECT_EQ(first.End, TReplayEnd::BrokenOff);
    EXPECT_EQ(first.Score, broken.Score);
    EXPECT_EQ(first.Level, broken.Level);
    EXPECT_EQ(first.Place, broken.Place);
    EXPECT_EQ(first.FirstKinds, firstKinds);
    EXPECT_EQ(first.Rules, GameReplayRules());
    EXPECT_EQ(first.TopTen[0], (TReplayScore{"Best", 500}));
    EXPECT_EQ(first.TopTen[9], (TReplayScore{"No Name", 0}));
    EXPECT_GE(first.StartedAt, std::int64_t(before)) << "seconds since 1970";
    EXPECT_LE(first.StartedAt, std::int64_t(after));
    EXPECT_NO_THROW(EncodeReplay(first)) << "what is recorded can be written";

    // The program closes on the new game: its replay ends there, on its own clock.
    Game.Closing();
    ASSERT_EQ(Ended.size(), 2u);
    const TReplay& second = Ended[1];
    EXPECT_EQ(second.Records, (std::vector<TReplayRecord>{
                                  R(0, TReplayInput::Start),
                                  R(0, TReplayInput::Seed, 4000),
                                  R(100, TReplayInput::Key, rkLeft),
                                  R(110, TReplayInput::Key, rkLeft),
                              }));
    EXPECT_EQ(second.End, TReplayEnd::Closed);
    EXPECT_EQ(second.Place, Game.Play().Game().Place);
    EXPECT_NO_THROW(EncodeReplay(second));
    Game.Closing();
    EXPECT_EQ(Ended.size(), 2u) << "a replay is handed on once";
}

// A game played to its end: the replay ends with the landing that ended it, as a game over with
// the game's result, and what comes after it (the name entry, the next start) is not its.
TEST_F(TRecorder, AGameOverEndsItsReplayWithTheResult) {
    At(0);
    Game.StartNewGameCommand();
    std::uint64_t t = 0;
    for (int i = 0; i < 5000 && Game.Play().Game().Playing; ++i) {
        At(t += 10);
        if (i % 2)
            Game.Key(TGameKey::Drop);
        else
            Game.FallTick();
    }
    ASSERT_FALSE(Game.Play().Game().Playing);
    ASSERT_EQ(Ended.size(), 1u);
    const TReplay& r = Ended[0];
    EXPECT_EQ(r.End, TReplayEnd::GameOver);
    EXPECT_EQ(r.Score, Game.Play().Game().Score);
    EXPECT_EQ(r.Level, Game.Play().Game().Level);
    EXPECT_EQ(r.Place, Game.Play().Game().Place);
    ASSERT_GE(r.Records.size(), 3u);
    EXPECT_LE(r.Records.back().TimeMs, std::uint32_t(t));
    EXPECT_GE(r.Records.back().TimeMs, std::uint32_t(t - 10)) << "it ends where the game did";
    EXPECT_NO_THROW(EncodeReplay(r));
    At(t + 100), Game.FallTick(), Game.Key(TGameKey::Drop), Game.Deactivated();
    Game.Closing();
    EXPECT_EQ(Ended.size(), 1u) << "no game, no replay";
}
