#include "app/replay_player.h"
#include "platform/application.h"
#include "replay/replay_store.h"
#include "topten/topten_file.h"
#include <algorithm>
#include <cstdio>

TReplayPlayer::TReplayPlayer(TRecordedGame& game, TBonus& bonusWindow)
    : Game(game), BonusWindow(bonusWindow) {
    replayTimer.OnTimer = [this] { replayTimerTimer(); };
}

void TReplayPlayer::KeepReplays() {
    Game.OnGameEnd = ReplayKeeper(kTopTenFile);
}

void TReplayPlayer::Watch(const TReplay& replay) {
    Game.Watch(replay);
    // The bonus window shows for as long as the player took over the choice.
    Game.ShowBonusChoice = [this](int, std::uint32_t ms) {
        TTimer closer(int(std::clamp<std::uint32_t>(ms, 1, 60000)), true);
        closer.OnTimer = [this] { BonusWindow.Close(); };
        BonusWindow.ChooseKind();
    };
}

void TReplayPlayer::StartWatching() {
    WatchOrigin = TRecordedGame::SteadyMs();
    ScheduleReplay();
}

std::uint32_t TReplayPlayer::WatchTime() const {
    return std::uint32_t(TRecordedGame::SteadyMs() - WatchOrigin);
}

void TReplayPlayer::replayTimerTimer() {
    replayTimer.SetEnabled(false);
    Game.PlayUntil(WatchTime());
    ScheduleReplay();
}

void TReplayPlayer::ScheduleReplay() {
    if (WatchPaused)
        return;
    if (const auto due = Game.NextDue()) {
        const std::uint32_t now = WatchTime();
        replayTimer.SetInterval(int(*due > now ? *due - now : 1));
        replayTimer.SetEnabled(true);
        return;
    }
    // Every input is played. A game that was broken off or left ends as a game over does.
    if (Game.Play.Game().Playing)
        Game.Play.GameOver();
    std::printf("replay ended: score %d, level %d\n", int(Game.Play.Game().Score),
                int(Game.Play.Game().Level));
    std::fflush(stdout);
    if (!Game.Mismatch().empty())
        Application->ShowException("This replay does not play as it was recorded: " +
                                   Game.Mismatch());
}

void TReplayPlayer::PauseWatching() {
    if (!WatchPaused) {
        WatchPaused = true;
        replayTimer.SetEnabled(false);
        PausedSince = TRecordedGame::SteadyMs();
        // The game shows its pause message; its clock stands still with the playback's.
        PausedGameHere = Game.Play.Mode() == TMode::Running;
        if (PausedGameHere)
            Game.Play.SetPaused(true);
        return;
    }
    WatchPaused = false;
    WatchOrigin += TRecordedGame::SteadyMs() - PausedSince;
    if (PausedGameHere)
        Game.Play.SetPaused(false);
    PausedGameHere = false;
    ScheduleReplay();
}
