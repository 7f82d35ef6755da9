#include "replay/recorded_game.h"
#include "base/exceptions.h"
#include "game/rules.h"
#include <chrono>
#include <ctime>

namespace {

TReplayKey KeyOf(TGameKey key) {
    switch (key) {
    case TGameKey::Rotate:
        return rkRotate;
    case TGameKey::ShiftLeft:
        return rkLeft;
    case TGameKey::ShiftRight:
        return rkRight;
    case TGameKey::Drop:
        return rkDrop;
    }
    return rkRotate;
}

TGameKey GameKeyOf(std::uint32_t key) {
    switch (key) {
    case rkLeft:
        return TGameKey::ShiftLeft;
    case rkRight:
        return TGameKey::ShiftRight;
    case rkDrop:
        return TGameKey::Drop;
    default:
        return TGameKey::Rotate;
    }
}

// A game runs, paused, perhaps with the list over it: the Pause button continues it.
bool PausedGame(const TGameplay& play) {
    return play.Mode() == TMode::Paused ||
           (play.Mode() == TMode::ListShown && play.ModeUnderList() == TMode::Paused);
}

} // namespace

TRecordedGame::TRecordedGame(TGameView& view, TGameServices& services,
                             std::function<std::uint64_t()> now)
    : Play(view, *this), Services(services), Now(std::move(now)) {}

