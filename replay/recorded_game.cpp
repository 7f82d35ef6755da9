#include "replay/recorded_game.h"
#include "game/random.h"
#include "game/rules.h"
#include "replay/replay_rules.h"
#include "replay/watched_game.h"
#include <ctime>
#include <utility>

namespace {

// A game runs, paused, perhaps with the list over it: the Pause button continues it.
bool PausedGame(const TGameplay& play) {
    return play.Mode() == TMode::Paused ||
           (play.Mode() == TMode::ListShown && play.ModeUnderList() == TMode::Paused);
}

// The day's n-th answer: a mix of the day and n that every copy of the game makes alike.
std::uint32_t DaySeed(std::int32_t day, std::uint32_t n) {
    std::uint64_t z = ((std::uint64_t(std::uint32_t(day)) << 32) | n) + 0x9e3779b97f4a7c15u;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return std::uint32_t(z ^ (z >> 31));
}

} // namespace

TRecordedGame::TRecordedGame(TGameView& view, TGameServices& services,
                             std::function<std::uint64_t()> now)
    : Gameplay(view, *this), Services(services), Now(std::move(now)) {}

TRecordedGame::TRecordedGame(TGameView& view, TGameServices& services)
    : TRecordedGame(view, services, SteadyMs) {}

// ---- recording ----

TReplay TRecordedGame::StartOf() const {
    TReplay r;
    r.Rules = GameReplayRules();
    r.StartedAt = std::int64_t(std::time(nullptr));
    r.FirstKinds = Gameplay.State().NextKinds;
    r.DropBonus = Gameplay.State().DropBonus;
    for (std::size_t n = 1; n <= 10; ++n)
        r.TopTen[n - 1] = {Gameplay.TopTen()[n].Name(), Gameplay.TopTen()[n].Score};
    return r;
}

std::uint32_t TRecordedGame::GameTime() const {
    const std::uint64_t t = Now() - StartedAt;
    return t > 0xffffffffu ? 0xffffffffu : std::uint32_t(t);
}

void TRecordedGame::Begin(const TReplay& start, std::uint64_t at) {
    Recording = start;
    Recording->Records.reserve(4096);
    StartedAt = at;
    Recording->Records.push_back({0, TReplayInput::Start, 0});
}

void TRecordedGame::Record(TReplayInput input, std::uint32_t value) {
    if (Recording)
        Recording->Records.push_back({GameTime(), input, value});
}

void TRecordedGame::End(TReplayEnd how, const TGame& result) {
    if (!Recording)
        return;
    TReplay done = std::move(*Recording);
    Recording.reset();
    done.End = how;
    done.Score = result.Score;
    done.Level = result.Level;
    done.Place = result.Place;
    if (OnGameEnd)
        OnGameEnd(done);
}

void TRecordedGame::EndIfOver() {
    if (Recording && !Gameplay.Game().Playing)
        End(TReplayEnd::GameOver, Gameplay.Game());
}

void TRecordedGame::FallTick() {
    // A tick moves the piece only while the game runs.
    if (Gameplay.Mode() == TMode::Running)
        Record(TReplayInput::Tick);
    Gameplay.FallTick();
    EndIfOver();
}

void TRecordedGame::Key(TGameKey key) {
    // The keys move the piece only while the game runs.
    if (Gameplay.Mode() == TMode::Running)
        Record(TReplayInput::Key, ReplayKeyOf(key));
    Gameplay.Key(key);
    EndIfOver();
}

void TRecordedGame::TypeKey(char key) {
    Gameplay.TypeKey(key);
}

void TRecordedGame::Deactivated() {
    if (Gameplay.Mode() == TMode::Running)
        Record(TReplayInput::Pause, rpFocusLost);
    Gameplay.Deactivated();
}

void TRecordedGame::StartRace(const TReplay& rival, std::uint32_t checksum) {
    TStones stones;
    stones.Challenge.Kind = TChallengeKind::Race;
    stones.Challenge.RivalChecksum = checksum;
    stones.Challenge.RivalStartedAt = rival.StartedAt;
    stones.Challenge.RivalScore = rival.Score;
    stones.Challenge.RivalScores = ScoresByPiece(rival);
    stones.FirstKinds = rival.FirstKinds;
    for (const TReplayRecord& r : rival.Records)
        if (r.Input == TReplayInput::Seed)
            stones.Seeds.push_back(r.Value);
    StartOn(std::move(stones));
}

void TRecordedGame::StartDay(std::int32_t day) {
    TStones stones;
    stones.Challenge.Kind = TChallengeKind::Day;
    stones.Challenge.Day = day;
    // The first piece as the game draws kinds, from the day's answer 0.
    TRandom random;
    random.Seed(DaySeed(day, 0));
    for (std::uint8_t& kind : stones.FirstKinds)
        do
            kind = std::uint8_t(random.Next(kKinds + 1));
        while (kind == 0);
    StartOn(std::move(stones));
}

void TRecordedGame::StartOn(TStones stones) {
    Pending = std::move(stones);
    try {
        StartNewGameCommand();
    } catch (...) {
        Pending.reset();
        throw;
    }
    Pending.reset();
}

