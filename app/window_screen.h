// The game as the main window shows it and serves it: the game's view (game/game_view.h), each
// call drawn by the part it belongs to with the game's values, and the game's services
// (game/game_services.h): the message box, the bonus window, the fall timer, the clock in force
// and the top-ten file. The file is never waited for: while another program holds it, a load or
// a store waits on the keeper's timer (topten/topten_keeper.h), and what then goes in or fails
// is handed to the game.
//
// The window shows one game at a time: the player's own, or a replay's being watched over it
// (app/replay_player.h). The game shown shows itself on the screen; the other shows on a quiet
// view (game/quiet_view.h), so a game held under a replay draws nothing until it shows again.
#pragma once
#include "app/window_parts.h"
#include "game/game_services.h"
#include "game/game_view.h"
#include "game/quiet_view.h"
#include "game/rules.h"
#include "platform/form.h"
#include "platform/timer.h"
#include "replay/recorded_game.h"
#include "topten/topten_file.h"
#include "topten/topten_keeper.h"
#include "topten/topten_screen.h"
#include <array>
#include <cstdint>
#include <string>

class TWindowScreen final : public TGameView, public TGameServices {
public:
    // Draws on window with parts, and serves game: its fall timer's ticks and the file's late
    // answers go to it. All three outlive the screen; they need not be built yet.
    TWindowScreen(TForm& window, TWindowParts& parts, TRecordedGame& game);

    // The whole window drawn again, as the system's paint request asks.
    void PaintAll();
    // At the end: a result still at the name entry is stored first, and one that waits for the
    // file gets a last, bounded try; a failure says in one box that the result is not stored.
    void StoreWaitingResult();

    TTimer& FallTimer() { return mover; }
    TTopTenKeeper& Keeper() { return TopTenKeeper; }

    // ---- the game shown: the player's, or a replay's ----
    // From now on the window shows game, a replay's watched over the player's: its glass carries
    // the replay's line (whose game, empty when unknown; when it began; its final score), its
    // status panel is marked as the replay's, and its end is the replay's end screen.
    void ShowReplay(TGameplay& game, const std::string& whose, std::int64_t startedAt,
                    std::int32_t score);
    // Each wait of the game shown lasts 1/speed of its time (a replay watched faster).
    void SetPace(int speed);
    // The player's own game shows again, the whole window drawn anew.
    void ShowPlayersGame();
    bool ShowsReplay() const { return ShownGame != nullptr; }

    // ---- the replays of the list's results ----
    // The replay of result n (1..10) of the list as it was last shown, or "".
    const std::string& ListReplay(int n) const;
    // The result chosen on the list (0: none) and its move to the next result with a replay up
    // (step -1) or down (1), drawn.
    int ChosenResult() const { return Marks.Chosen; }
    void MoveChoice(int step);
    // The replay of the game that ended last, chosen when the list next shows its result.
    std::string JustEnded;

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
    const TGameplay& Shown() const { return ShownGame ? *ShownGame : Game.Play; }
    const TGameplay& Player() const { return Game.Play; }
    // The list with its marks, as it stands (a repaint), and the end screen of a replay.
    void DrawList();
    void ShowReplayEnd();

    TForm& Window;
    TWindowParts& Parts;
    TRecordedGame& Game;
    // The fall timer (the design's mover).
    TTimer mover{kStartFallInterval, false};
    // The top-ten file's load and store, tried again on a timer while another program holds the
    // file; what went in comes to the game from KeptTopTen.
    TTopTenTable KeptTopTen = DefaultTopTen();
    TTopTenKeeper TopTenKeeper{KeptTopTen, kTopTenFile};

    // The replay's game while one is shown, the background of its glass with its line, the pace.
    TGameplay* ShownGame = nullptr;
    // Where the game that is not shown shows itself.
    TQuietView Hidden;
    TBitmap ReplayBackground;
    int Pace = 1;
    // The replays of the list's results, the marks drawn from them and the choice.
    std::array<std::string, 10> ListReplays;
    TListMarks Marks;
};
