#include "app/replay_player.h"
#include "base/rects.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "replay/replay_index.h"
#include "replay/replay_store.h"
#include "topten/topten_file.h"
#include "ui/controls.h"
#include "ui/panels.h"
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <utility>

// The watched game as the window shows it: as the player's is shown, but for its waits, which go
// at the replay's pace, and its end, which is the replay's end screen (a replay never asks for a
// name).
class TReplayPlayer::TReplayView final : public TGameView {
public:
    TReplayView(TGameView& screen, TWindowParts& parts, const int& pace)
        : Screen(screen), Parts(parts), Pace(pace) {}
    const TWatchedGame* Game = nullptr;

    void ShowGlass() override { Screen.ShowGlass(); }
    void ShowPiece() override { Screen.ShowPiece(); }
    void ShowNextKinds() override { Screen.ShowNextKinds(); }
    void HideNextKinds() override { Screen.HideNextKinds(); }
    void ShowFaded(int col, int row) override { Screen.ShowFaded(col, row); }
    void Wait(int ms) override { Clock().Sleep(ms / Pace); }
    void ShowPaused() override { Screen.ShowPaused(); }
    void ShowGameOver() override { ShowEnd(); }
    void ShowStatus() override { Screen.ShowStatus(); }
    void ShowTallies() override { Screen.ShowTallies(); }
    void RepaintAll() override { Screen.RepaintAll(); }
    void AskForName() override { ShowEnd(); }
    void ShowNameLonger() override {}
    void ShowNameShorter() override {}
    void ShowStoreWaiting() override {}
    void ShowList() override { Screen.ShowList(); }
    void PlayTune(const std::string& fileName, bool interrupt) override {
        Screen.PlayTune(fileName, interrupt);
    }

private:
    void ShowEnd() {
        if (Game)
            Parts.Panels.ShowReplayEnd(Game->Play().Game().Score, Game->Play().Game().Place);
    }
    TGameView& Screen;
    TWindowParts& Parts;
    const int& Pace;
};

// The game being watched, shown on the replay's view once the view is set.
struct TReplayPlayer::TWatched {
    TWatched(TGameView& screen, TWindowParts& parts, const int& pace,
             std::shared_ptr<const TReplay> replay, const std::string& whose)
        : View(screen, parts, pace), Game(Quiet, std::move(replay)), Whose(whose) {
        View.Game = &Game;
    }
    TQuietView Quiet;
    TReplayView View;
    TWatchedGame Game;
    std::string Whose;
    // The checksum its file ends with, 0 when it was not read from a file.
    std::uint32_t Checksum = 0;
};

