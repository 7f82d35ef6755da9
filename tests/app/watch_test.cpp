// Replays watched in the window: the list marks the results whose replays are kept and the
// keys and a click choose one; the replay plays over the player's game, which is as it was when
// the player leaves; its pace follows the speed; it ends on a screen of its own that takes the
// commands again. The golden replays of tests/replay/replays are the results.
#include "input/keyboard.h"
#include "replay/replay_store.h"
#include "tests/support/game_fixture.h"
#include "tests/support/lock_holder.h"
#include "ui/layout.h"
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <fstream>

#ifndef GEMSTACK_REPLAYS_DIR
#error "GEMSTACK_REPLAYS_DIR: the folder of the golden replays"
#endif

namespace {

namespace fs = std::filesystem;

enum { kNewGame = 0, kPause = 1, kExit = 2, kTopTen = 3 };

class WatchTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Results of 2051 (bot-19) and 1014 (bot-2) with their replays; 1300 without one; the
        // replay of 1252 (bot-5) belongs to no result.
        fs::create_directory(Dir / kReplayFolderName);
        for (const char* name : {"bot-19", "bot-2", "bot-5"})
            fs::copy_file(fs::path(GEMSTACK_REPLAYS_DIR) / (std::string(name) + ".replay"),
                          Dir / kReplayFolderName / (std::string(name) + ".replay"));
        StoreTopTenResult(TopTen(), kTopTenFile, "Ruby", 2051);
        StoreTopTenResult(TopTen(), kTopTenFile, "Opal", 1300);
        StoreTopTenResult(TopTen(), kTopTenFile, "Jet", 1014);
        W->ReplayPlayer().Now = [this] { return SteadyNow; };
    }
    void TearDown() override {
        EXPECT_EQ(Errors, std::vector<std::string>{});
        GameFixture::TearDown();
    }
    TReplayPlayer& Replays() { return W->ReplayPlayer(); }
    // A game played through the recorder to its end, with a score that earns a place.
    void PlayToAPlace() {
        W->Record().StartNewGameCommand();
        G().Score = 5000;
        G().Place = 1;
        for (int i = 0; i < 40 && Play().Game().Playing; ++i)
            W->Record().Key(TGameKey::Drop);
    }
    // The watched game; the player's, with a failure, when none is watched.
    const TGameplay& Watched() {
        if (!Replays().WatchedGame()) {
            ADD_FAILURE() << "no replay is watched";
            return Play();
        }
        return Replays().WatchedGame()->Play();
    }
    // The replay played on its timer, the steady clock moved to each tick: the real time it took.
    std::uint64_t PlayToTheEnd() {
        const std::uint64_t began = SteadyNow;
        for (int ticks = 0; !Replays().Ended() && ticks < 1000000; ++ticks) {
            if (!Replays().Timer().Enabled()) {
                ADD_FAILURE() << "the replay stopped before its end";
                break;
            }
            SteadyNow += std::uint64_t(Replays().Timer().Interval());
            Replays().Timer().Fire();
        }
        return SteadyNow - began;
    }
    std::string Path(const char* name) const {
        return (fs::path(kReplayFolderName) / (std::string(name) + ".replay")).string();
    }
    // Something drawn over the background in r: a text, a stone.
    bool Drawn(const TRect& r) { return !ShowsBackground(r); }
    bool HintShown(TPoint at) { return Drawn(WatchHintRect(at)); }
    // The status panel's line of when a replay was played, left of any value of the table.
    static TRect WhenLine() {
        return Rect(kStatusPanel.Left, StatusLineTop(kReplayWhenLine), kStatusPanel.Left + 40,
                    StatusLineTop(kReplayWhenLine) + kTextLineHeight);
    }
    // Where the speed mark ends the status panel's first line.
    static TRect SpeedMark() {
        return Rect(kStatusValueRight - 16, StatusLineTop(kReplayTitleLine), kStatusValueRight,
                    StatusLineTop(kReplayTitleLine) + kTextLineHeight);
    }
    // Pixels in the mark's place before a result's score, in the pen's colour.
    bool Marked(int n) {
        const int scoreLeft =
            kListScoreRight - W->Font().Width(std::to_string(TopTen()[size_t(n)].Score));
        for (int y = ListLineTop(n); y < ListLineTop(n) + 15; ++y)
            for (int x = scoreLeft - 12; x < scoreLeft; ++x)
                if (Pixel(x, y) == W->Canvas().PenColor)
                    return true;
        return false;
    }
    // A game played by the recorder to its end without a place: the game-over screen.
    void EndAGameWithoutAPlace() {
        for (std::size_t n = 1; n <= 10; ++n)
            TopTen()[n].Score = 1000000;
        W->Record().StartNewGameCommand();
        for (int i = 0; i < 40 && Play().Game().Playing; ++i)
            W->Record().Key(TGameKey::Drop);
        ASSERT_EQ(Play().Mode(), TMode::GameOver);
    }
    // The replay played on its timer until its first bonus window has shown and closed.
    void PlayPastTheFirstBonus(int& bonusShown) {
        for (int ticks = 0; bonusShown == 0 && !Replays().Ended() && ticks < 1000000; ++ticks) {
            SteadyNow += std::uint64_t(Replays().Timer().Interval());
            Replays().Timer().Fire();
        }
        ASSERT_EQ(bonusShown, 1) << "the replay shows no bonus window";
    }
    std::uint64_t SteadyNow = 5000;
};

