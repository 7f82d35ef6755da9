// The window's list of feeds in the event loop: each started in order with the window's target,
// only those that started watched and pumped, and the last made the first to go; and the list of
// the program's devices, the tests' script only with its variable.
#include "app/input_feeds.h"
#include "tests/pad/recording_target.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// A feed over a pipe: readable when the test writes, pumped while Pumps is below AskedPumps.
struct TPipeFeed : TInputFeed {
    TPipeFeed(std::string name, bool starts, std::string& log)
        : Name(std::move(name)), Starts(starts), Log(log) {
        if (pipe(Fds) != 0)
            Fds[0] = Fds[1] = -1;
    }
    ~TPipeFeed() override {
        Log += "~" + Name + " ";
        close(Fds[0]);
        close(Fds[1]);
    }
    bool Start(TInputTarget& target) override {
        Log += "start " + Name + " ";
        Target = &target;
        return Starts;
    }
    int WatchFd() const override { return Fds[0]; }
    void FdReady() override {
        char c;
        if (read(Fds[0], &c, 1) == 1)
            ++Ready;
        AskedPumps = 3;
        Target->Act({TAct::Drop, 0});
    }
    bool NeedsPump() const override { return Pumps < AskedPumps; }
    void Pump() override { ++Pumps; }
    void Wake() const { ASSERT_EQ(write(Fds[1], "x", 1), 1); }

    std::string Name;
    bool Starts;
    std::string& Log;
    int Fds[2];
    TInputTarget* Target = nullptr;
    int Ready = 0, Pumps = 0, AskedPumps = 0;
};

// Runs the event loop until done, or for ms at most.
template <class TDone> void RunUntil(TDone done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

struct TFeedsFixture : testing::Test {
    int Argc = 1;
    char Name[16] = "input_feeds";
    char* Argv[2] = {Name, nullptr};
    QCoreApplication App{Argc, Argv};
    std::string Log;
    TRecordingTarget Target;
};

TEST_F(TFeedsFixture, OnlyTheFeedsThatStartedAreWatchedAndPumpedAndTheLastGoesFirst) {
    TPipeFeed *pad, *broken, *script;
    {
        std::vector<std::unique_ptr<TInputFeed>> list;
        for (auto [name, starts, keep] :
             {std::tuple{"pad", true, &pad}, std::tuple{"broken", false, &broken},
              std::tuple{"script", true, &script}}) {
            auto feed = std::make_unique<TPipeFeed>(name, starts, Log);
            *keep = feed.get();
            list.push_back(std::move(feed));
        }
        TInputFeeds feeds(std::move(list));
        EXPECT_EQ(feeds.Count(), 3u);
        EXPECT_EQ(feeds.Running(), 0u);
        feeds.Start(Target);
        feeds.Start(Target);
        EXPECT_EQ(Log, "start pad start broken start script ") << "started in order, once";
        EXPECT_EQ(feeds.Running(), 2u);
        EXPECT_EQ(script->Target, &Target);
        for (TPipeFeed* f : {pad, broken, script})
            f->Wake();
        RunUntil([&] { return script->Pumps == 3 && pad->Pumps == 3; }, 3000);
        // A moment more: no pump beyond what was asked.
        RunUntil([] { return false; }, 4 * TInputFeed::kPumpMs);
        EXPECT_EQ(pad->Ready, 1);
        EXPECT_EQ(script->Ready, 1);
        EXPECT_EQ(pad->Pumps, 3);
        EXPECT_EQ(script->Pumps, 3);
        EXPECT_EQ(broken->Ready, 0) << "a feed that did not start was watched";
        EXPECT_EQ(broken->Pumps, 0);
        EXPECT_EQ(Target.Inputs.size(), 2u);
        Log.clear();
    }
    EXPECT_EQ(Log, "~script ~broken ~pad ");
}

TEST(InputFeeds, TheProgramsDevicesTakeTheScriptOnlyWithItsVariable) {
    unsetenv("GEMSTACK_VIRTUAL_PAD");
    EXPECT_EQ(TInputFeeds().Count(), 1u);
    setenv("GEMSTACK_VIRTUAL_PAD", "/nonexistent/pad", 1);
    EXPECT_EQ(TInputFeeds().Count(), 2u);
    unsetenv("GEMSTACK_VIRTUAL_PAD");
}

} // namespace
