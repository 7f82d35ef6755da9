// The game as the main window shows it and serves it: the game's view (game/game_view.h), each
// call drawn by the part it belongs to with the game's values, and the game's services
// (game/game_services.h): the message box, the bonus window, the fall timer, the clock in force
// and the top-ten file. The file is never waited for: while another program holds it, a load or
// a store waits on the keeper's timer (topten/topten_keeper.h), and what then goes in or fails
// is handed to the game.
//
// The window shows one game at a time: the player's own, or a replay's being watched over it.
// Which one, and the marks of the list, it asks the part of the window that shows replays
// (TReplaysShown, app/replay_player.h); whatever it shows, it draws the same way.
#pragma once
#include "app/window_parts.h"
#include "game/game_services.h"
#include "game/game_view.h"
#include "game/rules.h"
#include "platform/form.h"
#include "platform/timer.h"
#include "replay/recorded_game.h"
#include "replay/watched_game.h"
#include "topten/topten_file.h"
#include "topten/topten_keeper.h"
#include "topten/topten_screen.h"
#include <cstdint>
#include <optional>
#include <string>

// What the screen asks of the part of the window that shows replays.
class TReplaysShown {
public:
    virtual ~TReplaysShown() = default;
    // The watched game while a replay is shown over the player's; null while the player's shows.
    virtual const TGameplay* ReplayShown() const = 0;
    // The same, with its replay and the pieces it has brought in.
    virtual const TWatchedGame* WatchedShown() const = 0;
    // The marks of the list shown (which results have a replay, which one is chosen), renewed
    // from the folder of replays when afresh; null while a replay is shown.
    virtual const TListMarks* ListMarks(bool afresh) = 0;
    // Draws the line that says how to watch a replay on the screen just drawn, where one can be
    // watched from it: the list, the game-over screen.
    virtual void ShowWatchHint() = 0;
};

class TWindowScreen final : public TGameView, public TGameServices {
public:
    // Draws on window with parts, and serves game: its fall timer's ticks and the file's late
    // answers go to it; a replay shown over it is replays'. All outlive the screen; they need
    // not be built yet.
    TWindowScreen(TForm& window, TWindowParts& parts, TRecordedGame& game, TReplaysShown& replays);

    // The whole window drawn again, as the system's paint request asks.
    void PaintAll();
    // At the end: a result still at the name entry is stored first, and one that waits for the
    // file gets a last, bounded try; a failure says in one box that the result is not stored.
    void StoreWaitingResult();

    // The game that just ended took a place: its result goes into the file now, tied to its
    // replay by tie, under the name the entry begins with, so that no way of ending the program
    // loses it; the name typed replaces that name. Called before the replay is written, so that
    // the folder's prune on that write counts it as this result's; nothing is stored now for a
    // tie of 0 (a replay that cannot be written).
    void StoreEndedResult(std::uint32_t tie);
    // The replay of that game was written at path ("" when it could not be): a store that waits
    // for the file is marked beside it for the next start, should this one not see it in
    // (replay/replay_store.h).
    void EndedReplayWritten(const std::string& path);

    TTimer& FallTimer() { return mover; }
    TTopTenKeeper& Keeper() { return TopTenKeeper; }

    // The list with its marks as they stand: a move of its choice.
    void DrawList();

    // ---- the view ----
    void ShowGlass() override;
    void ShowPiece() override;
    void ShowNextKinds() override;
    void HideNextKinds() override;
    void ShowFaded(int col, int row) override;
    void Wait(int ms) override;
    void ShowPaused() override;
    void ShowGameOver() override;
    void ShowStatus() override;
    void ShowTallies() override;
    void RepaintAll() override;
    void AskForName() override;
    void ShowNameLonger() override;
    void ShowNameShorter() override;
    void ShowStoreWaiting() override;
    void ShowList() override;
    void PlayTune(const std::string& fileName, bool interrupt) override;

    // ---- the services ----
    int ChooseBonusKind() override;
    bool Ask(const std::string& question) override;
    void StartFall(int intervalMs) override;
    void StopFall() override;
    std::uint32_t TimeOfDayMs() override;
    bool LoadTopTen(TTopTenTable& table) override;
    bool SaveTopTen(TTopTenTable& table, const std::string& name, std::int32_t score) override;

private:
    // The game shown, and the player's own.
    const TGameplay& Shown() const;
    const TGameplay& Player() const { return Game.Play(); }
    void DrawList(bool afresh);
    // What the status panel says of the challenge shown, if it is one; how the player's
    // challenge ended, or "".
    std::optional<TStanding> StandingShown();
    std::string ChallengeEnd();
    // The best score of the day's stones of day among the kept replays, read again when the
    // day or whether a game runs changes.
    std::int32_t BestOfDay(std::int32_t day);

    TForm& Window;
    TWindowParts& Parts;
    TRecordedGame& Game;
    TReplaysShown& Replays;
    // The fall timer (the design's mover).
    TTimer mover{kStartFallInterval, false};
    // The top-ten file's load and store, tried again on a timer while another program holds the
    // file; what went in comes to the game from KeptTopTen.
    TTopTenTable KeptTopTen = DefaultTopTen();
    TTopTenKeeper TopTenKeeper{KeptTopTen, kTopTenFile};
    // The result of the name entry's game: its tie and its replay, when it has one.
    std::uint32_t ResultTie = 0;
    std::string ResultReplay;
    // The best of the day as read last: for which day, with a game running or not.
    struct TBestOfDay {
        std::int32_t Day = 0;
        bool Playing = false;
        std::int32_t Best = 0;
    };
    std::optional<TBestOfDay> BestRead;
    // The name the game's end stores it under, and whether that store went in.
    std::string EndStoreName;
    bool EndStored = false;
};