TEST_F(WatchTest, TheListMarksTheResultsWithReplaysAndTheKeysMoveAlongThem) {
    ShowList();
    ASSERT_EQ(Play().Mode(), TMode::ListShown);
    EXPECT_EQ(Replays().ListReplay(1), Path("bot-19"));
    EXPECT_EQ(Replays().ListReplay(2), "");
    EXPECT_EQ(Replays().ListReplay(3), Path("bot-2"));
    for (int n = 4; n <= 10; ++n)
        EXPECT_EQ(Replays().ListReplay(n), "") << n;
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(Marked(2));
    EXPECT_TRUE(Marked(3));
    EXPECT_FALSE(Marked(4));
    // The first is chosen; the arrows skip the result without a replay and stop at the ends.
    EXPECT_EQ(Replays().ChosenResult(), 1);
    const std::vector<std::pair<int, int>> moves = {
        {VK_DOWN, 3}, {VK_DOWN, 3}, {VK_UP, 1}, {VK_UP, 1}, {VK_DOWN, 3}};
    for (const auto& [key, chosen] : moves) {
        TapKey(key);
        EXPECT_EQ(Replays().ChosenResult(), chosen);
    }
    // Drawn as a repaint draws it.
    const TBitmap shown = W->Picture();
    W->Repaint();
    EXPECT_TRUE(UnchangedOutside(shown));
}

// A name too long for its line gives way to the replay's mark, a gap before it: the mark and the
// gap look as on a line of a short name, whatever lies under the list.
TEST_F(WatchTest, ALongNameStopsShortOfTheReplaysMark) {
    const std::string name(kMaxNameLength, 'W');
    StoreTopTenResult(TopTen(), kTopTenFile, name, 1252); // third, with bot-5's replay
    ShowList();
    ASSERT_TRUE(Marked(1));
    ASSERT_TRUE(Marked(3));
    ASSERT_GT(kListPlaceRight + W->Font().Width(name), kListScoreRight - W->Font().Width("1252"))
        << "the name is not long enough";
    // Whether the pen drew the pixel before a line's score, relative to where its score begins.
    const auto beforeScore = [&](int n, int dx, int dy) {
        const int scoreLeft =
            kListScoreRight - W->Font().Width(std::to_string(TopTen()[size_t(n)].Score));
        return Pixel(scoreLeft + dx, ListLineTop(n) + dy) == W->Canvas().PenColor;
    };
    for (int dy = 0; dy < 15; ++dy)
        for (int dx = -16; dx < 0; ++dx)
            EXPECT_EQ(beforeScore(3, dx, dy), beforeScore(1, dx, dy)) << dx << ", " << dy;
}

TEST_F(WatchTest, AChosenResultIsWatchedOverThePausedGameWhichIsAsItWasAfterwards) {
    StartGame();
    G().Score = 77;
    S().Glass(1, 19) = 5;
    ShowList();
    ASSERT_EQ(Play().ModeUnderList(), TMode::Paused);
    TapKey(VK_DOWN);
    const TBitmap before = W->Picture();
    TapKey('R');
    ASSERT_TRUE(Replays().Watching());
    // The watched game is bot-2's, on its own table; the game keys do not reach it.
    TapKey(VK_SPACE);
    Replays().PlayUntil(0xffffffffu);
    ASSERT_TRUE(Replays().Ended());
    EXPECT_EQ(Watched().Game().Score, 1014);
    EXPECT_EQ(Watched().Game().Place, 1);
    EXPECT_EQ(Watched().TopTen()[1].Score, 0) << "the replay's own table";
    EXPECT_EQ(Boxes, std::vector<std::string>{});
    // Exit game leaves it without a question: the list over the paused game, as it was.
    Click(kExit);
    EXPECT_FALSE(Replays().Watching());
    EXPECT_EQ(Boxes, std::vector<std::string>{});
    EXPECT_EQ(Play().Mode(), TMode::ListShown);
    EXPECT_EQ(Play().ModeUnderList(), TMode::Paused);
    EXPECT_EQ(G().Score, 77);
    EXPECT_EQ(S().Glass(1, 19), 5);
    EXPECT_TRUE(UnchangedOutside(before));
    // The game goes on where it was.
    Click(kPause);
    EXPECT_EQ(Play().Mode(), TMode::Running);
}

TEST_F(WatchTest, AClickOnAResultWatchesItsReplayAndOnOneWithoutNothing) {
    Click(kTopTen);
    const TRect opal = ListRowRect(2), ruby = ListRowRect(1);
    W->FormMouseUp(TMouseButton::mbLeft, opal.Left + 50, opal.Top + 10);
    EXPECT_FALSE(Replays().Watching());
    W->FormMouseUp(TMouseButton::mbLeft, ruby.Left + 50, ruby.Top + 10);
    ASSERT_TRUE(Replays().Watching());
    Replays().PlayUntil(0xffffffffu);
    EXPECT_EQ(Watched().Game().Score, 2051);
}

