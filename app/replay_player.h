// Replays in the running program: the replay of each game kept in replays/ beside the top ten
// when the game ends, and a replay watched at the pace it was played (gemstack --replay FILE),
// paused and continued by the Pause button.
#pragma once
#include "platform/timer.h"
#include "replay/recorded_game.h"
#include "replay/replay.h"
#include "views/bonus_unit.h"
#include <cstdint>

class TReplayPlayer {
public:
    // Keeps and plays game's replays; a watched bonus choice shows in bonusWindow.
    TReplayPlayer(TRecordedGame& game, TBonus& bonusWindow);

    // Each game's replay goes into replays/ beside the top ten when the game ends.
    void KeepReplays();
    // The game is the replay's: called before the window's creation, so that the start-up reads
    // no top ten.
    void Watch(const TReplay& replay);
    // Plays the replay from its start, at its pace, once the window shows.
    void StartWatching();
    bool Watching() const { return Game.Watching(); }
    // The Pause button while watching: the playback stops and goes on.
    void PauseWatching();

private:
    void replayTimerTimer();
    void ScheduleReplay();
    std::uint32_t WatchTime() const;

    TRecordedGame& Game;
    TBonus& BonusWindow;
    TTimer replayTimer{1, false};
    std::uint64_t WatchOrigin = 0; // the replay's time 0 on the steady clock, pauses left out
    bool WatchPaused = false;
    std::uint64_t PausedSince = 0;
    bool PausedGameHere = false;
};
