// The game object on a recording screen, with no window and no toolkit: what the game shows and
// asks is written down in order, questions and the bonus window are answered by the test, the
// time of day is the test's, and the top-ten file is a table in memory that can be made to fail.
#pragma once
#include "base/exceptions.h"
#include "game/gameplay.h"
#include "game/rules.h"
#include "tests/support/glass_picture.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class TRecordingScreen : public TGameView, public TGameServices {
public:
    // What the game asked, one entry a call: "glass", "piece", "next", "next hidden",
    // "faded C,R", "wait MS", "paused", "game over", "status", "tallies", "repaint",
    // "name entry", "name longer", "name shorter", "store waiting", "list", "bonus", "ask TEXT",
    // "tune NAME" (with " interrupting"), "fall on MS", "fall off", "load", "save NAME SCORE"
    // (with " waits" when the file is held).
    std::vector<std::string> Log;
    // The answers to the questions, in order; no when none is left.
    std::vector<bool> Answers;
    // What the player does in the bonus window; returns the kind chosen (0 for none).
    std::function<int()> OnBonus;
    // Runs at every wait, after it is written down.
    std::function<void(int)> OnWait;
    // The top-ten file: what a load gives, and whether loading or storing fails.
    TTopTenTable File = DefaultTopTen();
    bool LoadFails = false, SaveFails = false;
    // Another program holds the file: a load or a store waits, changing nothing.
    bool FileHeld = false;
    bool FallRunning = false;
    int FallMs = 0;
    // The time of day the game is given.
    std::uint32_t Now = 12345678;

    // The entries of the log that start with prefix.
    std::vector<std::string> Only(const std::string& prefix) const;
    // The tunes asked for, by name.
    std::vector<std::string> Tunes() const;

    void ShowGlass() override { Log.push_back("glass"); }
    void ShowPiece() override { Log.push_back("piece"); }
    void ShowNextKinds() override { Log.push_back("next"); }
    void HideNextKinds() override { Log.push_back("next hidden"); }
    void ShowFaded(int col, int row) override {
        Log.push_back("faded " + std::to_string(col) + "," + std::to_string(row));
    }
    void Wait(int ms) override {
        Log.push_back("wait " + std::to_string(ms));
        if (OnWait)
            OnWait(ms);
    }
    void ShowPaused() override { Log.push_back("paused"); }
    void ShowGameOver() override { Log.push_back("game over"); }
    void ShowStatus() override { Log.push_back("status"); }
    void ShowTallies() override { Log.push_back("tallies"); }
    void RepaintAll() override { Log.push_back("repaint"); }
    void AskForName() override { Log.push_back("name entry"); }
    void ShowNameLonger() override { Log.push_back("name longer"); }
    void ShowNameShorter() override { Log.push_back("name shorter"); }
    void ShowStoreWaiting() override { Log.push_back("store waiting"); }
    void ShowList() override { Log.push_back("list"); }
    int ChooseBonusKind() override {
        Log.push_back("bonus");
        return OnBonus ? OnBonus() : 0;
    }
    bool Ask(const std::string& question) override {
        Log.push_back("ask " + question);
        if (Answers.empty())
            return false;
        const bool yes = Answers.front();
        Answers.erase(Answers.begin());
        return yes;
    }
    void PlayTune(const std::string& name, bool interrupt) override {
        Log.push_back("tune " + name + (interrupt ? " interrupting" : ""));
    }
    void StartFall(int ms) override {
        Log.push_back("fall on " + std::to_string(ms));
        FallRunning = true;
        FallMs = ms;
    }
    void StopFall() override {
        Log.push_back("fall off");
        FallRunning = false;
    }
    std::uint32_t TimeOfDayMs() override { return Now; }
    bool LoadTopTen(TTopTenTable& table) override;
    bool SaveTopTen(TTopTenTable& table, const std::string& name, std::int32_t score) override;
};

class GameTest : public ::testing::Test {
protected:
    // The game as start-up leaves it: the top ten read, the defaults, the first kinds.
    void SetUp() override;
    // A new game, with the log emptied after it.
    void StartGame();
    // Starts a game, lays out the glass and, where the picture has letters, the piece with the
    // kinds given.
    void Setup(const TPicture& rows, std::array<int, 3> kinds = {1, 2, 3});
    // The bottom lines of the glass, the piece's cells as letters unless asked otherwise.
    TPicture Picture(int lines, bool pieceAsLetters = true) const;
    // Ends the game under way, with no room for the next piece, at the place given (11: none).
    void EndGame(int place);
    // Every tally at value, the first kind's at firstKind.
    void SetTallies(int value, int firstKind);

    TGameState& S() { return Game.Arrange(); }
    TGame& G() { return Game.Arrange().Game; }

    TRecordingScreen Screen;
    TGameplay Game{Screen, Screen};
};
