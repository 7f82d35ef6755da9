// Replays in the running program, all of it in one part of the window: each game's replay kept in
// replays/ beside the top ten when the game ends; a replay file opened to be watched, whoever
// asks (the command line, a drop onto the window, a result of the list, the game that just
// ended); the watched game (replay/watched_game.h) played over the player's, which waits as it is
// under it, at the pace it was played or faster, shown by the window's screen
// (app/window_screen.h) until the player leaves it; the commands while watching; the replay's end
// screen; and which results of the list have a replay, and which one is chosen.
//
// The screen asks it only what it shows: whether a replay is shown, the list's marks and the line
// that says how to watch one (TReplaysShown).
#pragma once
#include "app/window_parts.h"
#include "app/window_screen.h"
#include "game/quiet_view.h"
#include "platform/form.h"
#include "platform/timer.h"
#include "replay/recorded_game.h"
#include "replay/replay.h"
#include "replay/replay_rules.h"
#include "replay/watched_game.h"
#include "topten/topten_screen.h"
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class TReplayPlayer final : public TReplaysShown {
public:
    // Keeps game's replays and shows a watched one on window through screen and parts; all
    // outlive the player and need not be built yet.
    TReplayPlayer(TForm& window, TRecordedGame& game, TWindowScreen& screen, TWindowParts& parts);
    ~TReplayPlayer() override;

    // ---- keeping ----
    // Each game's replay goes into replays/ beside the top ten when the game ends.
    void KeepReplays();
    // The replay of the game that ended last, kept in the folder or not; none before the first.
    const std::optional<TReplay>& LastGame() const { return Last; }

    // ---- opening ----
    // The replay the program was started to watch (OpenReplay), before the window is created:
    // the start-up then reads no top ten (ReadTopTenAtStart), and it is read once the player
    // leaves the replay for a game or the list. The replay is moved in, and is held once from
    // then on: by the watched game once StartWatching has begun it.
    void WatchAtStart(TReplay replay) { StartReplay = std::move(replay); }
    // The window's start-up reads the top ten unless a replay is to be watched at once.
    void ReadTopTenAtStart();
    // Plays the replay given to WatchAtStart from its start, once the window shows; leaving it
    // leaves the program.
    void StartWatching();
    // Watches result n (1..10) of the list shown, or with 0 the one chosen there, or the game
    // that just ended from its game-over screen; at a replay's end, that replay again.
    void WatchResult(int n);
    // A replay file dropped onto the window: a running game waits under it, paused, as under the
    // list; where TakesDrop is false nothing is opened.
    void DropFile(const std::string& path);
    // Whether a dropped replay can be watched now: not during the name entry, nor while a bonus
    // window shows, the player's or a watched replay's.
    bool TakesDrop() const;

    // ---- challenges ----
    // Races a replay, a new game on its stones (TRecordedGame::StartRace): the replay being
    // watched, which is left; else the one WatchResult(n) would watch. One whose file cannot be
    // played is named in a box.
    void RaceResult(int n);
    // Races rival, whose file ends with checksum (the command line).
    void Race(const TReplay& rival, std::uint32_t checksum);
    // A new game on the day's stones (TRecordedGame::StartDay), today by UTC; not while a replay
    // is watched.
    void PlayToday();

    // ---- while watching ----
    // A command of a button or an icon (ctNewGame .. ctMinimise): true when watching took it;
    // false when the window runs it as usual (then on the player's game: Start new game and
    // Top 10 leave the replay first). Exit game, Pause/Continue, Start new game and Top 10
    // given while the watched game is inside an input (its bonus window shows) are taken, and
    // run once the input returns. Help and the commands that leave the window pause a playback.
    bool RunControl(int control);
    // Watches at speed (1, 2, 4 or 8) times the pace the game was played, the speed shown
    // while not 1; others are ignored.
    void SetSpeed(int speed);
    int Speed() const { return Pace; }
    // Moves the list's choice to the next result with a replay up (step -1) or down (1), drawn.
    void MoveChoice(int step);

    bool Watching() const { return Watched != nullptr; }
    // Every input of the watched replay is played: its end screen shows.
    bool Ended() const { return Watching() && EndShown; }
    bool Alone() const { return Watching() && IsAlone; }
    // Ends watching: the player's game shows again as it was left.
    void Leave();

    // ---- what the screen asks ----
    const TGameplay* ReplayShown() const override;
    const TWatchedGame* WatchedShown() const override;
    const TListMarks* ListMarks(bool afresh) override;
    void ShowWatchHint() override;

    // How the window runs a command of its buttons (ctNewGame .. ctMinimise): a command given
    // while the watched game is inside an input runs so once that returns.
    std::function<void(int control)> RunCommand;

    // ---- for tests ----
    // The watched game (while watching).
    TWatchedGame* WatchedGame();
    // The replay of result n (1..10) of the list as it was last shown, or "".
    const std::string& ListReplay(int n) const;
    // The result chosen on the list (0: none).
    int ChosenResult() const { return Marks.Chosen; }
    // The path of the player's last game's replay ("" when it could not be written).
    const std::string& JustEndedReplay() const { return JustEnded; }
    // Hands the watched game every input due at time t of the replay's clock, as the timer does.
    void PlayUntil(std::uint32_t t);
    TTimer& Timer() { return replayTimer; }
    // The steady clock the pace is measured on, in ms.
    std::function<std::uint64_t()> Now = SteadyMs;

private:
    struct TWatched;
    class TReplayView;
    // Watches replay from its start: its line says whose it is (empty: unknown). With alone,
    // nothing lies under it: leaving it leaves the program. A replay watched before is left. The
    // watched game holds replay; watching it again shares it.
    void Watch(std::shared_ptr<const TReplay> replay, const std::string& whose, bool alone = false);
    // Opens the replay file of whose result; one that cannot be played is named in a box.
    // The replay a watch or a race of result n (0: the chosen one) names in the player's mode: a
    // row's file on the list, or else the game that just ended on its game-over screen or the
    // list over it; nothing otherwise.
    struct TNamedReplay {
        std::string File;
        int Row = 0;
        bool JustEnded = false;
    };
    TNamedReplay NamedReplay(int n) const;
    void WatchFile(const std::string& path, const std::string& whose);
    void RaceFile(const std::string& path);
    void WatchAgain();
    // Whether R watches a replay from the list as it is shown.
    bool CanWatchFromList() const;
    void PauseWatching();
    void ReadTopTen();
    void replayTimerTimer();
    void ScheduleReplay();
    void EndOfReplay();
    std::uint32_t WatchTime() const;
    // The player's game shows again, the whole window drawn anew.
    void ShowPlayersGame();

    TForm& Window;
    TRecordedGame& Game;
    TWindowScreen& Screen;
    TWindowParts& Parts;
    std::optional<TReplay> Last;
    std::optional<TReplay> StartReplay;
    bool TopTenUnread = false;
    std::unique_ptr<TWatched> Watched;
    // Where the player's game shows while a replay is shown over it.
    TQuietView Hidden;
    bool IsAlone = false;
    TTimer replayTimer{1, false};
    // The replay's clock: Played ms at the steady clock's Anchor, going Pace times as fast
    // since, unless paused.
    std::uint32_t Played = 0;
    std::uint64_t Anchor = 0;
    int Pace = 1;
    bool WatchPaused = false;
    bool EndShown = false;
    // Inside the game's inputs: leaving waits until they return, and so does a command given
    // meanwhile (the last one given).
    bool InPlay = false;
    bool LeaveDue = false;
    std::function<void()> Due;
    // The replays of the list's results, the marks drawn from them and the choice, and the
    // replay of the game that ended last, chosen when the list next shows its result.
    std::array<std::string, 10> ListReplays;
    TListMarks Marks;
    std::string JustEnded;
};