// The end screen takes the commands again: Start new game starts a game, Top 10 shows the
// list of today; a game paused under the replay is asked about first.
TEST_F(WatchTest, TheEndScreenTakesTheCommandsAgain) {
    ShowList();
    const TBitmap list = W->Picture();
    TapKey('R');
    Replays().PlayUntil(0xffffffffu);
    ASSERT_TRUE(Replays().Ended());
    Click(kTopTen);
    EXPECT_FALSE(Replays().Watching());
    EXPECT_EQ(Play().Mode(), TMode::ListShown);
    EXPECT_TRUE(UnchangedOutside(list));

    TapKey('R');
    Replays().PlayUntil(0xffffffffu);
    // R on the end screen watches it again.
    TapKey('R');
    EXPECT_FALSE(Replays().Ended());
    Replays().PlayUntil(0xffffffffu);
    Click(kNewGame);
    EXPECT_FALSE(Replays().Watching());
    EXPECT_EQ(Play().Mode(), TMode::Running);
    EXPECT_EQ(G().Score, 0);
    EXPECT_EQ(Boxes, std::vector<std::string>{});

    Click(kTopTen);
    TapKey('R');
    Replays().PlayUntil(0xffffffffu);
    Answers = {IDNO};
    Click(kNewGame);
    EXPECT_EQ(Boxes, std::vector<std::string>{"Break current game?"});
    EXPECT_EQ(Play().ModeUnderList(), TMode::Paused);
}

// At 8 times the pace a replay takes an eighth of the time, its waits an eighth of theirs, and
// ends on the same game; the pause stops its clock.
TEST_F(WatchTest, TheSpeedSetsThePaceAndTheGameEndsTheSame) {
    Click(kTopTen);
    TapKey('R');
    FakeClock.Log.clear();
    const std::uint64_t atOne = PlayToTheEnd();
    const std::int32_t score = Watched().Game().Score;
    const std::vector<std::string> waits = FakeClock.Log;
    ASSERT_FALSE(waits.empty());
    EXPECT_EQ(waits.front(), "wait 200");

    TapKey('R'); // again
    TapKey('8');
    EXPECT_EQ(Replays().Speed(), 8);
    FakeClock.Log.clear();
    // Paused for a while on the way: nothing moves, the clock stands.
    for (int i = 0; i < 50; ++i) {
        SteadyNow += std::uint64_t(Replays().Timer().Interval());
        Replays().Timer().Fire();
    }
    TapKey('P');
    EXPECT_FALSE(Replays().Timer().Enabled());
    SteadyNow += 100000;
    TapKey('P');
    const std::uint64_t atEight = PlayToTheEnd();
    EXPECT_EQ(Watched().Game().Score, score);
    EXPECT_EQ(Watched().Game().Score, 2051);
    EXPECT_EQ(FakeClock.Log.size(), waits.size());
    EXPECT_EQ(FakeClock.Log.front(), "wait 25");
    // An eighth of the time, give or take the timer's rounding.
    EXPECT_LT(atEight, atOne / 8 + atOne / 40);
    EXPECT_GT(atEight, atOne / 8 - atOne / 40);
    // Speeds other than 1, 2, 4 and 8 are not taken.
    W->Act({TAct::Speed, 3});
    EXPECT_EQ(Replays().Speed(), 8);
}

// A speed set on the way goes on from where the replay was: the rest takes its share of the
// time at that pace, and the game ends as at one speed.
TEST_F(WatchTest, ASpeedSetOnTheWayGoesOnFromWhereTheReplayWas) {
    Click(kTopTen);
    TapKey('R');
    const std::uint64_t atOne = PlayToTheEnd();
    TapKey('R'); // again
    const std::uint64_t began = SteadyNow;
    while (SteadyNow - began < atOne / 2 && Replays().Timer().Enabled()) {
        SteadyNow += std::uint64_t(Replays().Timer().Interval());
        Replays().Timer().Fire();
    }
    const std::uint64_t half = SteadyNow - began;
    TapKey('4');
    const std::uint64_t rest = PlayToTheEnd();
    EXPECT_EQ(Watched().Game().Score, 2051);
    EXPECT_NEAR(double(rest), double(atOne - half) / 4, double(atOne) / 50);
}

// A watched bonus window stays up for the player's time at the replay's pace: at 8 times the
// pace, an eighth of it. Run in a real modal loop, which only its own timer ends.
TEST_F(WatchTest, AWatchedBonusWindowStaysUpForThePlayersTimeAtThePace) {
    TForm::ModalHook = nullptr;
    Click(kTopTen);
    TapKey('R'); // Ruby's game, with bonuses
    TapKey('8');
    TWatchedGame& watched = *Replays().WatchedGame();
    std::uint32_t asked = 0;
    std::chrono::steady_clock::duration took{};
    watched.ShowBonusChoice = [&, show = watched.ShowBonusChoice](int kind, std::uint32_t ms) {
        if (asked != 0)
            return; // the first window is enough
        asked = ms;
        const auto began = std::chrono::steady_clock::now();
        show(kind, ms);
        took = std::chrono::steady_clock::now() - began;
    };
    PlayToTheEnd();
    ASSERT_GT(asked, 400u) << "the replay's first bonus was chosen too fast to measure";
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
    EXPECT_GE(ms, std::int64_t(asked / 8) - 20);
    EXPECT_LT(ms, std::int64_t(asked / 8) + std::int64_t(asked / 4));
}

