// Replays of real games: a bot plays many seeded games against the game object, breaking some
// off, pausing, losing the focus, opening the list and choosing bonuses; each game's replay,
// through its file's bytes, is played into a fresh game, and after every landing the glass, the
// pieces, the score, the level and the tallies are the same. The golden replays kept in
// tests/replay/replays/ must still play to their kept final state.
#include "game/game_services.h"
#include "game/quiet_view.h"
#include "game/rules.h"
#include "replay/recorded_game.h"
#include "replay/replay.h"
#include "replay/watched_game.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef GEMSTACK_REPLAYS_DIR
#error "GEMSTACK_REPLAYS_DIR: the folder of the golden replays"
#endif

namespace {

// What a player sees of a game after a landing: the glass, the pieces, score, level, tallies.
struct TSnapshot {
    std::string Glass;
    std::array<std::uint8_t, 3> Piece{};
    std::array<std::uint8_t, 3> NextKinds{};
    std::int32_t Score = 0;
    std::int32_t Level = 0;
    std::array<std::int32_t, 9> Tallies{};
    friend bool operator==(const TSnapshot&, const TSnapshot&) = default;
};

std::string GlassText(const TGameState& s) {
    std::string text;
    for (int row = 1; row <= s.Game.Rows; ++row) {
        for (int col = 1; col <= s.Game.Columns; ++col)
            text += s.Glass(col, row) ? char('0' + s.Glass(col, row)) : '.';
        text += '\n';
    }
    return text;
}

std::ostream& operator<<(std::ostream& out, const TSnapshot& s) {
    out << "score " << s.Score << " level " << s.Level << " piece";
    for (int k : s.Piece)
        out << ' ' << k;
    out << " next";
    for (int k : s.NextKinds)
        out << ' ' << k;
    out << " tallies";
    for (std::size_t k = 1; k < s.Tallies.size(); ++k)
        out << ' ' << s.Tallies[k];
    return out << "\n" << s.Glass;
}

// The virtual time of a test, in ms.
struct TTime {
    std::uint64_t Ms = 1000;
};

// A screen that shows nothing: it keeps a snapshot at every new piece, runs the fall timer on
// the test's time and gives the answers the bot has chosen.
class TTestScreen : public TQuietView, public TGameServices {
public:
    // The time of day is a sequence drawn from seed.
    TTestScreen(TTime& time, std::uint32_t seed) : Time(time), Draw(seed) {}
    const TGameState* State = nullptr;
    // The snapshots of each game, from the one begun last.
    std::vector<std::vector<TSnapshot>> Games;
    void BeginGame() { Games.emplace_back(); }

    bool FallOn = false;
    int Interval = 0;
    std::uint64_t NextTick = 0;
    int BonusKind = 0;
    bool Answer = false;
    TTopTenTable Table = DefaultTopTen();
    int Bonuses = 0;

