#include "app/replay_player.h"
#include "platform/application.h"
#include "replay/replay_store.h"
#include "topten/topten_file.h"
#include <algorithm>
#include <cstdio>

// The game being watched; it shows on the screen once the screen shows it, quietly until then.
struct TReplayPlayer::TWatched {
    TWatched(TWindowScreen& screen, const TReplay& replay, const std::string& whose)
        : Game(Quiet, screen), Replay(replay), Whose(whose) {}
    TQuietView Quiet;
    TRecordedGame Game;
    TReplay Replay;
    std::string Whose;
};

TReplayPlayer::TReplayPlayer(TRecordedGame& game, TWindowScreen& screen, TBonus& bonusWindow)
    : Game(game), Screen(screen), BonusWindow(bonusWindow) {
    replayTimer.OnTimer = [this] { replayTimerTimer(); };
}

TReplayPlayer::~TReplayPlayer() = default;

void TReplayPlayer::KeepReplays() {
    // The game just ended is kept in memory too: it can be watched even when its file is not.
    Game.OnGameEnd = [this, keep = ReplayKeeper(kTopTenFile, [this](const std::string& path) {
                                Screen.JustEnded = path;
                            })](const TReplay& replay) {
        Last = replay;
        keep(replay);
    };
}

TRecordedGame* TReplayPlayer::WatchedGame() {
    return Watched ? &Watched->Game : nullptr;
}

void TReplayPlayer::Watch(const TReplay& replay, const std::string& whose, bool alone) {
    if (Watching()) {
        Leave();
        if (Watching())
            return; // inside the last one's inputs
    }
    Watched = std::make_unique<TWatched>(Screen, replay, whose);
    IsAlone = alone;
    TRecordedGame& watched = Watched->Game;
    // The game is the replay's from its start-up: it takes the replay's table, reads no file.
    watched.Watch(Watched->Replay);
    watched.Play.LoadTopTen();
    watched.Play.InitGame();
    // The bonus window shows for as long as the player took over the choice.
    watched.ShowBonusChoice = [this](int, std::uint32_t ms) {
        TTimer closer(int(std::clamp<std::uint32_t>(ms / std::uint32_t(Pace), 1, 60000)), true);
        closer.OnTimer = [this] { BonusWindow.Close(); };
        BonusWindow.ChooseKind();
    };
    Pace = 1;
    Played = 0;
    Anchor = Now();
    WatchPaused = PausedGameHere = EndShown = LeaveDue = false;
    Screen.SetPace(Pace);
    Screen.ShowReplay(watched.Play, whose, replay.StartedAt, replay.Score);
    ScheduleReplay();
}

void TReplayPlayer::WatchAgain() {
    if (!Watching())
        return;
    const TReplay replay = Watched->Replay;
    const std::string whose = Watched->Whose;
    const bool alone = IsAlone;
    Watch(replay, whose, alone);
}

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
    if (LeaveDue) {
        Leave();
        return;
    }
    if (!Watched->Game.NextDue())
        EndOfReplay();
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
    TRecordedGame& watched = Watched->Game;
    // A game that was broken off or left ends as a game over does: on the end screen.
    if (watched.Play.Game().Playing)
        watched.Play.GameOver();
    std::printf("replay ended: score %d, level %d, place %d\n", int(watched.Play.Game().Score),
                int(watched.Play.Game().Level), int(watched.Play.Game().Place));
    std::fflush(stdout);
    if (!watched.Mismatch().empty())
        Application->ShowException("This replay does not play as it was recorded: " +
                                   watched.Mismatch());
}

void TReplayPlayer::PauseWatching() {
    if (!Watching() || EndShown)
        return;
    TGameplay& play = Watched->Game.Play;
    if (!WatchPaused) {
        Played = WatchTime();
        WatchPaused = true;
        replayTimer.SetEnabled(false);
        // The game shows its pause message; its clock stands still with the playback's.
        PausedGameHere = play.Mode() == TMode::Running;
        if (PausedGameHere)
            play.SetPaused(true);
        return;
    }
    WatchPaused = false;
    Anchor = Now();
    if (PausedGameHere)
        play.SetPaused(false);
    PausedGameHere = false;
    ScheduleReplay();
}

void TReplayPlayer::PauseForCommand() {
    if (Watching() && !EndShown && !WatchPaused)
        PauseWatching();
}

void TReplayPlayer::SetSpeed(int speed) {
    if (!Watching() || (speed != 1 && speed != 2 && speed != 4 && speed != 8))
        return;
    Played = WatchTime();
    Anchor = Now();
    Pace = speed;
    Screen.SetPace(Pace);
    if (!WatchPaused && !EndShown) {
        replayTimer.SetEnabled(false);
        ScheduleReplay();
    }
}

void TReplayPlayer::Leave() {
    if (!Watching())
        return;
    if (InPlay) {
        LeaveDue = true; // the watched game is inside an input: it goes once that returns
        return;
    }
    replayTimer.SetEnabled(false);
    Screen.ShowPlayersGame();
    Watched.reset();
    IsAlone = false;
    Pace = 1;
}
