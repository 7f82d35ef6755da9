#include "replay/recorded_game.h"
#include "replay/replay_rules.h"
#include <ctime>

namespace {

// A game runs, paused, perhaps with the list over it: the Pause button continues it.
bool PausedGame(const TGameplay& play) {
    return play.Mode() == TMode::Paused ||
           (play.Mode() == TMode::ListShown && play.ModeUnderList() == TMode::Paused);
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

void TRecordedGame::StartNewGameCommand() {
    const bool inGame = Gameplay.Game().Playing;
    const bool running = Gameplay.Mode() == TMode::Running;
    // What the new game, if one starts, starts with; the one it breaks keeps its result.
    const TReplay start = StartOf();
    const TGame before = Gameplay.Game();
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
        throw;
    }
    const bool started = inGame ? Answer : Gameplay.Game().Playing != 0;
    TReplay fresh = std::move(*Recording);
    Recording = std::move(broken);
    StartedAt = brokenStart;
    if (!started) {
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
    const std::uint32_t t = Services.TimeOfDayMs();
    Record(TReplayInput::Seed, t);
    return t;
}