    void ShowNextKinds() override {
        if (Games.empty() || !State)
            return;
        TSnapshot s;
        s.Glass = GlassText(*State);
        for (int i = 0; i < 3; ++i)
            s.Piece[size_t(i)] = State->Piece[size_t(i)].Kind;
        s.NextKinds = State->NextKinds;
        s.Score = State->Game.Score;
        s.Level = State->Game.Level;
        // A game's first piece comes before its tallies are cleared, still showing the last
        // game's: a landing's tallies are what count.
        if (!Games.back().empty())
            s.Tallies = State->Game.Tallies;
        Games.back().push_back(s);
    }
    void StartFall(int intervalMs) override {
        FallOn = true;
        Interval = intervalMs;
        NextTick = Time.Ms + std::uint64_t(intervalMs);
    }
    void StopFall() override { FallOn = false; }
    int ChooseBonusKind() override {
        ++Bonuses;
        Time.Ms += 1500; // the player thinks it over
        return BonusKind;
    }
    bool Ask(const std::string&) override { return Answer; }
    void Wait(int ms) override { Time.Ms += std::uint64_t(ms); }
    // The top-ten file.
    bool LoadTopTen(TTopTenTable& table) override {
        table = Table;
        return true;
    }
    bool SaveTopTen(TTopTenTable& table, const std::string& name, std::int32_t score) override {
        EnterTopTenResult(Table, name, score);
        table = Table;
        return true;
    }
    std::uint32_t TimeOfDayMs() override {
        Answers.push_back(Draw() % 86400000u);
        return Answers.back();
    }
    // Every time of day it gave.
    std::vector<std::uint32_t> Answers;

private:
    TTime& Time;
    std::mt19937 Draw;
};

// The bot's plan for a piece: turns, then shifts, then a drop or the fall.
struct TPlan {
    int Turns = 0;
    int Shift = 0;
    bool Drop = true;
};

// Where the piece lands best: most stones removed, then lowest.
TPlan BestPlan(const TGameState& now, std::mt19937& draw) {
    TPlan best;
    int bestValue = -1000000;
    for (int turns = 0; turns < 3; ++turns)
        for (int col = 1; col <= now.Game.Columns; ++col) {
            TGameState s = now;
            for (int t = 0; t < turns; ++t)
                CycleKinds(s);
            LiftPiece(s);
            const int from = s.Piece[0].Col;
            bool blocked = false;
            for (int c = from; c != col; c += col > from ? 1 : -1)
                for (const TPieceCell& cell : s.Piece)
                    blocked = blocked || s.Glass(c + (col > from ? 1 : -1), cell.Row) != 0;
            if (blocked)
                continue;
            for (TPieceCell& cell : s.Piece)
                cell.Col = std::uint8_t(col);
            const int bottom = DropTarget(s);
            MovePiece(s, col, bottom);
            const int removed = FindMatches(s);
            const int value = removed * 100 + bottom * 3 + int(draw() % 5);
            if (value > bestValue) {
                bestValue = value;
                best = {turns, col - from, draw() % 4 != 0};
            }
        }
    return best;
}

// Plays with a seed: greedy moves with some mistakes, pauses of every kind, the list, questions
// answered both ways, broken-off games and bonuses. Returns the replays of its games.
struct TBotRun {
    explicit TBotRun(std::uint32_t seed)
        : Draw(seed), Screen(Time, seed), Game(Screen, Screen, [this] { return Time.Ms; }) {
        Screen.State = &Game.Play().State();
        Game.OnGameEnd = [this](const TReplay& r) {
            // Through the file's bytes, as a replay reaches the next program.
            const std::vector<std::uint8_t> bytes = EncodeReplay(r);
            Replays.push_back(DecodeReplay(bytes.data(), bytes.size()));
        };
        Game.LoadTopTen();
        Game.InitGame();
    }

    void StartGame(bool answer) {
        Screen.Answer = answer;
        if (!Game.Play().Game().Playing || answer)
            Screen.BeginGame();
        if (Starter)
            Starter(Game);
        else
            Game.StartNewGameCommand();
    }
    // How its games start: as Start new game does, unless set.
    std::function<void(TRecordedGame&)> Starter;

    void Run(int games, int maxSteps) {
        StartGame(false);
        TPlan plan;
        bool planned = false; // a plan for the piece under way
        std::size_t pieces = 0;
        for (int step = 0; step < maxSteps; ++step) {
            Time.Ms += 20 + Draw() % 60;
            const TMode mode = Game.Play().Mode();
            if (!Game.Play().Game().Playing) {
                if (int(Replays.size()) >= games)
                    return;
                if (mode == TMode::NameEntry)
                    for (char c : std::string("Bot\r"))
                        Game.TypeKey(c);
                StartGame(false);
                continue;
            }
            if (Screen.FallOn && Time.Ms >= Screen.NextTick) {
                Screen.NextTick = Time.Ms + std::uint64_t(Screen.Interval);
                Screen.BonusKind = int(Draw() % 9); // 0: closed without a choice
                Game.FallTick();
                continue;
            }
            const unsigned roll = Draw() % 1000;
            if (mode != TMode::Running) {
                // Paused, perhaps under the list: go on, in one of two ways.
                if (roll < 30)
                    Game.PauseCommand();
                continue;
            }
            if (roll < 3) {
                Game.PauseCommand();
                continue;
            }
            if (roll < 5) {
                Game.Deactivated();
                continue;
            }
            if (roll < 6) {
                Game.TopTenCommand();
                continue;
            }
            if (roll < 7) {
                Game.PauseForCommand();
                continue;
            }
            if (roll < 8) {
                // Break the game now and then, or think better of it.
                StartGame(Draw() % 10 == 0);
                continue;
            }
            if (roll < 9) {
                Screen.Answer = false;
                Game.ExitCommand();
                continue;
            }
            const std::size_t now = Screen.Games.back().size();
            if (now != pieces) {
                pieces = now;
                plan = BestPlan(Game.Play().State(), Draw);
                planned = true;
            }
            if (!planned)
                continue;
            Screen.BonusKind = int(1 + Draw() % 8);
            if (plan.Turns > 0) {
                --plan.Turns;
                Game.Key(TGameKey::Rotate);
            } else if (plan.Shift != 0) {
                const bool right = plan.Shift > 0;
                plan.Shift += right ? -1 : 1;
                Game.Key(right ? TGameKey::ShiftRight : TGameKey::ShiftLeft);
            } else if (plan.Drop) {
                planned = false;
                Game.Key(TGameKey::Drop);
            }
            if (roll > 990) // a stray key
                Game.Key(TGameKey(Draw() % 4));
        }
        Game.Closing();
    }