// The results the keys choose among reach the tenth place.
TEST_F(WatchTest, TheKeysChooseAmongTheResultsDownToTheTenth) {
    // Seven results above Ruby's: with Opal's, Ruby is eighth, bot-5's 1252 tenth, Jet's out.
    for (int i = 1; i <= 7; ++i)
        StoreTopTenResult(TopTen(), kTopTenFile, "Top", 5000 + i);
    StoreTopTenResult(TopTen(), kTopTenFile, "Amber", 1252);
    ShowList();
    ASSERT_EQ(Replays().ListReplay(10), Path("bot-5"));
    EXPECT_EQ(Replays().ChosenResult(), 8);
    TapKey(VK_DOWN);
    EXPECT_EQ(Replays().ChosenResult(), 10);
    TapKey(VK_DOWN);
    EXPECT_EQ(Replays().ChosenResult(), 10);
    TapKey('R');
    Replays().PlayUntil(0xffffffffu);
    EXPECT_EQ(Watched().Game().Score, 1252);
}

// The status panel is drawn again for each change of what it shows: the table's best score, and
// its holder's name.
TEST_F(WatchTest, TheStatusPanelIsDrawnAgainWhenWhatItShowsChanges) {
    TBitmap last = W->Picture();
    // Whether the status panel changed since the last step.
    const auto panelChanged = [&] {
        const TBitmap now = W->Picture();
        int changed = 0;
        for (int y = kStatusPanel.Top; y < kStatusPanel.Bottom; ++y)
            for (int x = kStatusPanel.Left; x < kStatusPanel.Right; ++x)
                changed += now.Canvas().Pixel(x, y) != last.Canvas().Pixel(x, y);
        last = now;
        return changed > 0;
    };
    StartGame();
    W->Repaint();
    panelChanged();
    TopTen()[1].Score = 2999;
    W->Repaint();
    EXPECT_TRUE(panelChanged()) << "a new top score";
    TopTen()[1].SetName("Amber");
    W->Repaint();
    EXPECT_TRUE(panelChanged()) << "a new best name";
}

