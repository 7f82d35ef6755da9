// The modes of play: every command and every input in every mode, on the game object with a
// recording screen.
#include "tests/game/gameplay_fixture.h"
#include <cctype>

namespace {

// The situations a command can meet: the modes, and the modes the list or a failed store can
// stand over.
enum TPlace {
    Idle,
    GameOverShown,
    List,
    // Mode() is ListShown here as in List; the difference is that OopsShown stays set beneath the
    // list.
    ListAfterGameOver,
    Running,
    Paused,
    // The list opened from a running game, which pauses it. The mode is ListShown, but Playing and
    // Paused are set, so Start new game still asks.
    PausedList,
    NameEntry,
    // The same mode as NameEntry, told apart by SaveFailed: only here may Start new game drop the
    // result.
    NameEntryAfterFailedStore,
    NameWaiting,
    // The one place that lasts only as long as a call: it exists while ResolveMatches waits for a
    // kind.
    Bonus,
};
// Indexed by TPlace, so a new place needs its name at the same position. The names also become
// test names through CaseName.
const char* const kPlaceNames[] = {"idle",
                                   "game over",
                                   "list",
                                   "list after game over",
                                   "running",
                                   "paused",
                                   "paused list",
                                   "name entry",
                                   "name entry after failed store",
                                   "name waiting for the file",
                                   "bonus"};

// Indexes kCommandNames. Leave stands for several commands that reach the game through the same
// call, PauseForCommand.
enum TCommand { Start, Pause, Exit, TopTen, Leave };
const char* const kCommandNames[] = {"start new game", "pause/continue", "exit", "top 10",
                                     "home page, mail, about, minimise"};

// The question as the recording screen logs it, with the "ask " prefix by which the test picks
// questions out of the log.
constexpr const char* kBreak = "ask Break current game?";
constexpr const char* kExit = "ask Do you really want to exit the game?";

class FlowTest : public GameTest {
protected:
    // A game that has gone on for a while: score, level and a stone, so a new game shows.
    void GameUnderWay() {
        StartGame();
        G().Score = 77;
        G().Level = 2;
        // Column 1 of the bottom row. NewGameStarted looks at this cell: a stone still there means
        // the old game goes on.
        S().Glass(1, 19) = 5;
    }
    // Brings the game to the place; a bonus is reached from inside the resolution, where then
    // runs.
    void Reach(TPlace p, const std::function<void()>& then) {
        // Each case uses the game's own commands and keys where it can, so the place is reached
        // with its flags set as in play. The checks are passed in as then because a bonus cannot
        // outlast the switch.
        switch (p) {
        case Idle:
            break;
        case GameOverShown:
            GameUnderWay();
            // Place 11 is outside the ten entries, so the game ends without asking for a name; the
            // 4 used further down leads to the name entry.
            EndGame(11);
            break;
        case List:
            Game.TopTenCommand();
            break;
        case ListAfterGameOver:
            GameUnderWay();
            EndGame(11);
            Game.TopTenCommand();
            break;
        case Running:
            GameUnderWay();
            break;
        case Paused:
            GameUnderWay();
            Game.SetPaused(true);
            break;
        case PausedList:
            GameUnderWay();
            Game.TopTenCommand();
            break;
        case NameEntry:
            GameUnderWay();
            EndGame(4);
            break;
        case NameEntryAfterFailedStore:
            GameUnderWay();
            EndGame(4);
            // The failure is switched on for one Enter only. Left on, it would also affect
            // whatever the checks do next.
            Screen.SaveFails = true;
            Game.TypeKey('A');
            EXPECT_THROW(Game.TypeKey(13), EInOutError);
            Screen.SaveFails = false;
            break;
        case NameWaiting:
            GameUnderWay();
            EndGame(4);
            // Stays set, unlike SaveFails above, so the result is still waiting when then runs.
            Screen.FileHeld = true;
            Game.TypeKey('A');
            Game.TypeKey(13);
            break;
        case Bonus:
            // The three stones of kind 1 form the line whose removal leads to the bonus.
            Setup({"2......", //
                   "111...."});
            SetTallies(10, 7);
            // Runs inside ResolveMatches below, so capturing then by reference holds. Returning 0
            // ends the bonus without a choice.
            Screen.OnBonus = [&] {
                Prepare();
                then();
                return 0;
            };
            FindMatches(S());
            Game.ResolveMatches();
            // Not a break: Prepare and then have already run in the hook, and falling through
            // would run the checks again after the bonus is over.
            return;
        }
        Prepare();
        then();
    }
    // Called last before the checks, so that the log holds only what the tested command causes and
    // not the way to the place.
    void Prepare() {
        Screen.Log.clear();
        G().Level = 9; // a new game sets it to 0
    }
    // Level 0 shows that Prepare's 9 was overwritten, the empty cell that GameUnderWay's stone is
    // gone. From idle the cell is empty anyway, and the level alone decides.
    bool NewGameStarted() { return G().Level == 0 && S().Glass(1, 19) == 0; }
};

// Names for the cases: letters only.
std::string CaseName(TPlace place, const char* what) {
    // GoogleTest accepts only letters, digits and underscores in these names. Separators and the
    // digits of "top 10" are dropped and the next letter is raised: "paused list top 10" becomes
    // "PausedListTop".
    std::string name = std::string(kPlaceNames[place]) + " " + what, out;
    bool upper = true;
    for (char ch : name) {
        if (ch == ' ' || ch == '/' || ch == ',' || ch == '1' || ch == '0') {
            upper = true;
            continue;
        }
        // The cast matters because toupper is undefined for a negative char other than EOF.
        out += upper ? char(std::toupper(static_cast<unsigned char>(ch))) : ch;
        upper = false;
    }
    return out;
}

// One row of the transition table. An empty asked or tune is a check too: no question may be asked
// and no tune played.
struct TCommandCase {
    TPlace place;
    TCommand command;
    // It is queued even where no question is expected. A yes in such a row, as for Start in the
    // name entry, means a question asked by mistake would be agreed to and its effect would show.
    bool yes; // the answer to a question
    TMode after;
    const char* asked;
    bool newGame;
    const char* tune;
};
void PrintTo(const TCommandCase& c, std::ostream* os) {
    *os << kPlaceNames[c.place] << ", " << kCommandNames[c.command] << (c.yes ? ", yes" : "");
}

// Where the answer matters a command has two rows: Start on a running game asks, goes on after a
// no, and begins anew with intro.mp3 after a yes. Exit leaves the mode alone even after a yes,
// because leaving is reported by its return value. Pause over a paused list takes the list away
// and resumes the game.
const TCommandCase kCommandCases[] = {
    // place, command, answer, mode after, question, new game, tune
    {Idle, Start, false, TMode::Running, "", true, "intro.mp3"},
    {Idle, Pause, false, TMode::Idle, "", false, ""},
    {Idle, Exit, false, TMode::Idle, kExit, false, ""},
    {Idle, TopTen, false, TMode::ListShown, "", false, "top.mp3"},
    {Idle, Leave, false, TMode::Idle, "", false, ""},
    {GameOverShown, Start, false, TMode::Running, "", true, "intro.mp3"},
    {GameOverShown, Pause, false, TMode::GameOver, "", false, ""},
    {GameOverShown, Exit, false, TMode::GameOver, kExit, false, ""},
    {GameOverShown, TopTen, false, TMode::ListShown, "", false, "top.mp3"},
    {GameOverShown, Leave, false, TMode::GameOver, "", false, ""},
    {List, Start, false, TMode::Running, "", true, "intro.mp3"},
    {List, Pause, false, TMode::ListShown, "", false, ""},
    {List, Exit, false, TMode::ListShown, kExit, false, ""},
    {List, TopTen, false, TMode::ListShown, "", false, ""},
    {List, Leave, false, TMode::ListShown, "", false, ""},
    {ListAfterGameOver, Start, false, TMode::Running, "", true, "intro.mp3"},
    {ListAfterGameOver, Pause, false, TMode::ListShown, "", false, ""},
    {ListAfterGameOver, TopTen, false, TMode::ListShown, "", false, ""},
    {Running, Start, false, TMode::Running, kBreak, false, ""},
    {Running, Start, true, TMode::Running, kBreak, true, "intro.mp3"},
    {Running, Pause, false, TMode::Paused, "", false, "pause.mp3"},
    {Running, Exit, false, TMode::Running, kExit, false, ""},
    {Running, Exit, true, TMode::Running, kExit, false, ""},
    {Running, TopTen, false, TMode::ListShown, "", false, "top.mp3"},
    {Running, Leave, false, TMode::Paused, "", false, ""},
    {Paused, Start, false, TMode::Paused, kBreak, false, ""},
    {Paused, Start, true, TMode::Running, kBreak, true, "intro.mp3"},
    {Paused, Pause, false, TMode::Running, "", false, ""},
    {Paused, Exit, false, TMode::Paused, kExit, false, ""},
    {Paused, TopTen, false, TMode::ListShown, "", false, "top.mp3"},
    {Paused, Leave, false, TMode::Paused, "", false, ""},
    {PausedList, Start, false, TMode::ListShown, kBreak, false, ""},
    {PausedList, Start, true, TMode::Running, kBreak, true, "intro.mp3"},
    {PausedList, Pause, false, TMode::Running, "", false, ""},
    {PausedList, Exit, false, TMode::ListShown, kExit, false, ""},
    {PausedList, TopTen, false, TMode::ListShown, "", false, ""},
    {PausedList, Leave, false, TMode::ListShown, "", false, ""},
    {NameEntry, Start, true, TMode::NameEntry, "", false, ""},
    {NameEntry, Pause, false, TMode::NameEntry, "", false, ""},
    {NameEntry, Exit, false, TMode::NameEntry, kExit, false, ""},
    {NameEntry, Exit, true, TMode::NameEntry, kExit, false, ""},
    {NameEntry, TopTen, false, TMode::NameEntry, "", false, ""},
    {NameEntry, Leave, false, TMode::NameEntry, "", false, ""},
    {NameEntryAfterFailedStore, Start, false, TMode::Running, "", true, "intro.mp3"},
    {NameEntryAfterFailedStore, Pause, false, TMode::NameEntry, "", false, ""},
    {NameEntryAfterFailedStore, TopTen, false, TMode::NameEntry, "", false, ""},
    // The result has its name and goes in by itself: nothing drops it or starts over it.
    {NameWaiting, Start, true, TMode::NameWaits, "", false, ""},
    {NameWaiting, Pause, false, TMode::NameWaits, "", false, ""},
    {NameWaiting, Exit, false, TMode::NameWaits, kExit, false, ""},
    {NameWaiting, Exit, true, TMode::NameWaits, kExit, false, ""},
    {NameWaiting, TopTen, false, TMode::NameWaits, "", false, ""},
    {NameWaiting, Leave, false, TMode::NameWaits, "", false, ""},
    // The bonus window has the player: the main window's commands cannot reach the game,
    // and would do nothing if they did.
    {Bonus, Start, true, TMode::Bonus, "", false, ""},
    {Bonus, Pause, false, TMode::Bonus, "", false, ""},
    {Bonus, Exit, false, TMode::Bonus, kExit, false, ""},
    {Bonus, TopTen, false, TMode::Bonus, "", false, ""},
    {Bonus, Leave, false, TMode::Bonus, "", false, ""},
};

class CommandTest : public FlowTest, public ::testing::WithParamInterface<TCommandCase> {};

TEST_P(CommandTest, DoesWhatTheTransitionTableSays) {
    const TCommandCase& c = GetParam();
    {
        bool leave = false;
        Reach(c.place, [&] {
            // One answer only, given to the question the command may ask.
            Screen.Answers = {c.yes};
            switch (c.command) {
            case Start:
                Game.StartNewGameCommand();
                break;
            case Pause:
                Game.PauseCommand();
                break;
            case Exit:
                leave = Game.ExitCommand();
                break;
            case TopTen:
                Game.TopTenCommand();
                break;
            case Leave:
                Game.PauseForCommand();
                break;
            }
            EXPECT_EQ(ModeName(Game.Mode()), ModeName(c.after));
            // The whole list is compared, so a question asked twice fails as surely as a missing
            // or a wrong one.
            EXPECT_EQ(Screen.Only("ask "),
                      c.asked[0] ? std::vector<std::string>{c.asked} : std::vector<std::string>{});
            EXPECT_EQ(NewGameStarted(), c.newGame);
            EXPECT_EQ(Screen.Tunes(),
                      c.tune[0] ? std::vector<std::string>{c.tune} : std::vector<std::string>{});
            // The fall timer has to run in the Running mode and in no other, whatever command led
            // there.
            EXPECT_EQ(Screen.FallRunning, c.after == TMode::Running);
            // Only ExitCommand can set leave, so this also checks that a no keeps the program
            // open.
            EXPECT_EQ(leave, c.command == Exit && c.yes);
        });
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCommandInEveryMode, CommandTest, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) {
                             const TCommandCase& c = info.param;
                             // The index keeps names unique where place, command and answer would
                             // not. The row for Start on a running game with a yes becomes
                             // "RunningStartNewGameYes_19".
                             return CaseName(c.place, kCommandNames[c.command]) +
                                    (c.yes ? "Yes" : "") + "_" + std::to_string(info.index);
                         });

// The design's flags follow the mode; a repaint and the views read them.
struct TFlagsCase {
    TPlace place;
    // In the order of the checks in FollowTheMode; the numbers are the flags' exact values, 0 or
    // 1.
    int playing, paused, bonus, entering, list, oops;
};
void PrintTo(const TFlagsCase& c, std::ostream* os) {
    *os << kPlaceNames[c.place];
}
// Flags can stand together: a list over a paused game has three set, and the bonus counts as
// playing. A result waiting for the file still counts as entering a name, so that flag alone does
// not tell whether keys are taken.
const TFlagsCase kFlagsCases[] = {
    {Idle, 0, 0, 0, 0, 0, 0},
    {GameOverShown, 0, 0, 0, 0, 0, 1},
    {List, 0, 0, 0, 0, 1, 0},
    {ListAfterGameOver, 0, 0, 0, 0, 1, 1},
    {Running, 1, 0, 0, 0, 0, 0},
    {Paused, 1, 1, 0, 0, 0, 0},
    {PausedList, 1, 1, 0, 0, 1, 0},
    {NameEntry, 0, 0, 0, 1, 0, 0},
    {NameEntryAfterFailedStore, 0, 0, 0, 1, 0, 0},
    {NameWaiting, 0, 0, 0, 1, 0, 0},
    {Bonus, 1, 0, 1, 0, 0, 0},
};

class FlagsTest : public FlowTest, public ::testing::WithParamInterface<TFlagsCase> {};

TEST_P(FlagsTest, FollowTheMode) {
    const TFlagsCase& c = GetParam();
    {
        Reach(c.place, [&] {
            const TGame& g = Game.Game();
            EXPECT_EQ(g.Playing, c.playing);
            EXPECT_EQ(g.Paused, c.paused);
            EXPECT_EQ(g.BonusActive, c.bonus);
            EXPECT_EQ(g.EnteringName, c.entering);
            EXPECT_EQ(g.TopTenShown, c.list);
            EXPECT_EQ(g.OopsShown, c.oops);
            // Not a column of the table, since one place alone sets it.
            EXPECT_EQ(g.SaveFailed, c.place == NameEntryAfterFailedStore);
        });
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, FlagsTest, ::testing::ValuesIn(kFlagsCases),
                         [](const auto& info) { return CaseName(info.param.place, ""); });

// The inputs that are not commands: the game keys, the fall timer, the loss of the activation
// and typed characters.
struct TInputCase {
    TPlace place;
    // What each input should do at the place: keysMove for the game keys, tickSteps for the fall
    // timer, deactivationPauses for losing the activation, typingTakes for a typed character.
    bool keysMove, tickSteps, deactivationPauses, typingTakes;
};
void PrintTo(const TInputCase& c, std::ostream* os) {
    *os << kPlaceNames[c.place];
}
const TInputCase kInputCases[] = {
    {Idle, false, false, false, false},     {GameOverShown, false, false, false, false},
    {List, false, false, false, false},     {Running, true, true, true, false},
    {Paused, false, false, false, false},   {PausedList, false, false, false, false},
    {NameEntry, false, false, false, true}, {NameWaiting, false, false, false, false},
    {Bonus, false, false, false, false},
};

class InputTest : public FlowTest, public ::testing::WithParamInterface<TInputCase> {};

TEST_P(InputTest, ActsOnlyInItsModes) {
    const TInputCase& c = GetParam();
    {
        Reach(c.place, [&] {
            const TMode mode = Game.Mode();
            // A copy, because the keys below change the live state it is compared with.
            const TGameState before = Game.State();
            for (TGameKey k : {TGameKey::Rotate, TGameKey::ShiftLeft, TGameKey::ShiftRight})
                Game.Key(k);
            // The top stone's kind gives away the rotation, which moves the kinds within the
            // piece. The shifts are sent as well, but this comparison does not see them.
            EXPECT_EQ(Game.State().Piece[0].Kind != before.Piece[0].Kind, c.keysMove);
            // The timer's tick: only a running game's piece falls.
            Screen.Log.clear();
            // A step reports something to the screen, so an empty log means that the tick was
            // ignored.
            Game.FallTick();
            EXPECT_EQ(!Screen.Log.empty(), c.tickSteps);
            Screen.Log.clear();
            // Comes after the keys and the tick because it takes a running game to Paused, where
            // neither would act any more.
            Game.Deactivated();
            // The earlier mode is part of the condition: a game that was already paused stays so,
            // and that must not count as a pause caused here.
            EXPECT_EQ(Game.Mode() == TMode::Paused && mode == TMode::Running, c.deactivationPauses);
            EXPECT_EQ(Screen.Tunes(), std::vector<std::string>{}) << "pausing plays no tune";
            const std::string name = Game.Game().PlayerName;
            // An ordinary letter, so a name that takes input has to change.
            Game.TypeKey('Z');
            EXPECT_EQ(Game.Game().PlayerName != name, c.typingTakes);
        });
    }
}

INSTANTIATE_TEST_SUITE_P(KeysTimerDeactivationTyping, InputTest, ::testing::ValuesIn(kInputCases),
                         [](const auto& info) { return CaseName(info.param.place, ""); });

TEST_F(FlowTest, BreakingAGameStartsAFreshOneWithThePreviewedKinds) {
    GameUnderWay();
    // The level is raised before the break, so that level 0 and the 700 ms below have to come from
    // the new game.
    G().Level = 3;
    Game.LevelUp();
    // Index 0 belongs to no kind; kinds 1 to 8 follow, four of them with a tally that the new game
    // has to clear.
    G().Tallies = {0, 4, 0, 9, 0, 0, 1, 0, 12};
    // The preview is kept across the break: these kinds become the new piece from top to bottom,
    // as the checks on Piece show.
    S().NextKinds = {2, 7, 5};
    S().DropBonus = 4;
    Screen.Answers = {true};
    Game.StartNewGameCommand();
    EXPECT_EQ(G().Level, 0);
    EXPECT_EQ(G().Score, 0);
    // 11 means outside the ten entries, where a new game starts.
    EXPECT_EQ(G().Place, 11);
    EXPECT_EQ(Game.FallInterval(), 700);
    EXPECT_TRUE(Screen.FallRunning);
    // FallInterval is what the game holds, FallMs what the screen's timer was given; both must be
    // reset.
    EXPECT_EQ(Screen.FallMs, 700);
    for (int k = 1; k <= kKinds; ++k)
        EXPECT_EQ(G().Tallies[size_t(k)], 0) << "kind " << k;
    EXPECT_EQ(S().Piece[0].Kind, 2);
    EXPECT_EQ(S().Piece[1].Kind, 7);
    EXPECT_EQ(S().Piece[2].Kind, 5);
    // The piece takes the top three rows in the middle column; with rows 4 to 19 empty that makes
    // the glass's 19 rows.
    std::string fresh = "...2...\n...7...\n...5...\n";
    for (int row = 4; row <= 19; ++row)
        fresh += ".......\n";
    EXPECT_EQ(GlassText(Game.State()), fresh) << "only the new piece stands in the glass";
    EXPECT_EQ(S().DropBonus, 4) << "a drop bonus left over is paid in the new game";
}

// One landing that clears a line of three scores 6; the tenth entry decides the end.
TEST_F(FlowTest, GameOverEntersTheNameOnlyForAScoreAboveTheTenthEntry) {
    // The landing scores 6. Against a tenth entry of 6 the tie is not enough and the place stays
    // 11; against 5 the result takes place 10.
    for (int tenth : {6, 5}) {
        SCOPED_TRACE(testing::Message() << "tenth entry " << tenth);
        for (int n = 1; n <= 10; ++n)
            Game.ArrangeTopTen()[size_t(n)].Score = n < 10 ? 1000 : tenth;
        const bool entersName = tenth == 5;
        Setup({"11....."});
        // The piece's lowest stone, a 1, stands in the bottom row beside the two 1s, so the next
        // step cannot lower it: it lands and completes the line.
        PlacePiece(S(), 3, 19, {2, 3, 1});
        Game.StepPiece();
        ASSERT_EQ(G().Score, 6);
        // The place is already known after the landing, before the game ends; the ending then
        // follows it.
        EXPECT_EQ(G().Place, entersName ? 10 : 11);
        // Cleared so that the log compared below holds the ending alone.
        Screen.Log.clear();
        Game.NextPiece(true); // the new piece is still at the top: no room for the next one
        EXPECT_EQ(ModeName(Game.Mode()), ModeName(entersName ? TMode::NameEntry : TMode::GameOver));
        // Both endings stop the fall first, then redraw the emptied glass and hide the preview.
        // They part only at the last step, and only a game over without a name plays a tune.
        const std::vector<std::string> nameEntry{"fall off", "glass", "next hidden", "name entry"},
            gameOver{"fall off", "glass", "next hidden", "game over",
                     "tune pause.mp3 interrupting"};
        EXPECT_EQ(Screen.Log, entersName ? nameEntry : gameOver);
        EXPECT_EQ(GlassText(Game.State()), ".......\n") << "the glass is empty at once";
        EXPECT_EQ(G().Score, 6);
    }
}

// Enter stores the result, then shows the list; a store that fails leaves the name entry, and
// the box says that Start new game drops the result.
TEST_F(FlowTest, EnterStoresTheResultAndShowsTheListOrStaysWhenTheStoreFails) {
    StartGame();
    G().Score = 321;
    // Place 1, so the name entry opens and the result will head the table.
    EndGame(1);
    Screen.Log.clear();
    Game.TypeKey('B');
    Game.TypeKey('o');
    Screen.SaveFails = true;
    // A try block instead of EXPECT_THROW, because the message itself is checked.
    try {
        Game.TypeKey(13);
        ADD_FAILURE() << "the failed store is not reported";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find("Start new game to play on without storing it"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(ModeName(Game.Mode()), ModeName(TMode::NameEntry));
    // This flag is what lets Start new game leave the name entry; after a store that succeeds it
    // has to be 0 again.
    EXPECT_EQ(G().SaveFailed, 1);
    Screen.SaveFails = false;
    Screen.Log.clear();
    // Enter alone is enough: the log's "save Bo 321" shows that name and score outlived the
    // failure.
    Game.TypeKey(13);
    // The store comes before the tune and the list, so a store that throws leaves the player in
    // the name entry.
    EXPECT_EQ(Screen.Log, (std::vector<std::string>{"save Bo 321", "tune top.mp3 interrupting",
                                                    "list", "status"}));
    EXPECT_EQ(ModeName(Game.Mode()), ModeName(TMode::ListShown));
    EXPECT_EQ(Game.TopTen()[1].Name(), "Bo");
    EXPECT_EQ(G().SaveFailed, 0);
}

// Enter while another program holds the file: the entry waits, its keys ignored, until the
// result goes in (the list, as after a store at once) or fails after the bound (the box of a
// failed store; Enter tries again).
TEST_F(FlowTest, AResultThatWaitsForTheFileGoesInLaterOrFailsAsAStoreAtOnce) {
    StartGame();
    G().Score = 321;
    EndGame(1);
    Game.TypeKey('B');
    // Set before Enter, so the store neither succeeds nor throws but is reported as waiting.
    Screen.FileHeld = true;
    Screen.Log.clear();
    Game.TypeKey(13);
    EXPECT_EQ(Screen.Log, (std::vector<std::string>{"save B 321 waits", "store waiting"}));
    EXPECT_EQ(ModeName(Game.Mode()), ModeName(TMode::NameWaits));
    Screen.Log.clear();
    // A letter, Backspace and Enter: none may alter the name or start a second store.
    for (char key : {'x', char(8), char(13)})
        Game.TypeKey(key);
    EXPECT_EQ(G().PlayerName, "B");
    EXPECT_EQ(Screen.Log, std::vector<std::string>{}) << "the keys wait with the result";

    try {
        // StoreFailed puts the advice after the reason it is given and throws the whole, so a late
        // failure reaches the player like an immediate one.
        Game.StoreFailed("In use by another program: \"top10.gx\"");
        ADD_FAILURE() << "the failed store is not reported";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "In use by another program: \"top10.gx\".\nYour result is not stored. Press "
                  "Enter to try again, or Start new game to play on without storing it");
    }
    EXPECT_EQ(ModeName(Game.Mode()), ModeName(TMode::NameEntry));
    EXPECT_EQ(G().SaveFailed, 1);
    EXPECT_EQ(Screen.Log, std::vector<std::string>{"repaint"}) << "the waiting line goes";
    EXPECT_EQ(Game.TopTen()[1].Name(), "No Name") << "the table holds what the file holds";

    Screen.Log.clear();
    Game.TypeKey(13); // tries again, and waits again
    EXPECT_EQ(ModeName(Game.Mode()), ModeName(TMode::NameWaits));
    EXPECT_EQ(G().SaveFailed, 0) << "a waiting result is not dropped by Start new game";
    // Stands for the table as the file holds it once the result is in.
    TTopTenTable file = DefaultTopTen();
    EnterTopTenResult(file, "B", 321);
    Screen.Log.clear();
    // The game takes over the table it is handed, which may differ from its own. No "save" is
    // logged, because the store is already done.
    Game.ResultStored(file);
    EXPECT_EQ(Screen.Log,
              (std::vector<std::string>{"tune top.mp3 interrupting", "list", "status"}));
    EXPECT_EQ(ModeName(Game.Mode()), ModeName(TMode::ListShown));
    EXPECT_EQ(Game.TopTen()[1].Name(), "B");
    // A report that comes late finds no waiting result and changes nothing.
    Screen.Log.clear();
    // A default table would wipe out B's entry if it were taken over, so the name checked below
    // shows that it was ignored.
    Game.ResultStored(DefaultTopTen());
    EXPECT_NO_THROW(Game.StoreFailed("late"));
    EXPECT_EQ(Game.TopTen()[1].Name(), "B");
    EXPECT_EQ(Screen.Log, std::vector<std::string>{});
}

// A load that waits for the file: the table stays until the file's comes, the status panel and a
// shown list follow it; a load that fails after the bound takes the list away.
TEST_F(FlowTest, ALoadThatWaitsForTheFileIsFollowedByTheStatusAndTheList) {
    Screen.FileHeld = true;
    // A held file is no error: the call returns, and until TopTenLoaded comes the game keeps the
    // table it has.
    Game.LoadTopTen(); // start-up: no list, only the status panel follows
    EXPECT_TRUE(Game.TopTenWaits());
    EXPECT_EQ(Game.TopTen()[1].Name(), "No Name");
    TTopTenTable file = DefaultTopTen();
    // 900 beats the default entries, so Alice stands first and tells the file's table from the one
    // shown before.
    EnterTopTenResult(file, "Alice", 900);
    Screen.Log.clear();
    Game.TopTenLoaded(file);
    EXPECT_FALSE(Game.TopTenWaits());
    EXPECT_EQ(Game.TopTen()[1].Name(), "Alice");
    EXPECT_EQ(Screen.Log, std::vector<std::string>{"status"});

    Screen.Log.clear();
    // The command loads again although a table is already there, since the file may have changed
    // meanwhile.
    Game.TopTenCommand(); // the list shows the table it has, and says it waits
    EXPECT_EQ(ModeName(Game.Mode()), ModeName(TMode::ListShown));
    EXPECT_TRUE(Game.TopTenWaits());
    EXPECT_EQ(Screen.Log,
              (std::vector<std::string>{"tune top.mp3 interrupting", "load waits", "list"}));
    // 950 beats Alice's 900, so entry 1 changes only if the new table is taken over.
    EnterTopTenResult(file, "Bob", 950);
    Screen.Log.clear();
    Game.TopTenLoaded(file);
    EXPECT_EQ(Game.TopTen()[1].Name(), "Bob");
    // With the list open the same call refreshes both views, the status panel first.
    EXPECT_EQ(Screen.Log, (std::vector<std::string>{"status", "list"}));

    // Past the bound, the list over a paused game goes and the next press tries again.
    StartGame();
    // Opened over a running game, which is thereby paused; that is the mode to return to when the
    // list goes.
    Game.TopTenCommand();
    ASSERT_TRUE(Game.TopTenWaits());
    Screen.Log.clear();
    // The failure ends the wait as well as the list; a wait left behind would keep TopTenWaits
    // true with no load under way.
    EXPECT_THROW(Game.LoadFailed("In use by another program"), EInOutError);
    EXPECT_FALSE(Game.TopTenWaits());
    EXPECT_EQ(ModeName(Game.Mode()), ModeName(TMode::Paused));
    EXPECT_EQ(Screen.Log, std::vector<std::string>{"repaint"});
    Screen.FileHeld = false;
    Game.TopTenCommand();
    EXPECT_EQ(ModeName(Game.Mode()), ModeName(TMode::ListShown));
    EXPECT_FALSE(Game.TopTenWaits());
}

TEST_F(FlowTest, ATopTenThatCannotBeReadLeavesTheListUnshownSoTheNextPressTriesAgain) {
    Screen.LoadFails = true;
    // The load throws before the list is shown, so the mode stays Idle and the same command can
    // simply be given again.
    EXPECT_THROW(Game.TopTenCommand(), EInOutError);
    EXPECT_EQ(ModeName(Game.Mode()), ModeName(TMode::Idle));
    Screen.LoadFails = false;
    Screen.Log.clear();
    Game.TopTenCommand();
    // "load" without "waits" marks a read done at once, and the list follows only after it.
    EXPECT_EQ(Screen.Log, (std::vector<std::string>{"tune top.mp3 interrupting", "load", "list"}));
}

} // namespace
