// The main window. It owns the game's state, its pictures and its parts, hands the parts what
// they draw with, and runs the game: the event handlers turn input and timers into the game's
// operations, which apply the rules (game/rules.h) and ask the parts to draw what changed.
//
// The parts: the glass and preview (game/glass_view.h), the panels and message screens
// (ui/panels.h), the buttons and toolbar (ui/controls.h), the top-ten screen
// (topten/topten_screen.h), the tunes (audio/tunes.h), and two windows of their own: the bonus
// window (game/bonus_unit.h) and the intro and about window (intro/intro.h).
#pragma once
#include "audio/tunes.h"
#include "game/bonus_unit.h"
#include "game/game_state.h"
#include "game/glass_view.h"
#include "game/random.h"
#include "game/rules.h"
#include "intro/intro.h"
#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/form.h"
#include "platform/imagelist.h"
#include "platform/timer.h"
#include "topten/topten_file.h"
#include "topten/topten_keeper.h"
#include "topten/topten_screen.h"
#include "ui/bitmap_font.h"
#include "ui/charset.h"
#include "ui/controls.h"
#include "ui/layout.h"
#include "ui/panels.h"
#include <string>

class TGameWindow : public TForm, public TGameState {
public:
    TGameWindow();

    // ---- start-up, the window's shell and the end (game_window.cpp) ----
    void FormCreate() override;
    void WhAfterMessage(TMessage& msg) override;
    void mouseCheckerTimer();
    void ShowHintHandler(std::string& hintText, bool& canShow, THintInfo& info);
    void FormClose() override;
    // Set once FormCreate has run to its end: the window has what it needs to draw.
    bool Created = false;

    // ---- a game from start to end: the piece, its keys, the fall timer, pause, game over
    // (play.cpp) ----
    void InitGame();
    void ClearGlass();
    void NewGame();
    void NextPiece(bool draw);
    void RotatePiece();
    void ShiftPiece(bool right);
    void DropPiece();
    void StepPiece();
    void moverTimer();
    void FormKeyUp(int key) override;
    void SetPaused(bool on);
    void GameOver();
    void FormDeactivate() override;
    // ---- matches, cascades, points, the bonus and the level (matches.cpp) ----
    void ResolveMatches();
    void LevelUp();
    // ---- the top ten's file and the name entry's keys (topten.cpp) ----
    void LoadTopTen();
    bool SaveTopTen();
    void FormKeyPress(char key) override;
    void ResultStored();
    void TopTenWaitDone(TTopTenWait what);
    void TopTenWaitFailed(TTopTenWait what, const std::string& error);
    // ---- the commands of the buttons and the toolbar (commands.cpp) ----
    void FormMouseMove(int x, int y) override;
    void FormMouseUp(TMouseButton button, int x, int y) override;
    void FormMouseLeave() override;
    bool Ask(const std::string& text);
    void ShowAbout();
    void ToggleSound();
    // ---- what the window shows, drawn by the parts with the game's values (screen.cpp) ----
    void FormPaint() override;
    void DrawTallies();
    void DrawStatus();
    void ShowTopTen();
    void ShowNameEntry();

    // ---- timers ----
    TTimer mover{kStartFallInterval, false};
    TTimer mouseChecker{125, false};

    // ---- resident pictures and data, loaded at creation ----
    TImageList glassImg{kCellSize, kCellSize};
    TImageList pointImg{kTallyMarkSize.X, kTallyMarkSize.Y};
    TImageList btnImg{kButtonSize.X, kButtonSize.Y};
    TImageList menus{kIconSize.X, kIconSize.Y};
    TBitmap FieldBitmap;
    TGlyphMetrics GlyphMetrics{};
    TBitmapFont Font{GlyphMetrics, "charset"};
    TBitmapFont LightFont{GlyphMetrics, "charset1"};
    TTopTenTable TopTen = DefaultTopTen();
    TRandom Random;

    // ---- the parts ----
    TGlassView GlassView{*this, *this, FieldBitmap, glassImg};
    TPanels Panels{*this, FieldBitmap, glassImg, pointImg, Font, LightFont};
    TControls Controls{*this, FieldBitmap, btnImg, menus};
    TTopTenScreen TopTenScreen{*this, FieldBitmap, Font};
    TTopTenKeeper TopTenKeeper{TopTen, kTopTenFile};
    TTunes Tunes{this, Game.SoundOn};
    TBonus BonusWindow{glassImg, *this};
    Tintroduc Intro{Tunes, *this};

    // The home page and the author's mail address of the product.
    static constexpr const char* HomePage = "https://gemstack.example.org/";
    static constexpr const char* AuthorMail = "mailto:gemstack@example.org";
};
