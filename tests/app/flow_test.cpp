// Game flow: new game, pause and continue, game over, the automatic pause, and every command in
// every mode with the yes/no boxes answered both ways.
#include "game/rules.h"
#include "tests/support/game_fixture.h"
#include "tests/ui/screen_reference.h"
#include <QWidget>

namespace {

enum TMode { Idle, IdleAfterOops, IdleList, Running, Paused, PausedList, NameEntry };
const char* const kModeNames[] = {"Idle",   "Idle after oops",  "Idle with list", "Running",
                                  "Paused", "Paused with list", "Name entry"};
enum TCommand {
    NewGameCmd,
    PauseCmd,
    ExitCmd,
    TopTenCmd,
    HelpCmd,
    HomeCmd,
    MailCmd,
    SoundCmd,
    AboutCmd,
    MinimiseCmd
};
constexpr const char* kBreak = "Break current game?";
constexpr const char* kExit = "Do you really want to exit the game?";

class FlowTest : public GameFixture {
protected:
    // No command of these flows may raise an error; the error report would swallow it.
    void TearDown() override {
        EXPECT_EQ(Errors, std::vector<std::string>{});
        GameFixture::TearDown();
    }
    // A game that has gone on for a while: score, level and a stone, so a new game shows.
    void GameUnderWay() {
        StartGame();
        W->Game.Score = 77;
        W->Game.Level = 2;
        W->Glass(1, 19) = 5;
    }
    void Reach(TMode m) {
        switch (m) {
        case Idle:
            break;
        case IdleAfterOops:
            GameUnderWay();
            EndGame(11);
            break;
        case IdleList:
            Click(TopTenCmd);
            break;
        case Running:
            GameUnderWay();
            break;
        case Paused:
            GameUnderWay();
            W->SetPaused(true);
            break;
        case PausedList:
            GameUnderWay();
            Click(TopTenCmd);
            break;
        case NameEntry:
            GameUnderWay();
            EndGame(4);
            break;
        }
        Boxes.clear();
        Player->Calls.clear();
        Player->Mode = 0;  // no tune sounds
        W->Game.Level = 9; // a new game sets it to 0
    }
    bool NewGameStarted() const { return W->Game.Level == 0 && W->Glass(1, 19) == 0; }
    std::string TunePlayed() const {
        for (const std::string& c : Player->Calls)
            if (c.rfind("name ", 0) == 0)
                return c.substr(5);
        return "";
    }
};

} // namespace

