// A main window for tests: created from the real resources in a fresh temporary folder that
// holds the data files, with a recording clock, a recording player and scripted boxes.
#pragma once
#include "app/game_window.h"
#include "audio/tunes.h"
#include "base/exceptions.h"
#include "game/gameplay.h"
#include "intro/intro.h"
#include "platform/clock.h"
#include "tests/support/game_access.h"
#include "tests/support/glass_picture.h"
#include "tests/support/temp_folder.h"
#include "topten/topten_file.h"
#include "ui/blend.h"
#include "ui/cursors.h"
#include "views/bonus_unit.h"
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// Waits are recorded, not slept; the time of day is chosen by the test.
class TFakeClock : public TClock {
public:
    void Sleep(int ms) override {
        Log.push_back("wait " + std::to_string(ms));
        if (OnSleep)
            OnSleep(ms);
    }
    std::uint32_t TimeOfDayMs() override { return Now; }
    std::uint32_t Now = 12345678;
    std::vector<std::string> Log;
    std::function<void(int)> OnSleep;
};

// Records what the tune operations ask of the player.
class TFakeTunePlayer : public TTunePlayer {
public:
    void InitPlayer() override { Calls.push_back("init"); }
    int GetPlayerMode() override {
        Calls.push_back("mode");
        return Mode;
    }
    void SetStreamName(const std::string& name) override { Calls.push_back("name " + name); }
    void Open() override {
        Calls.push_back("open");
        if (FailOpen)
            throw Exception("Input stream error");
    }
    void Play() override {
        Calls.push_back("play");
        Mode = 3;
    }
    void Stop() override {
        Calls.push_back("stop");
        Mode = 0;
    }
    void Close() override {
        Calls.push_back("close");
        Mode = 0;
    }
    int Mode = 0;
    bool FailOpen = false;
    std::vector<std::string> Calls;
};

// The game a window shows, behind its record.
inline TGameplay& GameOf(TGameWindow& window) {
    return GameOf(window.Record());
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The game the window shows, its state to lay out situations in (TGameplay::Arrange), its
    // record and its top-ten table.
    TGameplay& Play() { return GameOf(*W); }
    TGameState& S() { return GameOf(*W).Arrange(); }
    const TGameState& S() const { return W->Play().State(); }
    TGame& G() { return S().Game; }
    TTopTenTable& TopTen() { return GameOf(*W).ArrangeTopTen(); }
    // Fills the glass from a text picture of its bottom rows (tests/support/glass_picture.h).
    void SetGlass(const TPicture& rows);
    // The glass as such a picture, rows from the first that holds a stone down to row 19.
    std::string GlassPicture() const;
    // Puts the falling piece at column col with its bottom on row bottom, kinds top to bottom.
    void PlacePiece(int col, int bottom, int k0, int k1, int k2);
    // Starts a game with the piece kinds chosen.
    void StartGame();
    // Ends the game under way, with no room for the next piece, at the place given (11: none).
    void EndGame(int place);
    // A click on a command button (0..3) or toolbar icon (4..9), as the window's mouse event
    // delivers it: an error goes to the error report.
    void Click(int control);
    // A key pressed and let go, as the toolkit hands them on.
    void TapKey(int key);
    // The list shown by the Top 10 button, as a repaint draws it (the status panel too, which
    // the command leaves).
    void ShowList();
    // The main window's widget, as the toolkit lists it.
    static QWidget* MainWidget();

    TColor Pixel(int x, int y) { return W->Canvas().Pixel(x, y); }
    TColor FieldPixel(int x, int y) { return W->FieldBitmap().Canvas().Pixel(x, y); }
    // True when the rectangle of the window's picture equals the background picture there.
    bool ShowsBackground(const TRect& r);
    // The window's picture equals before everywhere outside the rectangle changed.
    ::testing::AssertionResult UnchangedOutside(const TBitmap& before,
                                                const TRect& changed = {}) const;

    std::filesystem::path Dir, OldDir;
    std::optional<TTempFolder> Temp; // Dir: made by SetUp, removed by TearDown
    TFakeClock FakeClock;
    TFakeTunePlayer* Player = nullptr; // owned by the window
    std::unique_ptr<TGameWindow> W;
    TBonus* B = nullptr;                     // the window's own
    Tintroduc* I = nullptr;                  // the window's own
    std::vector<std::string> Boxes;          // texts of the boxes shown
    std::vector<std::string> Errors;         // texts of the error reports shown
    std::vector<int> Answers;                // IDYES/IDNO to give, in order (IDNO when none left)
    std::function<void(TBonus&)> OnBonus;    // what the player does in the bonus window
    std::function<void(Tintroduc&)> OnAbout; // what the player does in the about window
};
