// Replays in the running program: the replay of each game kept in replays/ when the game ends,
// and a replay watched at the pace it was played (gemstack --replay FILE).
#include "app/game_window.h"
#include "game/replay_store.h"
#include "topten/topten_file.h"
#include <algorithm>
#include <cstdio>

void TGameWindow::KeepReplays() {
    Recorded.OnGameEnd = ReplayKeeper(kTopTenFile);
}

void TGameWindow::Watch(const TReplay& replay) {
    Recorded.Watch(replay);
    // The bonus window shows for as long as the player took over the choice.
    Recorded.ShowBonusChoice = [this](int, std::uint32_t ms) {
        TTimer closer(int(std::clamp<std::uint32_t>(ms, 1, 60000)), true);
        closer.OnTimer = [this] { BonusWindow.Close(); };
        BonusWindow.ChooseKind();
    };
    replayTimer.OnTimer = [this] { replayTimerTimer(); };
}

void TGameWindow::StartWatching() {
    WatchOrigin = TRecordedGame::SteadyMs();
    ScheduleReplay();
}

std::uint32_t TGameWindow::WatchTime() const {
    return std::uint32_t(TRecordedGame::SteadyMs() - WatchOrigin);
}

void TGameWindow::replayTimerTimer() {
    replayTimer.SetEnabled(false);
    Recorded.PlayUntil(WatchTime());
    ScheduleReplay();
}

void TGameWindow::ScheduleReplay() {
    if (WatchPaused)
        return;
    if (const auto due = Recorded.NextDue()) {
        const std::uint32_t now = WatchTime();
        replayTimer.SetInterval(int(*due > now ? *due - now : 1));
        replayTimer.SetEnabled(true);
        return;
    }
    // Every input is played. A game that was broken off or left ends as a game over does.
    if (Play.Game().Playing)
        Play.GameOver();
    std::printf("replay ended: score %d, level %d\n", int(Play.Game().Score),
                int(Play.Game().Level));
    std::fflush(stdout);
    if (!Recorded.Mismatch().empty())
        Application->ShowException("This replay does not play as it was recorded: " +
                                   Recorded.Mismatch());
}

void TGameWindow::PauseWatching() {
    if (!WatchPaused) {
        WatchPaused = true;
        replayTimer.SetEnabled(false);
        PausedSince = TRecordedGame::SteadyMs();
        // The game shows its pause message; its clock stands still with the playback's.
        PausedGameHere = Play.Mode() == TMode::Running;
        if (PausedGameHere)
            Play.SetPaused(true);
        return;
    }
    WatchPaused = false;
    WatchOrigin += TRecordedGame::SteadyMs() - PausedSince;
    if (PausedGameHere)
        Play.SetPaused(false);
    PausedGameHere = false;
    ScheduleReplay();
}