// The replay's end screen names the score and place the replay's game took, the tenth too, or
// none, for a game broken off or closed as well, and stays as it is through a repaint.
TEST_F(WatchTest, TheEndScreenShowsTheReplaysPlaceAndARepaintKeepsIt) {
    // Where the end screen's value right-aligned at top begins: its leftmost drawn column.
    const auto valueLeft = [&](int top) {
        for (int x = kListScoreRight - 60; x < kListScoreRight; ++x)
            if (Drawn(Rect(x, top, x + 1, top + kTextLineHeight)))
                return x;
        return kListScoreRight;
    };
    const TReplay bot5 = ReadReplayFile((fs::path(GEMSTACK_REPLAYS_DIR) / "bot-5.replay").string());
    ASSERT_EQ(bot5.Score, 1252);
    const auto write = [](const char* name, const TReplay& r) {
        const std::vector<std::uint8_t> bytes = EncodeReplay(r);
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    // bot-5's game against a table it enters tenth.
    TReplay tenth = bot5;
    tenth.TopTen[9] = tenth.TopTen[0];
    for (std::size_t i = 0; i < 9; ++i)
        tenth.TopTen[i] = {"Top", std::int32_t(9000 - i)};
    tenth.Place = 10;
    write("tenth.replay", tenth);
    // And against one it does not enter.
    TReplay unplaced = tenth;
    unplaced.TopTen[9] = {"Top", 8991};
    unplaced.Place = 11;
    write("unplaced.replay", unplaced);
    // Its first half, as a game broken off or closed leaves it: its score then is still first.
    for (const auto& [name, end] : {std::pair{"broken.replay", TReplayEnd::BrokenOff},
                                    std::pair{"closed.replay", TReplayEnd::Closed}}) {
        TReplay cut = bot5;
        cut.Records.resize(cut.Records.size() / 2);
        cut.End = end;
        write(name, cut);
    }
    struct TCase {
        std::string File;
        const char* Place;
        bool Whole; // played to its game's end: its score is bot-5's
    };
    const TCase cases[] = {{Path("bot-5"), "1", true},
                           {"tenth.replay", "10", true},
                           {"unplaced.replay", "none", true},
                           {"broken.replay", "1", false},
                           {"closed.replay", "1", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        Replays().DropFile(c.File);
        ASSERT_TRUE(Replays().Watching());
        Replays().PlayUntil(0xffffffffu);
        ASSERT_TRUE(Replays().Ended());
        EXPECT_NEAR(valueLeft(kReplayEndPlaceTop), kListScoreRight - W->Font().Width(c.Place), 2);
        const std::int32_t score = Watched().Game().Score;
        EXPECT_EQ(score == 1252, c.Whole);
        EXPECT_NEAR(valueLeft(kReplayEndScoreTop),
                    kListScoreRight - W->Font().Width(std::to_string(score)), 2);
        const TBitmap end = W->Picture();
        W->Repaint();
        EXPECT_TRUE(UnchangedOutside(end));
        Click(kExit);
    }
}

// The player's game held under a replay draws nothing: a load of the table that waited for
// another program goes in while the replay plays, and only the list seen afterwards shows it.
TEST_F(WatchTest, TheGameUnderAReplayDrawsNothingUntilItShowsAgain) {
    StartGame();
    ShowList(); // the table with its results
    Click(kPause);
    // Another program takes the file's lock and keeps it until it is let go.
    TLockHolder holder(kTopTenFile);
    Click(kTopTen);
    ASSERT_TRUE(Play().TopTenWaits());
    TapKey('R');
    ASSERT_TRUE(Replays().Watching());
    Replays().PlayUntil(20000);
    const TBitmap watching = W->Picture();
    holder.LetGo();
    W->TopTenKeeper().Retry.Fire();
    EXPECT_FALSE(Play().TopTenWaits());
    EXPECT_TRUE(UnchangedOutside(watching));
    Click(kExit);
    EXPECT_EQ(Play().Mode(), TMode::ListShown);
}

// A game that ended without a place is watched from its game-over screen with R.
TEST_F(WatchTest, TheGameThatJustEndedIsWatchedFromItsGameOverScreen) {
    W->KeepReplays();
    for (std::size_t n = 1; n <= 10; ++n)
        TopTen()[n].Score = 1000000;
    W->Record().StartNewGameCommand();
    for (int i = 0; i < 40 && Play().Game().Playing; ++i) {
        W->Record().Key(TGameKey::Drop);
    }
    ASSERT_EQ(Play().Mode(), TMode::GameOver);
    ASSERT_TRUE(Replays().LastGame());
    TapKey('R');
    ASSERT_TRUE(Replays().Watching());
    Replays().PlayUntil(0xffffffffu);
    EXPECT_TRUE(Replays().Ended());
    EXPECT_EQ(Watched().Game().Score, G().Score);
    EXPECT_EQ(Watched().Mode(), TMode::GameOver);
    EXPECT_EQ(Watched().Game().Level, G().Level);
    Click(kExit);
    EXPECT_EQ(Play().Mode(), TMode::GameOver);
}

// How to watch a replay shows where one can be watched: on the list while a result with a
// replay is chosen, on the game-over screen of a game whose replay is at hand, and always on a
// replay's end screen; drawn at once and by every repaint.
TEST_F(WatchTest, TheHintSaysHowToWatchWhereAReplayCanBeWatched) {
    const auto shown = [&](TPoint at) {
        const bool now = HintShown(at);
        W->Repaint();
        EXPECT_EQ(HintShown(at), now) << "a repaint draws it otherwise";
        return now;
    };
    EXPECT_FALSE(shown(kWatchHintOnGlass));
    EXPECT_FALSE(shown(kWatchHintUnderList));
    // No result has a replay: nothing to watch from the list.
    const fs::path kept = Dir / "kept";
    fs::rename(Dir / kReplayFolderName, kept);
    ShowList();
    EXPECT_FALSE(shown(kWatchHintUnderList));
    Click(kNewGame);
    fs::rename(kept, Dir / kReplayFolderName);
    ShowList(); // over the paused game
    ASSERT_EQ(Replays().ChosenResult(), 1);
    EXPECT_TRUE(shown(kWatchHintUnderList));
    // The replay's end screen, watched from there.
    TapKey('R');
    EXPECT_FALSE(shown(kWatchHintUnderList)) << "while it plays";
    Replays().PlayUntil(0xffffffffu);
    ASSERT_TRUE(Replays().Ended());
    EXPECT_TRUE(shown(kWatchHintUnderList));
    Click(kExit);
    Click(kPause);
    ASSERT_EQ(Play().Mode(), TMode::Running);

    // A game over whose replay is not at hand, and one whose replay is.
    EndAGameWithoutAPlace();
    EXPECT_FALSE(shown(kWatchHintOnGlass));
    W->KeepReplays();
    EndAGameWithoutAPlace();
    EXPECT_TRUE(HintShown(kWatchHintOnGlass)) << "as the game ends";
    EXPECT_TRUE(shown(kWatchHintOnGlass));
}

// While a replay plays, whose it is and when it was played stand in the status panel, not in the
// cells where its pieces fall; at its end the panel shows the table it was played against.
TEST_F(WatchTest, TheReplaysTitleStandsOutOfThePiecesWay) {
    ShowList();
    TapKey('R');
    ASSERT_TRUE(Replays().Watching());
    // The first piece falls in the middle column: the cells beside it show the background.
    const TRect topLeft =
        Rect(CellRect(1, 1).Left, CellRect(1, 1).Top, CellRect(3, 3).Right, CellRect(3, 3).Bottom);
    EXPECT_FALSE(Drawn(topLeft));
    EXPECT_TRUE(Drawn(WhenLine()));
    W->Repaint();
    EXPECT_FALSE(Drawn(topLeft));
    EXPECT_TRUE(Drawn(WhenLine()));
    Replays().PlayUntil(0xffffffffu);
    ASSERT_TRUE(Replays().Ended());
    EXPECT_FALSE(Drawn(WhenLine()));
}

// The speed is marked in the status panel while it is not 1x.
TEST_F(WatchTest, TheSpeedIsShownWhileItIsNotOne) {
    ShowList();
    TapKey('R');
    const std::vector<std::pair<int, bool>> speeds = {
        {'2', true}, {'8', true}, {'1', false}, {'4', true}, {'1', false}};
    EXPECT_FALSE(Drawn(SpeedMark()));
    for (const auto& [key, marked] : speeds) {
        TapKey(key);
        EXPECT_EQ(Drawn(SpeedMark()), marked) << char(key);
        W->Repaint();
        EXPECT_EQ(Drawn(SpeedMark()), marked) << char(key) << ", repainted";
    }
}

// F1 pauses the playback, as the commands that leave the window do, before the help opens.
TEST_F(WatchTest, HelpPausesThePlayback) {
    ShowList();
    TapKey('R');
    ASSERT_TRUE(Replays().Timer().Enabled());
    TapKey(VK_F1);
    EXPECT_TRUE(Replays().Watching());
    EXPECT_FALSE(Replays().Timer().Enabled());
    TapKey('P');
    EXPECT_TRUE(Replays().Timer().Enabled());
}

// Start new game and Top 10 while a replay plays leave it, and the player's game takes them, as
// on the replay's end screen: by the buttons and by the keys.
TEST_F(WatchTest, StartNewGameAndTopTenDuringAReplayLeaveItAndAct) {
    const std::vector<std::pair<std::function<void()>, TMode>> commands = {
        {[&] { Click(kNewGame); }, TMode::Running},
        {[&] { TApplication::Guard([&] { W->FormKeyDown('N', ssCtrl); }); }, TMode::Running},
        {[&] { Click(kTopTen); }, TMode::ListShown},
        {[&] { TApplication::Guard([&] { W->FormKeyDown('H', ssCtrl); }); }, TMode::ListShown},
    };
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(i);
        if (Play().Game().Playing)
            Answers = {IDYES}; // the game the last command started is broken off
        EndAGameWithoutAPlace();
        Boxes.clear();
        Replays().DropFile(Path("bot-2"));
        Replays().PlayUntil(20000);
        ASSERT_TRUE(Replays().Watching());
        ASSERT_FALSE(Replays().Ended());
        commands[i].first();
        EXPECT_FALSE(Replays().Watching());
        EXPECT_EQ(Play().Mode(), commands[i].second);
        EXPECT_EQ(Boxes, std::vector<std::string>{});
    }
}

// A command given while a watched replay's bonus window shows waits until the window closes,
// then does what it does while the replay plays.
TEST_F(WatchTest, CommandsWhileAWatchedBonusShowsRunWhenItCloses) {
    struct TCase {
        TPlayerInput Input;
        bool Watching;
        TMode Mode;
        bool Playing; // the replay's timer
        int Key = 0;  // given by this key with Ctrl, through the window's key events
    };
    const std::vector<TCase> cases = {
        {{TAct::Exit, 0}, false, TMode::ListShown, false},
        {{TAct::Exit, 0}, false, TMode::ListShown, false, 'Q'},
        {{TAct::Pause, 0}, true, TMode::ListShown, false},
        {{TAct::TopTen, 0}, false, TMode::ListShown, false},
        {{TAct::Watch, 0}, true, TMode::ListShown, true},
        {{TAct::NewGame, 0}, false, TMode::Running, false},
    };
    ShowList();
    for (const TCase& c : cases) {
        SCOPED_TRACE(ActName(c.Input.Act));
        TapKey('R'); // Ruby's game, with bonuses
        int bonusShown = 0;
        std::int32_t scoreAtBonus = -1;
        OnBonus = [&](TBonus&) {
            if (bonusShown++ != 0)
                return;
            scoreAtBonus = Watched().Game().Score;
            if (c.Key) {
                W->FormKeyDown(c.Key, ssCtrl);
                W->FormKeyUp(c.Key, ssCtrl);
            } else {
                W->Act(c.Input);
            }
            EXPECT_TRUE(Replays().Watching()) << "while the window shows";
            EXPECT_EQ(Play().Mode(), TMode::ListShown) << "while the window shows";
        };
        PlayPastTheFirstBonus(bonusShown);
        EXPECT_EQ(Replays().Watching(), c.Watching);
        EXPECT_EQ(Play().Mode(), c.Mode);
        if (Replays().Watching()) {
            EXPECT_FALSE(Replays().Ended());
            EXPECT_EQ(Replays().Timer().Enabled(), c.Playing);
            if (c.Input.Act == TAct::Watch) {
                EXPECT_LT(Watched().Game().Score, scoreAtBonus) << "watched again from its start";
            }
            Click(kExit);
        }
        OnBonus = nullptr;
    }
}

} // namespace

