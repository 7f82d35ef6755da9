// The main window. It shows the game (game/gameplay.h), recorded as it is played
// (replay/recorded_game.h), and composes the parts: its screen (app/window_screen.h) is the
// game's view and services; its parts (app/window_parts.h) draw; its replay player
// (app/replay_player.h) keeps each game's replay and paces a watched one. The window itself turns
// the toolkit's events into the game's inputs and commands: every device's input comes through
// one door, Act (input/player_input.h). It keeps no state of the game or of its modes.
#pragma once
#include "app/input_feeds.h"
#include "app/replay_player.h"
#include "app/window_parts.h"
#include "app/window_screen.h"
#include "input/player_input.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/timer.h"
#include "replay/recorded_game.h"
#include <string>
#include <utility>
#include <vector>

class TGameWindow : public TForm {
public:
    TGameWindow();

    // ---- start-up, the window's shell and the end ----
    void FormCreate() override;
    // The skin's pictures the start needs, to be read ahead while the toolkit starts.
    static std::vector<std::string> StartPictures() { return TWindowParts::StartPictures(); }
    // Set once FormCreate has run to its end: the window can be shown and drawn.
    bool Created() const { return IsCreated; }
    // The first showing (or paint) loads the resident pictures, once.
    void FormShow() override;
    void FormClose() override;
    void FormPaint() override;

    // ---- input: the toolkit's events, and the door every device's input goes through ----
    void FormKeyDown(int key, unsigned shift) override;
    void FormKeyUp(int key, unsigned shift = ssNone) override;
    void FormKeyPress(char key) override;
    void FormDeactivate() override;
    void FormMouseMove(int x, int y) override;
    void FormMouseUp(TMouseButton button, int x, int y) override;
    void FormMouseLeave() override;
    void FormMouseEnter(int x, int y) override;
    void WhAfterMessage(TMessage& msg) override;
    // A replay file dropped onto the window is watched, as one chosen on the list is; the drop
    // is refused where none can be watched (the name entry, a bonus window).
    void FormDropFile(const std::string& path) override;
    bool FormAcceptsDrop(const std::string& path) override;
    // What the player does, from any device, handed to the game or to the command it names.
    void Act(const TPlayerInput& input);
    // Starts the devices other than the keyboard and the mouse (app/input_feeds.cpp: gamepads),
    // the window their target; without any, or when they cannot start, the game plays as
    // before. Once only.
    void StartDevices();

    // ---- replays (app/replay_player.h) ----
    // Each game's replay goes into replays/ beside the top ten when the game ends.
    void KeepReplays() { Replays.KeepReplays(); }
    // The replay the program was started to watch: called before Create, so that the start-up
    // reads no top ten (it is read when the player leaves the replay for a game or the list).
    void WatchAtStart(TReplay replay) { Replays.WatchAtStart(std::move(replay)); }
    // Plays that replay from its start, at its pace, once the window shows.
    void StartWatching() { Replays.StartWatching(); }

    // ---- the parts, by name (start-up and tests) ----
    // The player's game, to read; it changes only through its record.
    const TGameplay& Play() const { return Recorded.Play(); }
    TRecordedGame& Record() { return Recorded; }
    TGameView& View() { return Screen; }
    TGameServices& Services() { return Screen; }
    TTimer& FallTimer() { return Screen.FallTimer(); }
    TTopTenKeeper& TopTenKeeper() { return Screen.Keeper(); }
    TGlassView& GlassView() { return Parts.GlassView; }
    TTunes& Tunes() { return Parts.Tunes; }
    TBonus& BonusWindow() { return Parts.BonusWindow; }
    Tintroduc& Intro() { return Parts.Intro; }
    TBitmapFont& Font() { return Parts.Font; }
    const TBitmap& FieldBitmap() const { return Parts.FieldBitmap; }
    // The pictures and the parts that draw with them.
    TWindowParts& WindowParts() { return Parts; }
    TWindowScreen& Screens() { return Screen; }
    TReplayPlayer& ReplayPlayer() { return Replays; }
    // The timer that puts the pointer back once it has left the drag strip.
    TTimer& StripTimer() { return mouseChecker; }

    // ---- the commands ----
    // The command of a button or toolbar icon (ctNewGame .. ctMinimise), as a click runs it.
    void RunControl(int control);
    // The about window, and the sound switch, as their icons run them.
    void ShowAbout();
    void ToggleSound();

private:
    // Where the player is, for what a device's input means.
    TInputScene Scene() const;
    void mouseCheckerTimer();
    void ShowHintHandler(std::string& hintText, bool& canShow, THintInfo& info);
    // The parts' pictures, once: the window draws nothing a player sees before it shows.
    void LoadPictures();

    // Built in this order: the screen serves the game, whose state the parts draw; replays are
    // kept and watched over it.
    TWindowScreen Screen{*this, Parts, Recorded, Replays};
    TRecordedGame Recorded{Screen, Screen};
    TWindowParts Parts{*this, Recorded.Play()};
    TReplayPlayer Replays{*this, Recorded, Screen, Parts};
    TTimer mouseChecker{125, false};
    // Where the checker last saw the pointer (the strip's hit test, or its own last look).
    TPoint stripCheckedAt{};
    // The control whose command a mouse button's release runs, while it runs: the pointer is
    // over it.
    int ReleasedOn = kNoControl;
    // The window as its devices see it (made by StartDevices), kept while they live.
    std::unique_ptr<TInputTarget> DeviceTarget;
    TInputFeeds Feeds;
    bool IsCreated = false;
    bool PicturesLoaded = false;
};
