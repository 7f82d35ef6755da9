// The main window. It shows the game (game/gameplay.h) and composes the parts that draw it: it
// turns input and timers into the game's operations and commands, and, as the game's screen
// (game/game_screen.h), forwards what the game asks to the views, the tunes, the fall timer, the
// boxes and the top-ten file. It keeps no state of the game or of its modes.
//
// The parts: the glass and preview (game/glass_view.h), the panels and message screens
// (ui/panels.h), the buttons and toolbar (ui/controls.h), the top-ten screen
// (topten/topten_screen.h), the tunes (audio/tunes.h), and two windows of their own: the bonus
// window (game/bonus_unit.h) and the intro and about window (intro/intro.h).
#pragma once
#include "audio/tunes.h"
#include "game/bonus_unit.h"
#include "game/game_screen.h"
#include "game/gameplay.h"
#include "game/glass_view.h"
#include "game/recorded_game.h"
#include "intro/intro.h"
#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/form.h"
#include "platform/imagelist.h"
#include "platform/timer.h"
#include "topten/topten_keeper.h"
#include "topten/topten_screen.h"
#include "ui/bitmap_font.h"
#include "ui/charset.h"
#include "ui/controls.h"
#include "ui/layout.h"
#include "ui/panels.h"
#include <string>

class TGameWindow : public TForm, private TGameScreen {
public:
    TGameWindow();

    // ---- start-up, the window's shell and the end (game_window.cpp) ----
    void FormCreate() override;
    // The skin's pictures that FormCreate reads, to be read ahead while the toolkit starts.
    static std::vector<std::string> StartPictures();
    void WhAfterMessage(TMessage& msg) override;
    void mouseCheckerTimer();
    void ShowHintHandler(std::string& hintText, bool& canShow, THintInfo& info);
    void FormClose() override;
    // Set once FormCreate has run to its end: the window has what it needs to draw.
    bool Created = false;

    // ---- input and timers handed to the game (input.cpp) ----
    void moverTimer();
    void FormKeyUp(int key) override;
    void FormKeyPress(char key) override;
    void FormDeactivate() override;
    // ---- the commands of the buttons and the toolbar (commands.cpp) ----
    void FormMouseMove(int x, int y) override;
    void FormMouseUp(TMouseButton button, int x, int y) override;
    void FormMouseLeave() override;
    void ShowAbout();
    void ToggleSound();
    // ---- the full repaint (screen.cpp) ----
    void FormPaint() override;

    // ---- the clock in force, handed to the game as its service ----
    class TClockInForce : public TClock {
    public:
        void Sleep(int ms) override { Clock().Sleep(ms); }
        std::uint32_t TimeOfDayMs() override { return Clock().TimeOfDayMs(); }
    } GameClock;
    // ---- the game, recorded as it is played or played from a replay (replays.cpp) ----
    TRecordedGame Recorded{*this, GameClock};
    TGameplay& Play = Recorded.Play;
    // Each game's replay goes into replays/ beside the top ten when the game ends.
    void KeepReplays();
    // The game is the replay's: called before Create, so that the start-up reads no top ten.
    void Watch(const TReplay& replay);
    // Plays the replay from its start, at its pace, once the window shows.
    void StartWatching();
    // The Pause button while watching: the playback stops and goes on.
    void PauseWatching();
    void replayTimerTimer();

    // ---- timers ----
    TTimer mover{Play.FallInterval(), false};
    TTimer mouseChecker{125, false};
    TTimer replayTimer{1, false};

    // ---- resident pictures and data, loaded at creation ----
    TImageList glassImg{kCellSize, kCellSize};
    TImageList pointImg{kTallyMarkSize.X, kTallyMarkSize.Y};
    TImageList btnImg{kButtonSize.X, kButtonSize.Y};
    TImageList menus{kIconSize.X, kIconSize.Y};
    TBitmap FieldBitmap;
    TGlyphMetrics GlyphMetrics{};
    TBitmapFont Font{GlyphMetrics, "charset"};
    TBitmapFont LightFont{GlyphMetrics, "charset1"};

    // ---- the parts ----
    TGlassView GlassView{Play.State(), *this, FieldBitmap, glassImg};
    TPanels Panels{*this, FieldBitmap, glassImg, pointImg, Font, LightFont};
    TControls Controls{*this, FieldBitmap, btnImg, menus};
    TTopTenScreen TopTenScreen{*this, FieldBitmap, Font};
    // The top-ten file's load and store, tried again on a timer while another program holds the
    // file; what went in comes to the game from KeptTopTen.
    TTopTenTable KeptTopTen = DefaultTopTen();
    TTopTenKeeper TopTenKeeper{KeptTopTen, kTopTenFile};
    TTunes Tunes{this, Play.Game().SoundOn};
    TBonus BonusWindow{glassImg, *this};
    Tintroduc Intro{Tunes, *this};

    // The game's screen, for tests that drive the game as the window does.
    TGameScreen& Screen() { return *this; }

private:
    // ---- watching a replay (replays.cpp) ----
    void ScheduleReplay();
    std::uint32_t WatchTime() const;
    std::uint64_t WatchOrigin = 0; // the replay's time 0 on the steady clock, pauses left out
    bool WatchPaused = false;
    std::uint64_t PausedSince = 0;
    bool PausedGameHere = false;

    // ---- the game's screen: each forwards to a part (screen.cpp) ----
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
    int ChooseBonusKind() override;
    bool Ask(const std::string& question) override;
    void PlayTune(const std::string& fileName, bool interrupt) override;
    void StartFall(int intervalMs) override;
    void StopFall() override;
    bool LoadTopTen(TTopTenTable& table) override;
    bool SaveTopTen(TTopTenTable& table, const std::string& name, std::int32_t score) override;
    // ---- the keeper's reports, handed to the game (topten.cpp) ----
    void TopTenWaitDone(TTopTenWait what);
    void TopTenWaitFailed(TTopTenWait what, const std::string& error);
    // At the end: a result still at the name entry is stored first, and one that waits for
    // the file gets a last, bounded try.
    void StoreWaitingResult();
};
