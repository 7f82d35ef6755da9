// The game's flow as the window carries it: the buttons reach the game and its boxes, Exit
// closes the window, deactivation of the window or the program pauses, continuing draws every
// stone again, minimising. What each command does in each mode is the game's, tested on the game
// object (tests/game/flow_test.cpp).
#include "game/rules.h"
#include "tests/support/game_fixture.h"
#include "tests/ui/screen_reference.h"
#include <QWidget>

namespace {

enum TFlowMode { Idle, IdleAfterOops, IdleList, Running, Paused, PausedList, NameEntry };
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
        G().Score = 77;
        G().Level = 2;
        S().Glass(1, 19) = 5;
    }
    void Reach(TFlowMode m) {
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
            GameOf(*W).SetPaused(true);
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
        Player->Mode = 0; // no tune sounds
        G().Level = 9;    // a new game sets it to 0
    }
    bool NewGameStarted() { return G().Level == 0 && S().Glass(1, 19) == 0; }
    std::string TunePlayed() const {
        for (const std::string& c : Player->Calls)
            if (c.rfind("name ", 0) == 0)
                return c.substr(5);
        return "";
    }
};

} // namespace

TEST_F(FlowTest, TheButtonsReachTheGameAndExitClosesTheWindow) {
    struct TFlags {
        int playing, paused, list, entering;
    };
    const struct {
        TFlowMode mode;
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
        {Idle, ExitCmd, IDNO, {0, 0, 0, 0}, kExit, false, "", false},
        {Idle, ExitCmd, IDYES, {0, 0, 0, 0}, kExit, false, "", true},
        {Idle, TopTenCmd, IDNO, {0, 0, 1, 0}, "", false, "top.mp3", false},
        {Running, NewGameCmd, IDNO, {1, 0, 0, 0}, kBreak, false, "", false},
        {Running, NewGameCmd, IDYES, {1, 0, 0, 0}, kBreak, true, "intro.mp3", false},
        {Running, PauseCmd, IDNO, {1, 1, 0, 0}, "", false, "pause.mp3", false},
        {Running, ExitCmd, IDNO, {1, 0, 0, 0}, kExit, false, "", false},
        {Running, ExitCmd, IDYES, {1, 0, 0, 0}, kExit, false, "", true},
        {Running, HelpCmd, IDNO, {1, 0, 0, 0}, "", false, "", false},
        {Running, HomeCmd, IDNO, {1, 1, 0, 0}, "", false, "", false},
        {Running, MailCmd, IDNO, {1, 1, 0, 0}, "", false, "", false},
        {Running, SoundCmd, IDNO, {1, 0, 0, 0}, "", false, "", false},
        {Running, AboutCmd, IDNO, {1, 1, 0, 0}, "", false, "", false},
        {Running, MinimiseCmd, IDNO, {1, 1, 0, 0}, "", false, "", false},
        {PausedList, PauseCmd, IDNO, {1, 0, 0, 0}, "", false, "", false},
        {NameEntry, NewGameCmd, IDYES, {0, 0, 0, 1}, "", false, "", false},
        {NameEntry, ExitCmd, IDYES, {0, 0, 0, 1}, kExit, false, "", true},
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
        const TGame& g = G();
        EXPECT_EQ(g.Playing, c.after.playing) << where;
        EXPECT_EQ(g.Paused, c.after.paused) << where;
        EXPECT_EQ(g.TopTenShown, c.after.list) << where;
        EXPECT_EQ(g.EnteringName, c.after.entering) << where;
        EXPECT_EQ(W->FallTimer().Enabled(), g.Playing && !g.Paused) << where;
        EXPECT_EQ(NewGameStarted(), c.newGame) << where;
        EXPECT_EQ(TunePlayed(), c.tune) << where;
    }
}

TEST_F(FlowTest, DeactivationPausesOnlyARunningGameAndPlaysNoTune) {
    for (TFlowMode m : {Idle, IdleList, Running, Paused, PausedList, NameEntry})
        for (bool application : {false, true}) {
            TearDown();
            SetUp();
            Reach(m);
            const TGame before = G();
            const TBitmap picture = W->Picture();
            if (application)
                Application->OnDeactivate();
            else
                W->FormDeactivate();
            const std::string where =
                std::string(kModeNames[m]) + (application ? ", application" : ", window");
            EXPECT_EQ(G().Paused, m == Running ? 1 : before.Paused) << where;
            EXPECT_EQ(G().Playing, before.Playing) << where;
            EXPECT_EQ(G().TopTenShown, before.TopTenShown) << where;
            EXPECT_EQ(G().EnteringName, before.EnteringName) << where;
            EXPECT_EQ(TunePlayed(), "") << where;
            if (m == Running) {
                EXPECT_FALSE(W->FallTimer().Enabled()) << where;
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
        G().Tallies[k] = 10;
    SetGlass({"11....."});
    PlacePiece(3, 19, 2, 3, 1);
    int pausedInBonus = -1, bonusShown = 0;
    OnBonus = [&](TBonus&) {
        ++bonusShown;
        W->FormDeactivate();
        pausedInBonus = G().Paused;
    };
    GameOf(*W).StepPiece();
    ASSERT_EQ(bonusShown, 1);
    EXPECT_EQ(pausedInBonus, 0);
    EXPECT_FALSE(G().Paused);
    EXPECT_TRUE(G().Playing);
    EXPECT_FALSE(G().BonusActive);
}

TEST_F(FlowTest, ContinuingShowsEveryStoneAndTheFallingPieceAgain) {
    StartGame();
    SetGlass({"1.3....", "2233.12"});
    StorePiece(S()); // the falling piece is in the glass, as in play
    W->GlassView().DrawGlass();
    W->GlassView().DrawPiece();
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
    for (TFlowMode mode : {Idle, Running}) {
        SCOPED_TRACE(kModeNames[mode]);
        W->Show();
        ASSERT_FALSE(window->isMinimized());
        Reach(mode);
        Click(MinimiseCmd);
        EXPECT_TRUE(window->isMinimized());
        EXPECT_EQ(G().Paused, mode == Running);
        EXPECT_FALSE(B->Visible()) << "the hidden bonus window shows";
        EXPECT_FALSE(I->Visible()) << "the hidden intro window shows";
        window->showNormal();
    }
}