namespace {

// The checksum the file at path ends with, or 0.
std::uint32_t FileChecksum(const std::string& path) {
    try {
        return ReadReplaySummary(path).Checksum;
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

TReplayPlayer::TReplayPlayer(TForm& window, TRecordedGame& game, TWindowScreen& screen,
                             TWindowParts& parts)
    : Window(window), Game(game), Screen(screen), Parts(parts) {
    replayTimer.OnTimer = [this] { replayTimerTimer(); };
}

TReplayPlayer::~TReplayPlayer() = default;

// ---- keeping ----

void TReplayPlayer::KeepReplays() {
    // The game just ended is kept in memory too: it can be watched even when its file is not.
    Game.OnGameEnd = [this, keep = ReplayKeeper(kTopTenFile, [this](const std::string& path) {
                                JustEnded = path;
                            })](const TReplay& replay) {
        Last = replay;
        // A place goes into the table now, tied to the replay about to be written.
        Screen.StoreEndedResult(ReplayTie(replay));
        keep(replay);
        Screen.EndedReplayWritten(JustEnded);
        // The game-over screen was drawn before its replay was at hand.
        ShowWatchHint();
    };
    // Every result stored from now on prunes the folder under the store's lock.
    Screen.Keeper().Stored = PruneStoredReplays;
}

// ---- opening ----

void TReplayPlayer::ReadTopTenAtStart() {
    TopTenUnread = StartReplay.has_value();
    if (!TopTenUnread)
        ReadTopTen();
}

void TReplayPlayer::ReadTopTen() {
    TopTenUnread = false;
    // Results a copy of the game could not see into the file before it ended go in first.
    EnterWaitingResults(kTopTenFile);
    try {
        Game.LoadTopTen();
    } catch (const std::exception& e) {
        Application->ShowException(e.what());
    }
}

void TReplayPlayer::StartWatching() {
    if (StartReplay)
        Watch(std::make_shared<const TReplay>(std::move(*StartReplay)), "", true);
    StartReplay.reset();
}

void TReplayPlayer::WatchResult(int n) {
    if (Watching()) {
        if (InPlay)
            Due = [this] { WatchAgain(); };
        else
            WatchAgain();
        return;
    }
    const TNamedReplay named = NamedReplay(n);
    if (!named.File.empty())
        WatchFile(named.File, Game.Play().TopTen()[size_t(named.Row)].Name());
    else if (named.JustEnded)
        Watch(std::make_shared<const TReplay>(*Last), "your game");
}

TReplayPlayer::TNamedReplay TReplayPlayer::NamedReplay(int n) const {
    const TGameplay& play = Game.Play();
    const TMode mode = play.Mode();
    if (mode == TMode::ListShown) {
        const int chosen = n == 0 ? Marks.Chosen : n;
        if (!ListReplay(chosen).empty())
            return {ListReplay(chosen), chosen, false};
        if (n != 0)
            return {};
    }
    // The game that just ended, from its game-over screen or the list over it.
    const bool over = mode == TMode::GameOver ||
                      (mode == TMode::ListShown && play.ModeUnderList() == TMode::GameOver);
    return {"", 0, over && Last.has_value()};
}

bool TReplayPlayer::TakesDrop() const {
    // A name being entered, or a bonus being chosen, is finished first; a watched replay's bonus
    // window holds its game inside an input.
    const TMode mode = Game.Play().Mode();
    return !InPlay && mode != TMode::NameEntry && mode != TMode::NameWaits && mode != TMode::Bonus;
}

void TReplayPlayer::DropFile(const std::string& path) {
    if (!TakesDrop())
        return;
    // A game in progress waits under the replay, paused, as under the list.
    if (!Watching())
        Game.PauseForCommand();
    WatchFile(path, std::filesystem::path(path).stem().string());
}

void TReplayPlayer::WatchFile(const std::string& path, const std::string& whose) {
    std::string why;
    if (std::optional<TReplay> replay = OpenReplay(path, why)) {
        Watch(std::make_shared<const TReplay>(std::move(*replay)), whose);
        if (Watched)
            Watched->Checksum = FileChecksum(path);
    } else {
        Application->ShowException(why);
    }
}

// ---- challenges ----

void TReplayPlayer::RaceResult(int n) {
    if (Watching()) {
        if (InPlay) {
            Due = [this, n] { RaceResult(n); };
            return;
        }
        const std::shared_ptr<const TReplay> rival = Watched->Game.SharedReplay();
        const std::uint32_t checksum = Watched->Checksum ? Watched->Checksum : ReplayTie(*rival);
        Leave();
        if (TopTenUnread)
            ReadTopTen();
        Race(*rival, checksum);
        return;
    }
    const TNamedReplay named = NamedReplay(n);
    if (!named.File.empty())
        RaceFile(named.File);
    else if (named.JustEnded)
        Race(*Last, ReplayTie(*Last));
}

void TReplayPlayer::RaceFile(const std::string& path) {
    std::string why;
    if (std::optional<TReplay> rival = OpenReplay(path, why))
        Race(*rival, FileChecksum(path));
    else
        Application->ShowException(why);
}

void TReplayPlayer::Race(const TReplay& rival, std::uint32_t checksum) {
    Game.StartRace(rival, checksum);
}

void TReplayPlayer::PlayToday() {
    if (Watching())
        return;
    Game.StartDay(std::int32_t(std::time(nullptr) / 86400));
}

void TReplayPlayer::Watch(std::shared_ptr<const TReplay> replay, const std::string& whose,
                          bool alone) {
    if (Watching()) {
        Leave();
        if (Watching())
            return; // inside the last one's inputs
    }
    const std::int64_t startedAt = replay->StartedAt;
    Watched = std::make_unique<TWatched>(Screen, Parts, Pace, std::move(replay), whose);
    IsAlone = alone;
    TWatchedGame& watched = Watched->Game;
    // The bonus window shows for as long as the player took over the choice.
    watched.ShowBonusChoice = [this](int, std::uint32_t ms) {
        TTimer closer(int(std::clamp<std::uint32_t>(ms / std::uint32_t(Pace), 1, 60000)), true);
        closer.OnTimer = [this] { Parts.BonusWindow.Close(); };
        Parts.BonusWindow.ChooseKind();
    };
    Pace = 1;
    Played = 0;
    Anchor = Now();
    WatchPaused = EndShown = LeaveDue = false;
    // The player's game waits unseen; the replay's shows, whose it is in the status panel, where
    // no piece falls over it.
    Game.ShowOn(Hidden);
    watched.ShowOn(Watched->View);
    Parts.Panels.ReplayTitle = TReplayTitle{whose, startedAt, Pace};
    Parts.GlassView.Show(watched.Play().State(), Parts.FieldBitmap);
    Window.Repaint();
    ScheduleReplay();
}

void TReplayPlayer::WatchAgain() {
    if (!Watching())
        return;
    // The same replay, shared with the game being left: nothing is read or copied.
    std::shared_ptr<const TReplay> replay = Watched->Game.SharedReplay();
    const std::string whose = Watched->Whose;
    const bool alone = IsAlone;
    Watch(std::move(replay), whose, alone);
}

TWatchedGame* TReplayPlayer::WatchedGame() {
    return Watched ? &Watched->Game : nullptr;
}

// ---- the pace ----

std::uint32_t TReplayPlayer::WatchTime() const {
    if (WatchPaused)
        return Played;
    const std::uint64_t t = Played + (Now() - Anchor) * std::uint64_t(Pace);
    return t > 0xffffffffu ? 0xffffffffu : std::uint32_t(t);
}

void TReplayPlayer::PlayUntil(std::uint32_t t) {
    if (!Watching())
        return;
    InPlay = true;
    try {
        Watched->Game.PlayUntil(t);
    } catch (...) {
        InPlay = false;
        throw;
    }
    InPlay = false;
    if (LeaveDue)
        Leave();
    else if (!Watched->Game.NextDue())
        EndOfReplay();
    if (const std::function<void()> due = std::exchange(Due, nullptr))
        due();
}

void TReplayPlayer::replayTimerTimer() {
    replayTimer.SetEnabled(false);
    PlayUntil(WatchTime());
    ScheduleReplay();
}

void TReplayPlayer::ScheduleReplay() {
    if (!Watching() || WatchPaused || EndShown)
        return;
    if (const auto due = Watched->Game.NextDue()) {
        const std::uint32_t now = WatchTime();
        const std::uint32_t ahead = *due > now ? *due - now : 0;
        // Rounded up, so that the input is due when the timer comes.
        replayTimer.SetInterval(int(
            std::max<std::uint32_t>((ahead + std::uint32_t(Pace) - 1) / std::uint32_t(Pace), 1)));
        replayTimer.SetEnabled(true);
        return;
    }
    EndOfReplay();
}

void TReplayPlayer::EndOfReplay() {
    if (EndShown)
        return;
    EndShown = true;
    TWatchedGame& watched = Watched->Game;
    watched.EndPlayback();
    // Beside the end screen the panel shows the table the replay was played against.
    Parts.Panels.ReplayTitle.reset();
    Screen.ShowStatus();
    // The end-to-end tests read this line to compare the watched game with the recorded one.
    std::printf("replay ended: score %d, level %d, place %d\n", int(watched.Play().Game().Score),
                int(watched.Play().Game().Level), int(watched.Play().Game().Place));
    std::fflush(stdout);
    if (!watched.Mismatch().empty())
        Application->ShowException("This replay does not play as it was recorded: " +
                                   watched.Mismatch());
}

void TReplayPlayer::PauseWatching() {
    if (!Watching() || EndShown)
        return;
    if (!WatchPaused) {
        Played = WatchTime();
        WatchPaused = true;
        replayTimer.SetEnabled(false);
        // The game shows its pause message; its clock stands still with the playback's.
        Watched->Game.HoldPlayback(true);
        return;
    }
    WatchPaused = false;
    Anchor = Now();
    Watched->Game.HoldPlayback(false);
    ScheduleReplay();
}

void TReplayPlayer::SetSpeed(int speed) {
    if (!Watching() || (speed != 1 && speed != 2 && speed != 4 && speed != 8))
        return;
    Played = WatchTime();
    Anchor = Now();
    Pace = speed;
    if (!WatchPaused && !EndShown) {
        replayTimer.SetEnabled(false);
        ScheduleReplay();
    }
    if (Parts.Panels.ReplayTitle && Parts.Panels.ReplayTitle->Speed != speed) {
        Parts.Panels.ReplayTitle->Speed = speed;
        Screen.ShowStatus();
    }
}

// ---- the commands while watching ----

bool TReplayPlayer::RunControl(int control) {
    if (!Watching())
        return false;
    // The watched game is inside an input, its bonus window open: the command waits for it.
    if (InPlay &&
        (control == ctExit || control == ctPause || control == ctNewGame || control == ctTopTen)) {
        Due = [this, control] {
            if (RunCommand)
                RunCommand(control);
        };
        return true;
    }
    switch (control) {
    case ctExit:
        // Leaving a replay loses nothing: no question. One the program was started with ends it.
        if (IsAlone)
            Window.Close();
        else
            Leave();
        return true;
    case ctPause:
        if (!EndShown) {
            PauseWatching();
            return true;
        }
        break;
    case ctNewGame:
    case ctTopTen:
        break;
    case ctHelp:
    case ctHomePage:
    case ctMail:
    case ctAbout:
    case ctMinimise:
        // A command that leaves the window: a playback going on pauses.
        if (!EndShown && !WatchPaused && !InPlay)
            PauseWatching();
        return false;
    default:
        return false;
    }
    // The replay gives way to the player's game, which takes the command.
    Leave();
    if (TopTenUnread)
        ReadTopTen();
    return false;
}

void TReplayPlayer::Leave() {
    if (!Watching())
        return;
    if (InPlay) {
        LeaveDue = true; // the watched game is inside an input: it goes once that returns
        return;
    }
    replayTimer.SetEnabled(false);
    ShowPlayersGame();
    IsAlone = false;
    Pace = 1;
}

void TReplayPlayer::ShowPlayersGame() {
    if (Watched)
        Watched->Game.ShowOn(Watched->Quiet);
    Parts.Panels.ReplayTitle.reset();
    Game.ShowOn(Screen);
    Parts.GlassView.Show(Game.Play().State(), Parts.FieldBitmap);
    Watched.reset();
    Window.Repaint();
}

// ---- the list ----

const TGameplay* TReplayPlayer::ReplayShown() const {
    return Watched ? &Watched->Game.Play() : nullptr;
}

const TWatchedGame* TReplayPlayer::WatchedShown() const {
    return Watched ? &Watched->Game : nullptr;
}

bool TReplayPlayer::CanWatchFromList() const {
    const TGameplay& play = Game.Play();
    if (!ListReplay(Marks.Chosen).empty())
        return true;
    return play.ModeUnderList() == TMode::GameOver && Last.has_value();
}

void TReplayPlayer::ShowWatchHint() {
    if (Watching())
        return; // the replay's end screen says it itself
    const TMode mode = Game.Play().Mode();
    if (mode == TMode::ListShown && CanWatchFromList())
        Parts.Panels.ShowWatchHint(kWatchHintUnderList);
    else if (mode == TMode::GameOver && Last)
        Parts.Panels.ShowWatchHint(kWatchHintOnGlass);
}

const TListMarks* TReplayPlayer::ListMarks(bool afresh) {
    if (Watching())
        return nullptr; // a replay's own list: its player looked at the table
    if (afresh) {
        // Which of the results have a replay, and which is chosen: the game that just ended,
        // else the one chosen before, else the first.
        std::array<TChallengeKind, 10> challenges{};
        ListReplays = ReplayPathsOfResults(ReplayFolderFor(kTopTenFile),
                                           ResultRowsOf(Game.Play().TopTen()), &challenges);
        int chosen = 0;
        for (int n = 1; n <= 10; ++n) {
            Marks.Marked[size_t(n)] = !ListReplays[size_t(n - 1)].empty();
            const TChallengeKind kind = challenges[size_t(n - 1)];
            Marks.Challenge[size_t(n)] = kind == TChallengeKind::Race  ? lcRace
                                         : kind == TChallengeKind::Day ? lcDay
                                                                       : lcNone;
            if (Marks.Marked[size_t(n)] && !JustEnded.empty() &&
                ListReplays[size_t(n - 1)] == JustEnded)
                chosen = n;
        }
        if (chosen == 0 && Marks.Chosen >= 1 && Marks.Chosen <= 10 &&
            Marks.Marked[size_t(Marks.Chosen)])
            chosen = Marks.Chosen;
        for (int n = 1; chosen == 0 && n <= 10; ++n)
            if (Marks.Marked[size_t(n)])
                chosen = n;
        Marks.Chosen = chosen;
    }
    return &Marks;
}

const std::string& TReplayPlayer::ListReplay(int n) const {
    static const std::string none;
    return n >= 1 && n <= 10 ? ListReplays[size_t(n - 1)] : none;
}

void TReplayPlayer::MoveChoice(int step) {
    if (Watching() || Game.Play().Mode() != TMode::ListShown)
        return;
    for (int n = Marks.Chosen + step; n >= 1 && n <= 10; n += step)
        if (Marks.Marked[size_t(n)]) {
            Marks.Chosen = n;
            Screen.DrawList();
            return;
        }
}