std::uint64_t TRecordedGame::SteadyMs() {
    using namespace std::chrono;
    return std::uint64_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TReplayRules TRecordedGame::Rules() {
    TGameState s;
    SetGameDefaults(s);
    return {std::uint8_t(s.Game.Columns), std::uint8_t(s.Game.Rows),
            std::uint8_t(s.Game.KindRange - 1), std::uint8_t(s.Game.BonusThreshold),
            std::uint16_t(kStartFallInterval)};
}

std::string ReplayFitsRules(const TReplay& replay) {
    const TReplayRules want = TRecordedGame::Rules();
    const TReplayRules& got = replay.Rules;
    if (got == want)
        return "";
    return "it was made under other rules than this program's: a glass of " +
           std::to_string(got.Columns) + " columns and " + std::to_string(got.Rows) + " rows, " +
           std::to_string(got.Kinds) + " kinds of stone, a bonus after " +
           std::to_string(got.BonusThreshold) + " of each, a first fall of " +
           std::to_string(got.StartFallInterval) + " ms";
}

// ---- recording ----

TReplay TRecordedGame::StartOf() const {
    TReplay r;
    r.Rules = Rules();
    r.StartedAt = std::int64_t(std::time(nullptr));
    r.FirstKinds = Play.State().NextKinds;
    r.DropBonus = Play.State().DropBonus;
    for (std::size_t n = 1; n <= 10; ++n)
        r.TopTen[n - 1] = {Play.TopTen()[n].Name(), Play.TopTen()[n].Score};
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
    if (Recording && !Play.Game().Playing)
        End(TReplayEnd::GameOver, Play.Game());
}

void TRecordedGame::FallTick() {
    if (Watching())
        return;
    // A tick moves the piece only while the game runs.
    if (Play.Mode() == TMode::Running)
        Record(TReplayInput::Tick);
    Play.FallTick();
    EndIfOver();
}

void TRecordedGame::Key(TGameKey key) {
    if (Watching())
        return;
    // The keys move the piece only while the game runs.
    if (Play.Mode() == TMode::Running)
        Record(TReplayInput::Key, KeyOf(key));
    Play.Key(key);
    EndIfOver();
}

void TRecordedGame::TypeKey(char key) {
    if (!Watching())
        Play.TypeKey(key);
}

void TRecordedGame::Deactivated() {
    if (Watching())
        return;
    if (Play.Mode() == TMode::Running)
        Record(TReplayInput::Pause, rpFocusLost);
    Play.Deactivated();
}

void TRecordedGame::StartNewGameCommand() {
    if (Watching())
        return;
    const bool inGame = Play.Game().Playing;
    const bool running = Play.Mode() == TMode::Running;
    // What the new game, if one starts, starts with; the one it breaks keeps its result.
    const TReplay start = StartOf();
    const TGame before = Play.Game();
    if (running)
        Record(TReplayInput::Pause, rpOther); // while the question is asked
    Answer = false;
    // The seeds a new game draws belong to it, not to the game it breaks.
    std::optional<TReplay> broken = std::move(Recording);
    const std::uint64_t brokenStart = StartedAt;
    Recording.reset();
    Begin(start, Now());
    try {
        Play.StartNewGameCommand();
    } catch (...) {
        Recording = std::move(broken);
        StartedAt = brokenStart;
        throw;
    }
    const bool started = inGame ? Answer : Play.Game().Playing != 0;
    TReplay fresh = std::move(*Recording);
    Recording = std::move(broken);
    StartedAt = brokenStart;
    if (!started) {
        if (running && Play.Mode() == TMode::Running)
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
    if (Watching())
        return;
    if (Play.Mode() == TMode::Running)
        Record(TReplayInput::Pause, rpCommand);
    else if (PausedGame(Play))
        Record(TReplayInput::Continue, rcCommand);
    Play.PauseCommand();
}

bool TRecordedGame::ExitCommand() {
    if (Watching())
        return true; // leaving a replay loses nothing
    const bool running = Play.Mode() == TMode::Running;
    if (running)
        Record(TReplayInput::Pause, rpOther);
    const bool leave = Play.ExitCommand();
    if (!leave && running && Play.Mode() == TMode::Running)
        Record(TReplayInput::Continue, rcAnswer);
    return leave;
}

void TRecordedGame::TopTenCommand() {
    if (Watching())
        return;
    if (Play.Mode() == TMode::Running || Play.Mode() == TMode::Paused)
        Record(TReplayInput::Pause, rpTopTen);
    Play.TopTenCommand();
}

bool TRecordedGame::PauseForCommand() {
    if (Watching())
        return false;
    if (Play.Mode() == TMode::Running)
        Record(TReplayInput::Pause, rpOther);
    return Play.PauseForCommand();
}

void TRecordedGame::Closing() {
    End(TReplayEnd::Closed, Play.Game());
}

// ---- watching ----

void TRecordedGame::Watch(const TReplay& replay) {
    Recording.reset();
    Replay = replay;
    Next = 0;
    MismatchText.clear();
}

std::optional<std::uint32_t> TRecordedGame::NextDue() const {
    if (!Replay || Next >= Replay->Records.size())
        return std::nullopt;
    return Replay->Records[Next].TimeMs;
}

void TRecordedGame::PlayUntil(std::uint32_t t) {
    while (Replay && Next < Replay->Records.size() && Replay->Records[Next].TimeMs <= t) {
        const TReplayRecord r = Replay->Records[Next++];
        Applying = true;
        try {
            Apply(r);
        } catch (...) {
            Applying = false;
            throw;
        }
        Applying = false;
    }
}

void TRecordedGame::Apply(const TReplayRecord& r) {
    switch (r.Input) {
    case TReplayInput::Start: {
        // The game as the recorded one began: its first piece, the drop bonus it was left and
        // the table it compared its score with.
        TGameState& s = Play.Arrange();
        s.NextKinds = Replay->FirstKinds;
        s.DropBonus = Replay->DropBonus;
        LoadTopTen(Play.ArrangeTopTen());
        Play.NewGame();
        break;
    }
    case TReplayInput::Key:
        Play.Key(GameKeyOf(r.Value));
        break;
    case TReplayInput::Tick:
        Play.FallTick();
        break;
    case TReplayInput::Pause:
        switch (r.Value) {
        case rpCommand:
            Play.PauseCommand();
            break;
        case rpFocusLost:
            Play.Deactivated();
            break;
        case rpTopTen:
            Play.TopTenCommand();
            break;
        default:
            Play.PauseForCommand();
            break;
        }
        break;
    case TReplayInput::Continue:
        if (r.Value == rcCommand)
            Play.PauseCommand();
        else if (Play.Mode() == TMode::Paused)
            Play.SetPaused(false);
        break;
    case TReplayInput::Bonus:
    case TReplayInput::Seed:
        if (MismatchText.empty())
            MismatchText = "the replay has a " +
                           std::string(r.Input == TReplayInput::Bonus ? "bonus choice" : "seed") +
                           " at " + std::to_string(r.TimeMs) + " ms that its game does not ask for";
        break;
    }
}

const TReplayRecord* TRecordedGame::TakeNext(TReplayInput input) {
    if (Replay && Next < Replay->Records.size() && Replay->Records[Next].Input == input)
        return &Replay->Records[Next++];
    if (MismatchText.empty())
        MismatchText = std::string("the game asks for a ") +
                       (input == TReplayInput::Bonus ? "bonus choice" : "seed") +
                       " where the replay has none";
    return nullptr;
}

// ---- what the game asks for ----

int TRecordedGame::ChooseBonusKind() {
    if (Watching() && !Applying)
        return 0; // nothing of the replay is being played
    if (Watching()) {
        const std::uint32_t asked = Next > 0 ? Replay->Records[Next - 1].TimeMs : 0;
        const TReplayRecord* r = TakeNext(TReplayInput::Bonus);
        if (!r)
            return 0;
        if (ShowBonusChoice)
            ShowBonusChoice(int(r->Value), r->TimeMs - asked);
        return int(r->Value);
    }
    const int kind = Services.ChooseBonusKind();
    Record(TReplayInput::Bonus, std::uint32_t(kind));
    return kind;
}

bool TRecordedGame::Ask(const std::string& question) {
    Answer = !Watching() && Services.Ask(question);
    return Answer;
}

void TRecordedGame::StartFall(int intervalMs) {
    if (!Watching())
        Services.StartFall(intervalMs);
}

void TRecordedGame::StopFall() {
    if (!Watching())
        Services.StopFall();
}

bool TRecordedGame::LoadTopTen(TTopTenTable& table) {
    if (!Watching())
        return Services.LoadTopTen(table);
    // The table the recorded game compared its score with; the file is not touched.
    table = DefaultTopTen();
    for (std::size_t n = 1; n <= 10; ++n) {
        table[n].SetName(Replay->TopTen[n - 1].Name);
        table[n].Score = Replay->TopTen[n - 1].Score;
    }
    return true;
}

bool TRecordedGame::SaveTopTen(TTopTenTable& table, const std::string& name, std::int32_t score) {
    if (Watching())
        throw EInOutError("A replay being watched stores no result");
    return Services.SaveTopTen(table, name, score);
}

std::uint32_t TRecordedGame::TimeOfDayMs() {
    // Before its start a watched game draws kinds as any game does: they are not the replay's.
    if (Watching() && Applying) {
        const TReplayRecord* r = TakeNext(TReplayInput::Seed);
        return r ? r->Value : 0;
    }
    const std::uint32_t t = Services.TimeOfDayMs();
    if (!Watching())
        Record(TReplayInput::Seed, t);
    return t;
}