void TRecordedGame::StartNewGameCommand() {
    const bool inGame = Gameplay.Game().Playing;
    const bool running = Gameplay.Mode() == TMode::Running;
    // What the new game, if one starts, starts with; the one it breaks keeps its result.
    TReplay start = StartOf();
    const TGame before = Gameplay.Game();
    // The seeds the new game draws: a challenge's, else the clock's. A challenge's first piece
    // takes the place of the one drawn ahead once the game is sure to start.
    TStones stones = Pending ? std::move(*Pending) : TStones{};
    Pending.reset();
    const bool challenge = stones.Challenge.Kind != TChallengeKind::None;
    if (challenge) {
        start.FirstKinds = stones.FirstKinds;
        start.Challenge = stones.Challenge;
    }
    const std::array<std::uint8_t, 3> kindsBefore = Gameplay.State().NextKinds;
    TStones stonesBefore = std::exchange(Stones, std::move(stones));
    const auto keepStones = [&] {
        Stones = std::move(stonesBefore);
        Gameplay.Arrange().NextKinds = kindsBefore;
        ChallengeAsked = false;
    };
    if (challenge && !inGame)
        Gameplay.Arrange().NextKinds = Stones.FirstKinds;
    ChallengeAsked = challenge && inGame;
    if (running)
        Record(TReplayInput::Pause, rpOther); // while the question is asked
    Answer = false;
    // The seeds a new game draws belong to it, not to the game it breaks.
    std::optional<TReplay> broken = std::move(Recording);
    const std::uint64_t brokenStart = StartedAt;
    Recording.reset();
    Begin(start, Now());
    try {
        Gameplay.StartNewGameCommand();
    } catch (...) {
        Recording = std::move(broken);
        StartedAt = brokenStart;
        keepStones();
        throw;
    }
    ChallengeAsked = false;
    const bool started = inGame ? Answer : Gameplay.Game().Playing != 0;
    TReplay fresh = std::move(*Recording);
    Recording = std::move(broken);
    StartedAt = brokenStart;
    if (!started) {
        keepStones();
        if (running && Gameplay.Mode() == TMode::Running)
            Record(TReplayInput::Continue, rcAnswer);
        return;
    }
    End(TReplayEnd::BrokenOff, before);
    // The new game's clock starts once it runs, after the question.
    Recording = std::move(fresh);
    for (TReplayRecord& r : Recording->Records)
        r.TimeMs = 0;
    StartedAt = Now();
}

void TRecordedGame::PauseCommand() {
    if (Gameplay.Mode() == TMode::Running)
        Record(TReplayInput::Pause, rpCommand);
    else if (PausedGame(Gameplay))
        Record(TReplayInput::Continue, rcCommand);
    Gameplay.PauseCommand();
}

bool TRecordedGame::ExitCommand() {
    const bool running = Gameplay.Mode() == TMode::Running;
    if (running)
        Record(TReplayInput::Pause, rpOther);
    const bool leave = Gameplay.ExitCommand();
    if (!leave && running && Gameplay.Mode() == TMode::Running)
        Record(TReplayInput::Continue, rcAnswer);
    return leave;
}

void TRecordedGame::TopTenCommand() {
    if (Gameplay.Mode() == TMode::Running || Gameplay.Mode() == TMode::Paused)
        Record(TReplayInput::Pause, rpTopTen);
    Gameplay.TopTenCommand();
}

bool TRecordedGame::PauseForCommand() {
    if (Gameplay.Mode() == TMode::Running)
        Record(TReplayInput::Pause, rpOther);
    return Gameplay.PauseForCommand();
}

void TRecordedGame::Closing() {
    End(TReplayEnd::Closed, Gameplay.Game());
}

// ---- what the game asks for ----

int TRecordedGame::ChooseBonusKind() {
    const int kind = Services.ChooseBonusKind();
    Record(TReplayInput::Bonus, std::uint32_t(kind));
    return kind;
}

bool TRecordedGame::Ask(const std::string& question) {
    Answer = Services.Ask(question);
    if (Answer && ChallengeAsked)
        Gameplay.Arrange().NextKinds = Stones.FirstKinds;
    return Answer;
}

void TRecordedGame::StartFall(int intervalMs) {
    Services.StartFall(intervalMs);
}

void TRecordedGame::StopFall() {
    Services.StopFall();
}

bool TRecordedGame::LoadTopTen(TTopTenTable& table) {
    return Services.LoadTopTen(table);
}

bool TRecordedGame::SaveTopTen(TTopTenTable& table, const std::string& name, std::int32_t score) {
    return Services.SaveTopTen(table, name, score);
}

std::uint32_t TRecordedGame::TimeOfDayMs() {
    // A race's seeds are the rival's while it has them; the day's are the day's alone.
    const std::size_t n = Stones.Taken++;
    std::uint32_t t = 0;
    if (Stones.Challenge.Kind == TChallengeKind::Day)
        t = DaySeed(Stones.Challenge.Day, std::uint32_t(n + 1));
    else if (n < Stones.Seeds.size())
        t = Stones.Seeds[n];
    else
        t = Services.TimeOfDayMs();
    Record(TReplayInput::Seed, t);
    return t;
}
