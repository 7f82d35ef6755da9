// Replays in the running program: the replay of each game kept in replays/ beside the top ten
// when the game ends, and a replay watched in the window over the player's game, which stays as
// it is under it. The watched game is a game of its own, played from the replay
// (replay/recorded_game.h) at the pace it was played or faster, shown by the window's screen
// (app/window_screen.h) until the player leaves it; it ends on a screen of its own.
#pragma once
#include "app/window_screen.h"
#include "platform/timer.h"
#include "replay/recorded_game.h"
#include "replay/replay.h"
#include "views/bonus_unit.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class TReplayPlayer {
public:
    // Keeps game's replays and shows a watched one on screen; a watched bonus choice shows in
    // bonusWindow.
    TReplayPlayer(TRecordedGame& game, TWindowScreen& screen, TBonus& bonusWindow);
    ~TReplayPlayer();

    // Each game's replay goes into replays/ beside the top ten when the game ends.
    void KeepReplays();
    // The replay of the game that ended last, kept in the folder or not; none before the first.
    const std::optional<TReplay>& LastGame() const { return Last; }

    // Watches replay from its start at the pace it was played: its line says whose it is
    // (empty: unknown). With alone, nothing lies under it (a replay the program was started
    // with): leaving it leaves the program. A replay watched before is left first.
    void Watch(const TReplay& replay, const std::string& whose, bool alone = false);
    // The same replay again from its start.
    void WatchAgain();
    bool Watching() const { return Watched != nullptr; }
    // Every input of the watched replay is played: its end screen shows.
    bool Ended() const { return Watching() && EndShown; }
    bool Alone() const { return Watching() && IsAlone; }
    // The Pause button while watching: the playback stops and goes on.
    void PauseWatching();
    // A command that leaves the window (about, minimise...): a playback going on pauses.
    void PauseForCommand();
    // Watches at speed (1, 2, 4 or 8) times the pace the game was played; others are ignored.
    void SetSpeed(int speed);
    int Speed() const { return Pace; }
    // Ends watching: the player's game shows again as it was left.
    void Leave();

    // ---- for tests ----
    // The watched game (while watching).
    TRecordedGame* WatchedGame();
    // Hands the watched game every input due at time t of the replay's clock, as the timer does.
    void PlayUntil(std::uint32_t t);
    TTimer& Timer() { return replayTimer; }
    // The steady clock the pace is measured on, in ms.
    std::function<std::uint64_t()> Now = TRecordedGame::SteadyMs;

private:
    struct TWatched;
    void replayTimerTimer();
    void ScheduleReplay();
    void EndOfReplay();
    std::uint32_t WatchTime() const;

    TRecordedGame& Game;
    TWindowScreen& Screen;
    TBonus& BonusWindow;
    std::optional<TReplay> Last;
    std::unique_ptr<TWatched> Watched;
    bool IsAlone = false;
    TTimer replayTimer{1, false};
    // The replay's clock: Played ms at the steady clock's Anchor, going Pace times as fast
    // since, unless paused.
    std::uint32_t Played = 0;
    std::uint64_t Anchor = 0;
    int Pace = 1;
    bool WatchPaused = false;
    bool PausedGameHere = false;
    bool EndShown = false;
    // Inside the game's inputs: leaving waits until they return.
    bool InPlay = false;
    bool LeaveDue = false;
};