TEST_F(FlowTest, EveryCommandInEveryModeChangesTheFlagsAsTheTransitionTableSays) {
    struct TFlags {
        int playing, paused, list, entering;
    };
    const struct {
        TMode mode;
        TCommand command;
        int answer; // what the box is answered
        TFlags after;
        const char* box;
        bool newGame;
        const char* tune;
        bool closed;
    } cases[] = {
        // mode, command, answer, {playing, paused, list, entering}, box, new game, tune, closed
        {Idle, NewGameCmd, IDNO, {1, 0, 0, 0}, "", true, "intro.mp3", false},
        {Idle, PauseCmd, IDNO, {0, 0, 0, 0}, "", false, "", false},
        {Idle, ExitCmd, IDNO, {0, 0, 0, 0}, kExit, false, "", false},
        {Idle, ExitCmd, IDYES, {0, 0, 0, 0}, kExit, false, "", true},
        {Idle, TopTenCmd, IDNO, {0, 0, 1, 0}, "", false, "top.mp3", false},
        {Idle, HomeCmd, IDNO, {0, 0, 0, 0}, "", false, "", false},
        {Idle, AboutCmd, IDNO, {0, 0, 0, 0}, "", false, "", false},
        {IdleAfterOops, NewGameCmd, IDNO, {1, 0, 0, 0}, "", true, "intro.mp3", false},
        {IdleList, NewGameCmd, IDNO, {1, 0, 0, 0}, "", true, "intro.mp3", false},
        {IdleList, PauseCmd, IDNO, {0, 0, 1, 0}, "", false, "", false},
        {IdleList, TopTenCmd, IDNO, {0, 0, 1, 0}, "", false, "", false},
        {IdleList, ExitCmd, IDNO, {0, 0, 1, 0}, kExit, false, "", false},
        {Running, NewGameCmd, IDNO, {1, 0, 0, 0}, kBreak, false, "", false},
        {Running, NewGameCmd, IDYES, {1, 0, 0, 0}, kBreak, true, "intro.mp3", false},
        {Running, PauseCmd, IDNO, {1, 1, 0, 0}, "", false, "pause.mp3", false},
        {Running, ExitCmd, IDNO, {1, 0, 0, 0}, kExit, false, "", false},
        {Running, ExitCmd, IDYES, {1, 0, 0, 0}, kExit, false, "", true},
        {Running, TopTenCmd, IDNO, {1, 1, 1, 0}, "", false, "top.mp3", false},
        {Running, HelpCmd, IDNO, {1, 0, 0, 0}, "", false, "", false},
        {Running, HomeCmd, IDNO, {1, 1, 0, 0}, "", false, "", false},
        {Running, MailCmd, IDNO, {1, 1, 0, 0}, "", false, "", false},
        {Running, SoundCmd, IDNO, {1, 0, 0, 0}, "", false, "", false},
        {Running, AboutCmd, IDNO, {1, 1, 0, 0}, "", false, "", false},
        {Running, MinimiseCmd, IDNO, {1, 1, 0, 0}, "", false, "", false},
        {Paused, NewGameCmd, IDNO, {1, 1, 0, 0}, kBreak, false, "", false},
        {Paused, NewGameCmd, IDYES, {1, 0, 0, 0}, kBreak, true, "intro.mp3", false},
        {Paused, PauseCmd, IDNO, {1, 0, 0, 0}, "", false, "", false},
        {Paused, ExitCmd, IDNO, {1, 1, 0, 0}, kExit, false, "", false},
        {Paused, TopTenCmd, IDNO, {1, 1, 1, 0}, "", false, "top.mp3", false},
        {Paused, HomeCmd, IDNO, {1, 1, 0, 0}, "", false, "", false},
        {PausedList, NewGameCmd, IDNO, {1, 1, 1, 0}, kBreak, false, "", false},
        {PausedList, NewGameCmd, IDYES, {1, 0, 0, 0}, kBreak, true, "intro.mp3", false},
        {PausedList, PauseCmd, IDNO, {1, 0, 0, 0}, "", false, "", false},
        {PausedList, ExitCmd, IDNO, {1, 1, 1, 0}, kExit, false, "", false},
        {PausedList, TopTenCmd, IDNO, {1, 1, 1, 0}, "", false, "", false},
        {PausedList, MinimiseCmd, IDNO, {1, 1, 1, 0}, "", false, "", false},
        {NameEntry, NewGameCmd, IDYES, {0, 0, 0, 1}, "", false, "", false},
        {NameEntry, PauseCmd, IDNO, {0, 0, 0, 1}, "", false, "", false},
        {NameEntry, ExitCmd, IDNO, {0, 0, 0, 1}, kExit, false, "", false},
        {NameEntry, ExitCmd, IDYES, {0, 0, 0, 1}, kExit, false, "", true},
        {NameEntry, TopTenCmd, IDNO, {0, 0, 0, 1}, "", false, "", false},
        {NameEntry, AboutCmd, IDNO, {0, 0, 0, 1}, "", false, "", false},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        Reach(c.mode);
        if (c.command == ExitCmd)
            W->Show(); // so that closing shows
        Answers = {c.answer};
        Click(c.command);
        const std::string where = std::string(kModeNames[c.mode]) + ", control " +
                                  std::to_string(c.command) +
                                  (c.answer == IDYES ? ", Yes" : ", No");
        if (c.command == ExitCmd) {
            EXPECT_EQ(!W->Visible(), c.closed) << where;
        }
        EXPECT_EQ(Boxes, c.box[0] ? std::vector<std::string>{c.box} : std::vector<std::string>{})
            << where;
        if (c.closed)
            continue; // the program ends here
        const TGame& g = W->Game;
        EXPECT_EQ(g.Playing, c.after.playing) << where;
        EXPECT_EQ(g.Paused, c.after.paused) << where;
        EXPECT_EQ(g.TopTenShown, c.after.list) << where;
        EXPECT_EQ(g.EnteringName, c.after.entering) << where;
        EXPECT_EQ(W->mover.Enabled(), g.Playing && !g.Paused) << where;
        EXPECT_EQ(NewGameStarted(), c.newGame) << where;
        EXPECT_EQ(TunePlayed(), c.tune) << where;
    }
}