    std::mt19937 Draw;
    TTime Time;
    TTestScreen Screen;
    TRecordedGame Game;
    std::vector<TReplay> Replays;
};

// The replay played into a game of its own, as the program watches one: it asks nobody, so its
// seeds, its choices and its table are the replay's alone.
struct TWatch {
    explicit TWatch(const TReplay& replay) : Screen(Time, 12345), Game(Screen, replay) {
        Screen.State = &Game.Play().State();
        Screen.BeginGame();
        Game.PlayUntil(0xffffffffu);
    }
    TTime Time;
    TTestScreen Screen;
    TWatchedGame Game;
};

} // namespace

TEST(ReplayRoundTrip, EveryGameOfManySeedsPlaysBackLandingForLanding) {
    int games = 0, bonuses = 0, brokenOff = 0, closed = 0;
    std::size_t landings = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        TBotRun bot(seed);
        // Some runs end with the program closed on a game.
        bot.Run(3, seed % 8 == 0 ? 4000 : 30000);
        ASSERT_EQ(bot.Replays.size(), bot.Screen.Games.size()) << "seed " << seed;
        bonuses += bot.Screen.Bonuses;
        for (std::size_t g = 0; g < bot.Replays.size(); ++g) {
            const TReplay& replay = bot.Replays[g];
            TWatch watch(replay);
            SCOPED_TRACE("seed " + std::to_string(seed) + ", game " + std::to_string(g + 1));
            EXPECT_EQ(watch.Game.Mismatch(), "");
            ASSERT_EQ(watch.Screen.Games.size(), 1u);
            const auto& played = bot.Screen.Games[g];
            const auto& watched = watch.Screen.Games[0];
            ASSERT_EQ(watched.size(), played.size());
            for (std::size_t i = 0; i < played.size(); ++i)
                ASSERT_EQ(watched[i], played[i]) << "after landing " << i;
            EXPECT_EQ(watch.Game.Play().Game().Score, replay.Score);
            EXPECT_EQ(watch.Game.Play().Game().Level, replay.Level);
            if (replay.End == TReplayEnd::GameOver) {
                EXPECT_FALSE(watch.Game.Play().Game().Playing);
            }
            EXPECT_EQ(watch.Game.Play().Game().Place, replay.Place);
            ++games;
            landings += played.size();
            brokenOff += replay.End == TReplayEnd::BrokenOff;
            closed += replay.End == TReplayEnd::Closed;
        }
    }
    std::cout << games << " games, " << landings << " landings, " << bonuses << " bonuses, "
              << brokenOff << " broken off, " << closed << " closed\n";
    // The bot reached what it should: many games, bonuses, games broken off and left.
    EXPECT_GE(games, 100);
    EXPECT_GT(bonuses, 0);
    EXPECT_GT(brokenOff, 0);
    EXPECT_GT(closed, 0);
}

TEST(ReplayRoundTrip, AReplayThatDoesNotFitItsGameIsNoticed) {
    TBotRun bot(7);
    bot.Run(1, 30000);
    ASSERT_FALSE(bot.Replays.empty());
    TReplay replay = bot.Replays[0];
    // A seed taken away: the game asks for one the replay no longer has where it asks.
    const auto seed =
        std::find_if(replay.Records.begin() + 2, replay.Records.end(),
                     [](const TReplayRecord& r) { return r.Input == TReplayInput::Seed; });
    ASSERT_NE(seed, replay.Records.end());
    replay.Records.erase(seed);
    TWatch watch(replay);
    EXPECT_NE(watch.Game.Mismatch(), "");
}

