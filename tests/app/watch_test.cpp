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
    // The list shown, as a repaint draws it (the status panel too, which the command leaves).
    void ShowList() {
        Click(kTopTen);
        W->Repaint();
    }
    // A key pressed and let go, as the toolkit hands them on.
    void Key(int key) {
        TApplication::Guard([&] {
            W->FormKeyDown(key, ssNone);
            W->FormKeyUp(key);
        });
    }
    TReplayPlayer& Replays() { return W->ReplayPlayer(); }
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
        Key(key);
        EXPECT_EQ(Replays().ChosenResult(), chosen);
    }
    // Drawn as a repaint draws it.
    const TBitmap shown = W->Picture();
    W->Repaint();
    EXPECT_TRUE(UnchangedOutside(shown));
}

TEST_F(WatchTest, AChosenResultIsWatchedOverThePausedGameWhichIsAsItWasAfterwards) {
    StartGame();
    G().Score = 77;
    S().Glass(1, 19) = 5;
    ShowList();
    ASSERT_EQ(Play().ModeUnderList(), TMode::Paused);
    Key(VK_DOWN);
    const TBitmap before = W->Picture();
    Key('R');
    ASSERT_TRUE(Replays().Watching());
    // The watched game is bot-2's, on its own table; keys and commands do not reach it.
    Key(VK_SPACE);
    Click(kNewGame);
    Click(kTopTen);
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
    Key('R');
    Replays().PlayUntil(0xffffffffu);
    ASSERT_TRUE(Replays().Ended());
    Click(kTopTen);
    EXPECT_FALSE(Replays().Watching());
    EXPECT_EQ(Play().Mode(), TMode::ListShown);
    EXPECT_TRUE(UnchangedOutside(list));

    Key('R');
    Replays().PlayUntil(0xffffffffu);
    // R on the end screen watches it again.
    Key('R');
    EXPECT_FALSE(Replays().Ended());
    Replays().PlayUntil(0xffffffffu);
    Click(kNewGame);
    EXPECT_FALSE(Replays().Watching());
    EXPECT_EQ(Play().Mode(), TMode::Running);
    EXPECT_EQ(G().Score, 0);
    EXPECT_EQ(Boxes, std::vector<std::string>{});

    Click(kTopTen);
    Key('R');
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
    Key('R');
    FakeClock.Log.clear();
    const std::uint64_t atOne = PlayToTheEnd();
    const std::int32_t score = Watched().Game().Score;
    const std::vector<std::string> waits = FakeClock.Log;
    ASSERT_FALSE(waits.empty());
    EXPECT_EQ(waits.front(), "wait 200");

    Key('R'); // again
    Key('8');
    EXPECT_EQ(Replays().Speed(), 8);
    FakeClock.Log.clear();
    // Paused for a while on the way: nothing moves, the clock stands.
    for (int i = 0; i < 50; ++i) {
        SteadyNow += std::uint64_t(Replays().Timer().Interval());
        Replays().Timer().Fire();
    }
    Key('P');
    EXPECT_FALSE(Replays().Timer().Enabled());
    SteadyNow += 100000;
    Key('P');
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
    Key('R');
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
    Key('R');
    ASSERT_TRUE(Replays().Watching());
    Replays().PlayUntil(0xffffffffu);
    EXPECT_TRUE(Replays().Ended());
    EXPECT_EQ(Watched().Game().Score, G().Score);
    EXPECT_EQ(Watched().Mode(), TMode::GameOver);
    EXPECT_EQ(Watched().Game().Level, G().Level);
    Click(kExit);
    EXPECT_EQ(Play().Mode(), TMode::GameOver);
}

} // namespace

namespace {

// A drag from a file manager dropping urls onto the window, as the toolkit delivers it.
void Drop(QWidget* w, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    // The toolkit drops only onto the widget that took the drag's entry.
    QDragEnterEvent enter(QPoint(100, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    if (!enter.isAccepted())
        return;
    QDropEvent drop(QPointF(100, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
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
    Drop(w, {QUrl::fromLocalFile(QString::fromStdString(fs::absolute(Path("bot-2")).string()))});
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

} // namespace

// Every result the window stores prunes the folder of replays under the store's lock: one stored
// at once, one that waited for another program's lock, and one stored in the last try of the
// program's end. A replay's write cut off long ago is what the prune is seen by.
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