TEST_F(FlowTest, BreakingAGameStartsAFreshOneWithThePreviewedKinds) {
    GameUnderWay();
    W->Game.Level = 3;
    W->mover.SetInterval(565);
    W->Game.Tallies = {0, 4, 0, 9, 0, 0, 1, 0, 12};
    W->NextKinds = {2, 7, 5};
    W->DropBonus = 4;
    Answers = {IDYES};
    Click(NewGameCmd);
    EXPECT_EQ(W->Game.Level, 0);
    EXPECT_EQ(W->Game.Score, 0);
    EXPECT_EQ(W->Game.Place, 11);
    EXPECT_EQ(W->mover.Interval(), 700);
    EXPECT_TRUE(W->mover.Enabled());
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(W->Game.Tallies[k], 0) << "kind " << k;
    EXPECT_EQ(W->Piece[0].Kind, 2);
    EXPECT_EQ(W->Piece[1].Kind, 7);
    EXPECT_EQ(W->Piece[2].Kind, 5);
    std::string fresh = "...2...\n...7...\n...5...\n";
    for (int row = 4; row <= 19; ++row)
        fresh += ".......\n";
    EXPECT_EQ(GlassPicture(), fresh) << "only the new piece stands in the glass";
    EXPECT_EQ(W->DropBonus, 4) << "a drop bonus left over is paid in the new game";
}

TEST_F(FlowTest, DeactivationPausesOnlyARunningGameAndPlaysNoTune) {
    for (TMode m : {Idle, IdleList, Running, Paused, PausedList, NameEntry})
        for (bool application : {false, true}) {
            TearDown();
            SetUp();
            Reach(m);
            const TGame before = W->Game;
            const TBitmap picture = W->Picture();
            if (application)
                Application->OnDeactivate();
            else
                W->FormDeactivate();
            const std::string where =
                std::string(kModeNames[m]) + (application ? ", application" : ", window");
            EXPECT_EQ(W->Game.Paused, m == Running ? 1 : before.Paused) << where;
            EXPECT_EQ(W->Game.Playing, before.Playing) << where;
            EXPECT_EQ(W->Game.TopTenShown, before.TopTenShown) << where;
            EXPECT_EQ(W->Game.EnteringName, before.EnteringName) << where;
            EXPECT_EQ(TunePlayed(), "") << where;
            if (m == Running) {
                EXPECT_FALSE(W->mover.Enabled()) << where;
                TScreenReference ref(*W);
                DrawPausedText(ref);
                EXPECT_TRUE(ref.Shows(kGlassShortOfTallies)) << where;
            } else {
                EXPECT_TRUE(UnchangedOutside(picture)) << where << ": nothing is drawn";
            }
        }
}

// The bonus window is modal and takes the activation; that must not pause the game.
TEST_F(FlowTest, DeactivationDuringABonusDoesNotPause) {
    StartGame();
    for (int k = 1; k <= 8; ++k)
        W->Game.Tallies[k] = 10;
    SetGlass({"11....."});
    PlacePiece(3, 19, 2, 3, 1);
    int pausedInBonus = -1, bonusShown = 0;
    OnBonus = [&](TBonus&) {
        ++bonusShown;
        W->FormDeactivate();
        pausedInBonus = W->Game.Paused;
    };
    W->StepPiece();
    ASSERT_EQ(bonusShown, 1);
    EXPECT_EQ(pausedInBonus, 0);
    EXPECT_FALSE(W->Game.Paused);
    EXPECT_TRUE(W->Game.Playing);
    EXPECT_FALSE(W->Game.BonusActive);
}