namespace {

// A drag from a file manager dropping urls onto the window, as the toolkit delivers it: whether
// the window took the drag's entry.
bool Drop(QWidget* w, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    // The toolkit drops only onto the widget that took the drag's entry.
    QDragEnterEvent enter(QPoint(100, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(100, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    return true;
}

// A replay file dropped onto the window is watched there, a running game paused under it; what
// is no local file is left alone, and no replay is named in a box.
TEST_F(WatchTest, AReplayDroppedOntoTheWindowIsWatched) {
    QWidget* w = MainWidget();
    ASSERT_NE(w, nullptr);
    StartGame();
    Drop(w, {QUrl("https://example.org/bot-2.replay")});
    EXPECT_FALSE(Replays().Watching());
    EXPECT_EQ(Play().Mode(), TMode::Running);
    EXPECT_TRUE(Drop(
        w, {QUrl::fromLocalFile(QString::fromStdString(fs::absolute(Path("bot-2")).string()))}));
    ASSERT_TRUE(Replays().Watching());
    EXPECT_EQ(Play().Mode(), TMode::Paused);
    Replays().PlayUntil(0xffffffffu);
    EXPECT_EQ(Watched().Game().Score, 1014);
    Click(kExit);
    EXPECT_FALSE(Replays().Watching());
    std::ofstream("nothing.replay") << "no replay";
    Drop(w, {QUrl::fromLocalFile(QString::fromStdString(fs::absolute("nothing.replay").string()))});
    EXPECT_FALSE(Replays().Watching());
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("nothing.replay"), std::string::npos) << Errors[0];
    Errors.clear();
}

// Where a dropped replay cannot be watched, the name entry and a bonus window (a watched
// replay's too), the drag's entry is refused: the file manager shows the drop refused.
TEST_F(WatchTest, ADropIsRefusedWhereItCannotBeWatched) {
    QWidget* w = MainWidget();
    ASSERT_NE(w, nullptr);
    const QList<QUrl> replay = {
        QUrl::fromLocalFile(QString::fromStdString(fs::absolute(Path("bot-2")).string()))};
    StartGame();
    G().Score = 5000;
    EndGame(1);
    ASSERT_EQ(Play().Mode(), TMode::NameEntry);
    EXPECT_FALSE(Drop(w, replay));
    EXPECT_FALSE(Replays().Watching());
    TApplication::Guard([&] {
        for (char c : std::string("Jade\r"))
            W->FormKeyPress(c);
    });
    ASSERT_EQ(Play().Mode(), TMode::ListShown);
    TapKey(VK_UP); // Ruby's game, with bonuses
    TapKey('R');
    int bonusShown = 0;
    OnBonus = [&](TBonus&) {
        if (bonusShown++ == 0) {
            EXPECT_FALSE(Drop(w, replay)) << "in a watched replay's bonus";
        }
    };
    PlayPastTheFirstBonus(bonusShown);
    OnBonus = nullptr;
    EXPECT_TRUE(Drop(w, replay)) << "once the window has closed";
    EXPECT_EQ(Replays().WatchedGame()->Replay().Score, 1014);
    Click(kExit);
    // The player's own bonus window, as a line of three opens it.
    Click(kNewGame);
    ASSERT_EQ(Play().Mode(), TMode::Running);
    for (int k = 1; k <= 8; ++k)
        G().Tallies[k] = 10;
    SetGlass({"11....."});
    PlacePiece(3, 19, 2, 3, 1);
    bonusShown = 0;
    OnBonus = [&](TBonus&) {
        ++bonusShown;
        EXPECT_FALSE(Drop(w, replay)) << "in the player's bonus";
    };
    GameOf(*W).StepPiece();
    OnBonus = nullptr;
    EXPECT_EQ(bonusShown, 1);
    EXPECT_FALSE(Replays().Watching());
    // A drag that brings no local file is refused at the door, wherever a file would be taken.
    EXPECT_FALSE(Drop(w, {QUrl("https://example.org/bot-2.replay")}));
    EXPECT_FALSE(Replays().Watching());
}

} // namespace

// Every result the window stores prunes the folder of replays under the store's lock: one stored
// at once, one that waited for another program's lock, and one stored in the last try of the
// program's end. A replay's write cut off long ago is what the prune is seen by.
// A place is in the file from the moment its game ends, under the name the entry begins with and
// tied to the replay just written; the name typed replaces it, and the list marks that replay.
// A store that has to wait for another program is marked beside the replay, and the next start
// enters it should this copy never see it in.
TEST_F(WatchTest, AResultIsInTheFileFromItsGamesEndAndTheNameTypedReplacesItsOwn) {
    W->KeepReplays();
    const auto fileTable = [] {
        TTopTenTable t{};
        LoadTopTenFile(t, kTopTenFile);
        return t;
    };
    const auto playToTheEnd = [&] { PlayToAPlace(); };
    playToTheEnd();
    ASSERT_EQ(Play().Mode(), TMode::NameEntry);
    const std::int32_t first = G().Score;
    const std::string replay = Replays().JustEndedReplay();
    ASSERT_NE(replay, "");
    TTopTenTable t = fileTable();
    EXPECT_EQ(t[1].Name(), kDefaultTopTenName);
    EXPECT_EQ(t[1].Score, first);
    EXPECT_EQ(TieOf(t[1]), ReadReplaySummary(replay).Checksum);
    EXPECT_EQ(t[2].Name(), "Ruby");
    TApplication::Guard([&] {
        for (char c : std::string("Jade\r"))
            W->FormKeyPress(c);
    });
    ASSERT_EQ(Play().Mode(), TMode::ListShown);
    t = fileTable();
    EXPECT_EQ(t[1].Name(), "Jade");
    EXPECT_EQ(t[2].Name(), "Ruby") << "stored once";
    EXPECT_EQ(Replays().ListReplay(1), replay);

    // The next game ends while another program holds the file: the mark holds the name the entry
    // begins with, the last one entered.
    TLockHolder holder;
    holder.Take(kTopTenFile);
    playToTheEnd();
    ASSERT_EQ(Play().Mode(), TMode::NameEntry);
    const std::string second = Replays().JustEndedReplay();
    const fs::path mark =
        fs::path(second).parent_path() / ("." + fs::path(second).filename().string() + ".waiting");
    ASSERT_TRUE(fs::exists(mark));
    // The program ends here, killed; another copy starts once the lock is free.
    holder.LetGo();
    EnterWaitingResults(kTopTenFile);
    EXPECT_FALSE(fs::exists(mark));
    t = fileTable();
    const int at = PlaceOfTie(t, ReadReplaySummary(second).Checksum);
    ASSERT_LE(at, 10);
    EXPECT_EQ(t[at].Name(), "Jade");
    EXPECT_EQ(t[at].Score, G().Score);
    // This copy's own store goes in too, and enters nothing twice.
    W->TopTenKeeper().Retry.Fire();
    TApplication::Guard([&] {
        for (char c : std::string("\b\bne\r"))
            W->FormKeyPress(c);
    });
    t = fileTable();
    EXPECT_EQ(t[at].Name(), "Jane");
    EXPECT_EQ(t[PlaceOfTie(t, ReadReplaySummary(replay).Checksum)].Name(), "Jade");
    int rows = 0;
    for (int n = 1; n <= 10; ++n)
        rows += t[n].Name() == "Jane" || t[n].Name() == "Jade";
    EXPECT_EQ(rows, 2) << "each result stored once";
}

// Leaving at the entry while another program keeps the file past the close's bound: the result
// stored when its game ended stays, and the one box says so.
TEST_F(WatchTest, LeavingUnderAForeignLockSaysTheResultIsKeptUnderItsFirstName) {
    W->KeepReplays();
    PlayToAPlace();
    ASSERT_EQ(Play().Mode(), TMode::NameEntry);
    TApplication::Guard([&] {
        for (char c : std::string("Zed"))
            W->FormKeyPress(c);
    });
    TLockHolder holder;
    holder.Take(kTopTenFile);
    const int waitMs = TopTenLockWaitMs;
    TopTenLockWaitMs = 300;
    W->Show();
    W->Close();
    TopTenLockWaitMs = waitMs;
    holder.LetGo();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("Your result is kept as \"No Name\""), std::string::npos) << Errors[0];
    Errors.clear();
    TTopTenTable t{};
    LoadTopTenFile(t, kTopTenFile);
    EXPECT_EQ(t[1].Name(), kDefaultTopTenName);
    EXPECT_EQ(t[1].Score, 5000);
}

TEST_F(WatchTest, EveryResultTheWindowStoresPrunesTheReplays) {
    W->KeepReplays();
    enum THow { AtOnce, AfterTheLock, OnLeaving };
    for (THow how : {AtOnce, AfterTheLock, OnLeaving}) {
        SCOPED_TRACE(how);
        const fs::path cutOff = Dir / kReplayFolderName / ".replay-1-1.tmp";
        std::ofstream(cutOff) << "cut off";
        fs::last_write_time(cutOff, fs::file_time_type::clock::now() - std::chrono::hours(2));
        StartGame();
        G().Score = 5000;
        EndGame(1);
        ASSERT_EQ(Play().Mode(), TMode::NameEntry);
        TLockHolder holder;
        if (how != AtOnce)
            holder.Take(kTopTenFile);
        TApplication::Guard([&] {
            for (char c : std::string("Jade\r"))
                W->FormKeyPress(c);
        });
        if (how == AfterTheLock) {
            ASSERT_EQ(Play().Mode(), TMode::NameWaits);
            holder.LetGo();
            W->TopTenKeeper().Retry.Fire();
        } else if (how == OnLeaving) {
            ASSERT_EQ(Play().Mode(), TMode::NameWaits);
            holder.LetGoAfter(100);
            W->FormClose();
            holder.LetGo();
        }
        EXPECT_FALSE(fs::exists(cutOff));
    }
}
