// The game itself, apart from any window: the game state, the generator of the kinds, the fall
// interval, the top-ten table it compares scores with, and the mode. It carries the design's
// operations under their names and decides what each command does in each mode; it draws, waits
// and plays tunes only through its view (game/game_view.h), at the moments the design does, and
// asks, runs the fall timer, takes the time of day and keeps the top-ten file only through its
// services (game/game_services.h).
//
// A game is a function of its inputs: the calls below in their order, and what the services
// answer (a question, the bonus kind, the top-ten file, and the time of day at each new piece,
// the only seed of the kinds). The same inputs give the same game.
#pragma once
#include "game/game_services.h"
#include "game/game_state.h"
#include "game/game_view.h"
#include "game/random.h"
#include "topten/topten_table.h"
#include <cstdint>
#include <string>

// The modes of play. The design's one-byte flags (Playing, Paused, BonusActive, EnteringName,
// TopTenShown, OopsShown) follow the mode and are set with it, in one place.
enum class TMode : std::uint8_t {
    Idle,      // no game: the start prompt
    Running,   // a game runs: the stones and the falling piece
    Paused,    // the game waits under the pause message
    Bonus,     // running, with the bonus window open or its stones vanishing
    NameEntry, // after a game that earned a place: the name is typed
    NameWaits, // the name entered, its result waits for another program to free the file
    ListShown, // the top-ten list over the glass, over no game or a paused one
    GameOver,  // no game: "Ooops.. Game over." and the start prompt
};
const char* ModeName(TMode mode);

// The game keys, as the window's key release hands them on.
enum class TGameKey : std::uint8_t { Rotate, ShiftLeft, ShiftRight, Drop };

class TGameplay {
public:
    // Shows itself on view and asks services for the rest; both outlive the game.
    TGameplay(TGameView& view, TGameServices& services);

    // From now on the game shows itself on view, which outlives the game or the next call: a game
    // that is not on the screen (one under a replay being watched) shows on a quiet view.
    void ShowOn(TGameView& view) { View = &view; }

    // ---- what the screen and the window read ----
    const TGameState& State() const { return S; }
    const TGame& Game() const { return S.Game; }
    TMode Mode() const { return CurrentMode; }
    // Under the list: Idle, GameOver or Paused. Idle in any other mode.
    TMode ModeUnderList() const { return UnderList; }
    const TTopTenTable& TopTen() const { return Table; }
    // The fall timer's interval in ms.
    int FallInterval() const { return Interval; }
    // A load of the table waits for another program to free the file; the table shown until it
    // goes in is the one before.
    bool TopTenWaits() const { return LoadWaits; }

    // ---- start-up ----
    // Reads the top-ten file through the services; throws as TGameServices::LoadTopTen does,
    // leaving the default table. When the file is held by another program the table stays as
    // it is until TopTenLoaded brings the file's.
    void LoadTopTen();
    // The game defaults and the first kinds, drawn but not shown (the design's InitGame from
    // step 3, and its NextPiece).
    void InitGame();

    // ---- the design's operations. Each does what the design says, guards included. ----
    void NewGame();
    // Brings the next piece in, drawn when draw is set; a piece with no room ends the game.
    void NextPiece(bool draw);
    void RotatePiece();
    void ShiftPiece(bool right);
    void DropPiece();
    // One step of the fall: one row down, or the landing of a piece that rests.
    void StepPiece();
    // Called with matches marked (FindMatches above 0) and the fall timer stopped.
    void ResolveMatches();
    void LevelUp();
    // Pauses the running game (on), or continues the paused one; the caller knows which it is.
    void SetPaused(bool on);
    void GameOver();

    // ---- the window's events, as the game takes them ----
    // A tick of the fall timer (the design's moverTimer): a step of the running game's piece.
    void FallTick();
    // A game key released; nothing during a bonus.
    void Key(TGameKey key);
    // A character typed (the design's FormKeyPress): the name entry's letters, Backspace (8) and
    // Enter (13). A failed store throws EInOutError telling the player what they can do. A store
    // that waits for the file leaves the entry waiting (NameWaits), its keys ignored, until
    // ResultStored or StoreFailed.
    void TypeKey(char key);
    // The window or the program lost the activation: a running game pauses, without a tune.
    void Deactivated();
    // The program is leaving while the name entry is open: the result is stored first, in the
    // same way as Enter stores it, under the name typed so far, or, with an empty entry, the name
    // the entry began with, or the table's default name; nothing is drawn and no tune plays.
    // True when it went in; false when another program holds the file, the result then waiting
    // (NameWaits) under that name for the last try of the leaving. Throws EInOutError with the
    // file's error when it cannot be stored. Outside the name entry: false, nothing done.
    bool StoreResultOnLeaving();

    // ---- the top-ten file, when it went in after a wait ----
    // The waiting result is stored; table is what the file then holds. The list shows, as after
    // a store at once.
    void ResultStored(const TTopTenTable& table);
    // The waiting result could not be stored (the file stayed held past the bound, or failed
    // otherwise): the entry takes keys again and throws EInOutError as a failed Enter does.
    void StoreFailed(const std::string& error);
    // The waiting load went in: the best result and a shown list follow the file.
    void TopTenLoaded(const TTopTenTable& table);
    // The waiting load failed: a list shown for it goes, and it throws EInOutError(error).
    void LoadFailed(const std::string& error);

    // ---- the commands of the buttons and the toolbar ----
    // "Start new game": in a game, asks whether to break it (pausing a running game while it
    // asks); otherwise starts one, except during the name entry unless the result could not be
    // stored, which the player has been told drops it.
    void StartNewGameCommand();
    // "Pause/Continue": pauses a running game with the pause tune, or continues a paused one.
    void PauseCommand();
    // "Exit game": asks; returns true when the player wants to leave. A running game pauses
    // while it asks and goes on if the player stays.
    bool ExitCommand();
    // "Top 10": pauses a running game and shows the list read afresh from the file, with its
    // tune, unless it shows already or a name is being entered. A failed read throws, leaving
    // the list unshown.
    void TopTenCommand();
    // What the commands that open something of their own do first (home page, mail, about,
    // minimise): a running game pauses. True when it paused.
    bool PauseForCommand();
    // The sound switch: tunes play while it is on.
    void SwitchSound();

    // ---- setting up a situation (tests, and a replay's checks) ----
    // The state and the table, to lay out a glass, a piece, tallies or scores before the next
    // operation. The flags belong to the mode: set a mode through the operations.
    TGameState& Arrange() { return S; }
    TTopTenTable& ArrangeTopTen() { return Table; }

private:
    void SetMode(TMode mode, TMode underList = TMode::Idle);
    bool InGame() const; // a game runs, paused or not, the list perhaps over it
    void ClearGlass();
    void ShowTopTen();
    void ShowStoredResult();

    TGameView* View;
    TGameServices& Services;
    TGameState S;
    TRandom Random;
    TTopTenTable Table = DefaultTopTen();
    int Interval;
    TMode CurrentMode = TMode::Idle;
    TMode UnderList = TMode::Idle;
    bool LoadWaits = false;
    // The name the last name entry began with, typed already: the result's name when the
    // player leaves with the entry emptied.
    std::string EntryBeganWith;
};