// One landing that clears a line of three scores 6; the tenth entry decides the end.
TEST_F(FlowTest, GameOverEntersTheNameOnlyForAScoreAboveTheTenthEntry) {
    const struct {
        int tenth;
        bool entersName;
    } cases[] = {{6, false}, {5, true}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        for (int n = 1; n <= 10; ++n)
            W->TopTen[n].Score = n < 10 ? 1000 : c.tenth;
        StartGame();
        SetGlass({"11....."});
        PlacePiece(3, 19, 2, 3, 1);
        W->StepPiece();
        ASSERT_EQ(W->Game.Score, 6);
        const int place = W->Game.Place;
        EXPECT_EQ(place, c.entersName ? 10 : 11);
        Player->Calls.clear();
        W->NextPiece(true); // the new piece is still at the top: no room for the next one
        const std::string where = "tenth entry " + std::to_string(c.tenth);
        EXPECT_FALSE(W->Game.Playing) << where;
        EXPECT_FALSE(W->mover.Enabled()) << where;
        EXPECT_EQ(W->Game.EnteringName, c.entersName) << where;
        EXPECT_EQ(W->Game.OopsShown, !c.entersName) << where;
        EXPECT_EQ(TunePlayed(), c.entersName ? "" : "pause.mp3") << where;
        EXPECT_EQ(GlassPicture(), ".......\n") << where << ": the glass is empty at once";
        EXPECT_EQ(W->Game.Score, 6) << where;
        EXPECT_EQ(W->Game.Place, place) << where;
        if (!c.entersName) {
            TScreenReference ref(*W);
            ref.Text(36, 70, "Ooops.. Game over.");
            DrawPressStart(ref);
            EXPECT_TRUE(ref.Shows(kGlassShortOfTallies)) << where;
            Click(NewGameCmd);
            EXPECT_EQ(W->Game.Score, 0);
            EXPECT_EQ(W->Game.Place, 11);
            EXPECT_FALSE(W->Game.OopsShown);
        }
    }
}

TEST_F(FlowTest, ContinuingShowsEveryStoneAndTheFallingPieceAgain) {
    StartGame();
    SetGlass({"1.3....", "2233.12"});
    StorePiece(*W); // the falling piece is in the glass, as in play
    W->GlassView.DrawGlass();
    W->GlassView.DrawPiece();
    const TBitmap running = W->Picture();
    Click(PauseCmd);
    for (int col = 1; col <= 7; ++col)
        EXPECT_TRUE(ShowsBackground(CellRect(col, 19))) << "paused: column " << col;
    Click(PauseCmd);
    for (int row = 1; row <= 19; ++row)
        for (int col = 1; col <= 7; ++col) {
            const TRect r = CellRect(col, row);
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    ASSERT_EQ(Pixel(x, y), running.Canvas().Pixel(x, y))
                        << "cell " << col << "," << row;
        }
}

// Minimising minimises the program's windows that show, after pausing a running game; windows
// that are hidden stay hidden.
TEST_F(FlowTest, MinimiseMinimisesTheWindowAndPausesARunningGame) {
    QWidget* const window = MainWidget();
    ASSERT_NE(window, nullptr);
    for (TMode mode : {Idle, Running}) {
        SCOPED_TRACE(kModeNames[mode]);
        W->Show();
        ASSERT_FALSE(window->isMinimized());
        Reach(mode);
        Click(MinimiseCmd);
        EXPECT_TRUE(window->isMinimized());
        EXPECT_EQ(W->Game.Paused, mode == Running);
        EXPECT_FALSE(B->Visible()) << "the hidden bonus window shows";
        EXPECT_FALSE(I->Visible()) << "the hidden intro window shows";
        window->showNormal();
    }
}