namespace {

namespace fs = std::filesystem;

// What a golden replay must still come to: its score, level and place, and the glass, pieces
// and tallies at its last landing.
std::string FinalState(const TWatchedGame& game, const std::vector<TSnapshot>& landings) {
    std::ostringstream out;
    const TGame& g = game.Play().Game();
    out << "score " << g.Score << "\nlevel " << g.Level << "\nplace " << int(g.Place) << "\n";
    out << "landings " << landings.size() << "\nlast: ";
    if (!landings.empty())
        out << landings.back();
    return out.str();
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// GEMSTACK_RECORD_REPLAYS=1 keeps new golden replays: the bot's games of a few seeds, each
// with the state it ends in. Look at what changed before committing them.
TEST(GoldenReplays, PlayToTheirKeptFinalState) {
    const fs::path dir = GEMSTACK_REPLAYS_DIR;
    if (std::getenv("GEMSTACK_RECORD_REPLAYS")) {
        for (std::uint32_t seed : {2u, 5u, 19u}) {
            TBotRun bot(seed);
            bot.Run(1, 30000);
            const std::vector<std::uint8_t> bytes = EncodeReplay(bot.Replays.at(0));
            const fs::path file = dir / ("bot-" + std::to_string(seed) + ".replay");
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
    }
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".replay")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const TReplay replay = ReadReplayFile(entry.path().string());
        TWatch watch(replay);
        EXPECT_EQ(watch.Game.Mismatch(), "");
        EXPECT_EQ(watch.Game.Play().Game().Score, replay.Score);
        EXPECT_EQ(watch.Game.Play().Game().Level, replay.Level);
        const std::string state = FinalState(watch.Game, watch.Screen.Games.at(0));
        fs::path stateFile = entry.path();
        stateFile.replace_extension(".state");
        if (std::getenv("GEMSTACK_RECORD_REPLAYS") && !fs::exists(stateFile))
            std::ofstream(stateFile, std::ios::binary) << state;
        EXPECT_EQ(state, ReadText(stateFile));
        ++kept;
    }
    EXPECT_GE(kept, 3);
}

namespace {

std::vector<std::uint32_t> SeedsOf(const TReplay& replay) {
    std::vector<std::uint32_t> seeds;
    for (const TReplayRecord& r : replay.Records)
        if (r.Input == TReplayInput::Seed)
            seeds.push_back(r.Value);
    return seeds;
}

// The kinds of each piece of a game as it came in.
std::vector<std::array<std::uint8_t, 3>> PiecesOf(const std::vector<TSnapshot>& game) {
    std::vector<std::array<std::uint8_t, 3>> pieces;
    for (const TSnapshot& s : game)
        pieces.push_back(s.Piece);
    return pieces;
}

// Each of the bot's games played through its replay again: the same landings, the same end.
void ExpectPlaysToItsOwnEnd(const TBotRun& bot) {
    ASSERT_EQ(bot.Replays.size(), bot.Screen.Games.size());
    for (std::size_t g = 0; g < bot.Replays.size(); ++g) {
        TWatch watch(bot.Replays[g]);
        EXPECT_EQ(watch.Game.Mismatch(), "") << "game " << g + 1;
        EXPECT_EQ(watch.Screen.Games.at(0), bot.Screen.Games[g]) << "game " << g + 1;
        EXPECT_EQ(watch.Game.Play().Game().Score, bot.Replays[g].Score) << "game " << g + 1;
        EXPECT_EQ(watch.Game.Play().Game().Place, bot.Replays[g].Place) << "game " << g + 1;
    }
}

} // namespace

// A race plays the rival's stones: its first piece and then every piece the rival had, in the
// same order however differently it is played; past them, the clock's. Its replay says whom it
// raced and how the rival's score stood at each piece, and plays back to its own end without
// the rival.
TEST(Challenges, ARaceDrawsTheRivalsStonesThenTheClocks) {
    TBotRun rivalBot(11);
    rivalBot.Run(1, 2500); // a short game, closed early
    ASSERT_EQ(rivalBot.Replays.size(), 1u);
    const TReplay rival = rivalBot.Replays[0];
    const auto rivalPieces = PiecesOf(rivalBot.Screen.Games.at(0));

    // The bot breaks a race now and then for another one: each starts on the same stones.
    TBotRun bot(12);
    bot.Starter = [&](TRecordedGame& game) { game.StartRace(rival, 0xc0ffee); };
    bot.Run(2, 30000);
    ASSERT_EQ(bot.Replays.size(), bot.Screen.Games.size());
    const std::vector<std::uint32_t> rivalSeeds = SeedsOf(rival);
    const auto& rivalGame = rivalBot.Screen.Games.at(0);
    bool outlasted = false;
    for (std::size_t g = 0; g < bot.Replays.size(); ++g) {
        SCOPED_TRACE("race " + std::to_string(g + 1));
        const TReplay& raced = bot.Replays[g];
        const auto pieces = PiecesOf(bot.Screen.Games[g]);
        for (std::size_t i = 0; i < std::min(pieces.size(), rivalPieces.size()); ++i)
            EXPECT_EQ(pieces[i], rivalPieces[i]) << "piece " << i + 1;
        const std::vector<std::uint32_t> seeds = SeedsOf(raced);
        const std::size_t shared = std::min(seeds.size(), rivalSeeds.size());
        EXPECT_TRUE(std::equal(rivalSeeds.begin(), rivalSeeds.begin() + std::ptrdiff_t(shared),
                               seeds.begin()));
        EXPECT_EQ(raced.FirstKinds, rival.FirstKinds);
        EXPECT_EQ(raced.Challenge.Kind, TChallengeKind::Race);
        EXPECT_EQ(raced.Challenge.RivalChecksum, 0xc0ffeeu);
        EXPECT_EQ(raced.Challenge.RivalStartedAt, rival.StartedAt);
        EXPECT_EQ(raced.Challenge.RivalScore, rival.Score);
        // The rival's score as each of its pieces came in: what its own landings showed.
        ASSERT_EQ(raced.Challenge.RivalScores.size(), rivalGame.size());
        for (std::size_t i = 0; i < rivalGame.size(); ++i)
            EXPECT_EQ(raced.Challenge.RivalScores[i], rivalGame[i].Score) << "piece " << i + 1;
        if (seeds.size() <= rivalSeeds.size() + 2 || g + 1 != bot.Replays.size())
            continue;
        // Past the rival's, each seed is the clock's, asked as the piece came (the last game's
        // are the last the clock gave).
        outlasted = true;
        const std::size_t after = seeds.size() - rivalSeeds.size();
        ASSERT_GE(bot.Screen.Answers.size(), after);
        EXPECT_TRUE(std::equal(seeds.begin() + std::ptrdiff_t(rivalSeeds.size()), seeds.end(),
                               bot.Screen.Answers.end() - std::ptrdiff_t(after)));
    }
    EXPECT_TRUE(outlasted) << "the last race outlasts its rival";
    ExpectPlaysToItsOwnEnd(bot);
}

// A race asked for over a game in play breaks it only when the player says so: kept, the game
// goes on with its own next piece and stones.
TEST(Challenges, ARaceOverAGameInPlayStartsOnlyWhenItIsBroken) {
    TBotRun rivalBot(11);
    rivalBot.Run(1, 2500);
    const TReplay rival = rivalBot.Replays.at(0);
    TBotRun bot(13);
    bot.Game.StartNewGameCommand();
    const auto next = bot.Game.Play().State().NextKinds;
    bot.Screen.Answer = false;
    bot.Game.StartRace(rival, 1);
    EXPECT_EQ(bot.Game.Play().State().NextKinds, next);
    EXPECT_EQ(bot.Game.Challenge().Kind, TChallengeKind::None);
    bot.Screen.Answer = true;
    bot.Game.StartRace(rival, 1);
    EXPECT_EQ(bot.Game.Challenge().Kind, TChallengeKind::Race);
    EXPECT_EQ(bot.Game.Play().State().Piece[0].Kind, rival.FirstKinds[0]);
    EXPECT_EQ(bot.Game.PiecesIn(), 1);
    ASSERT_EQ(bot.Replays.size(), 1u) << "the broken game's replay";
    EXPECT_EQ(bot.Replays[0].Challenge.Kind, TChallengeKind::None);
}

// The day's stones are the day's alone: two games played differently on one day draw the same
// pieces, the next day other ones; each plays back to its own end.
TEST(Challenges, TheDaysStonesAreTheSameAllDayAndOthersTheNext) {
    constexpr std::int32_t kDay = 20822; // 2027-01-04
    auto play = [](std::uint32_t seed, std::int32_t day) {
        auto bot = std::make_unique<TBotRun>(seed);
        bot->Starter = [day](TRecordedGame& game) { game.StartDay(day); };
        bot->Run(1, 12000);
        return bot;
    };
    const auto first = play(21, kDay), second = play(22, kDay), next = play(21, kDay + 1);
    const auto a = PiecesOf(first->Screen.Games.at(0)), b = PiecesOf(second->Screen.Games.at(0)),
               c = PiecesOf(next->Screen.Games.at(0));
    const std::size_t shared = std::min(a.size(), b.size());
    ASSERT_GE(shared, 10u);
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + std::ptrdiff_t(shared), b.begin()));
    ASSERT_GE(c.size(), 10u);
    EXPECT_NE(std::vector(a.begin(), a.begin() + 10), std::vector(c.begin(), c.begin() + 10));
    EXPECT_EQ(first->Replays.at(0).Challenge.Kind, TChallengeKind::Day);
    EXPECT_EQ(first->Replays.at(0).Challenge.Day, kDay);
    for (const auto* bot : {first.get(), second.get(), next.get()})
        ExpectPlaysToItsOwnEnd(*bot);
}
