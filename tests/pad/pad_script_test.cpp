// The script of a virtual pad that the whole program's tests write into a FIFO: its lines carried
// out one a pump, the gamepad taking what they did, and the ways it refuses to start.
#include "pad/gamepad.h"
#include "pad/pad_script.h"
#include "tests/pad/recording_target.h"
#include "tests/support/temp_folder.h"
#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) == 1;
}

struct TScriptFixture : testing::Test {
    TTempFolder Dir;
    std::string Fifo = (Dir / "pad").string();
    TGamepad Pad{Dir.String()};
    TRecordingTarget Target;
    std::vector<TPlayerInput>& Inputs = Target.Inputs;
    std::unique_ptr<TPadScript> Script;
    int Writer = -1;

    void SetUp() override {
        ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
        setenv("GEMSTACK_VIRTUAL_PAD", Fifo.c_str(), 1);
        Script = TPadScript::FromEnvironment(Pad);
        unsetenv("GEMSTACK_VIRTUAL_PAD");
        ASSERT_TRUE(Script);
        ASSERT_TRUE(Pad.Start(Target));
        ASSERT_TRUE(Script->Start(Target));
        ASSERT_GE(Script->WatchFd(), 0);
        Writer = open(Fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(Writer, 0);
    }
    void TearDown() override {
        if (Writer >= 0)
            close(Writer);
    }
    void Say(const std::string& lines) {
        ASSERT_EQ(write(Writer, lines.data(), lines.size()), ssize_t(lines.size()));
    }
    // The script's pump timer alone, while it asks for it: the pumps it took.
    int PumpScriptWhileAsked() {
        int pumps = 0;
        for (; pumps < 100 && Script->NeedsPump(); ++pumps)
            Script->Pump();
        return pumps;
    }
};

TEST_F(TScriptFixture, EachLineIsCarriedOutByOnePumpAndTheGamepadTakesWhatItDid) {
    EXPECT_FALSE(Readable(Script->WatchFd(), 0));
    EXPECT_FALSE(Script->NeedsPump());
    Say("plug\ntap a\npress dpleft\n");
    ASSERT_TRUE(Readable(Script->WatchFd(), 1000));
    EXPECT_FALSE(Readable(Pad.WatchFd(), 0)) << "the FIFO wakes the gamepad's own watch";
    Script->FdReady();
    EXPECT_EQ(Pad.PadCount(), 1u) << "the first line was not carried out at once";
    EXPECT_TRUE(Script->NeedsPump()) << "lines wait, yet no timer would run";
    // The gamepad is never pumped by its own timer here: the script pumps it.
    EXPECT_EQ(PumpScriptWhileAsked(), 2);
    EXPECT_EQ(Inputs, (std::vector<TPlayerInput>{{TAct::Drop, 0}}));
    // The rest comes in later; while lines wait, the pumping goes on without a pad too.
    Say("release dpleft\nstick -30000\nstick 0\nunplug\nplug\ntap start\nunplug\n");
    ASSERT_TRUE(Readable(Script->WatchFd(), 1000));
    Script->FdReady();
    EXPECT_EQ(PumpScriptWhileAsked(), 6);
    EXPECT_EQ(Inputs,
              (std::vector<TPlayerInput>{
                  {TAct::Drop, 0}, {TAct::ShiftLeft, 0}, {TAct::ShiftLeft, 0}, {TAct::Pause, 0}}));
    EXPECT_EQ(Target.Lost, 2);
    EXPECT_EQ(Pad.PadCount(), 0u);
    EXPECT_FALSE(Pad.NeedsPump());
    // Read empty, and with the writer gone: not readable, or the loop would spin.
    EXPECT_FALSE(Readable(Script->WatchFd(), 0));
    close(Writer);
    Writer = -1;
    EXPECT_FALSE(Readable(Script->WatchFd(), 0));
}

TEST_F(TScriptFixture, AQuestionOpenedByTheScriptIsAnsweredByItsNextLine) {
    Target.OnAct = [this](const TPlayerInput& in) {
        if (in.Act != TAct::NewGame)
            return;
        // The question's loop: the script's pump timer goes on.
        Target.Ctx = {TInputScene::Question};
        for (int i = 0; i < 100 && Inputs.back().Act != TAct::Yes; ++i)
            Script->Pump();
        Target.Ctx = {TInputScene::Play};
    };
    Say("plug\ntap back\ntap a\ntap a\n");
    ASSERT_TRUE(Readable(Script->WatchFd(), 1000));
    Script->FdReady();
    PumpScriptWhileAsked();
    EXPECT_EQ(Inputs,
              (std::vector<TPlayerInput>{{TAct::NewGame, 0}, {TAct::Yes, 0}, {TAct::Drop, 0}}));
}

TEST_F(TScriptFixture, ALineNotUnderstoodIsSaidOnce) {
    testing::internal::CaptureStderr();
    Say("plug\nhop a\ntap nothing\n");
    ASSERT_TRUE(Readable(Script->WatchFd(), 1000));
    Script->FdReady();
    PumpScriptWhileAsked();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_TRUE(Inputs.empty());
}

TEST(PadScript, OnlyTheVariableMakesOne) {
    TGamepad pad("/nonexistent/input");
    unsetenv("GEMSTACK_VIRTUAL_PAD");
    EXPECT_FALSE(TPadScript::FromEnvironment(pad));
    setenv("GEMSTACK_VIRTUAL_PAD", "", 1);
    EXPECT_FALSE(TPadScript::FromEnvironment(pad));
    unsetenv("GEMSTACK_VIRTUAL_PAD");
}

// A script that cannot run says why in one line, and is neither watched nor pumped; the gamepad
// plays on.
TEST(PadScript, AScriptThatCannotRunSaysWhyOnce) {
    TTempFolder dir;
    const std::string file = (dir / "plain").string();
    std::ofstream(file) << "plug\ntap a\n";
    struct TCase {
        std::string Path;
        bool StartPad;
        std::string Said;
    } const cases[] = {
        {file, true, "GEMSTACK_VIRTUAL_PAD: " + file + " is no FIFO to read\n"},
        {(dir / "missing").string(), true, " is no FIFO to read\n"},
        {file, false, "GEMSTACK_VIRTUAL_PAD: no gamepads to drive\n"},
    };
    for (const TCase& c : cases) {
        TGamepad pad("/nonexistent/input");
        TRecordingTarget target;
        TPadScript script(c.Path, pad);
        if (c.StartPad) {
            ASSERT_TRUE(pad.Start(target));
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(script.Start(target)) << c.Path;
        EXPECT_FALSE(script.Start(target)) << "a second start tried again";
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(c.Said), std::string::npos) << said;
        EXPECT_EQ(script.WatchFd(), -1);
        script.Pump();
        EXPECT_FALSE(script.NeedsPump());
        EXPECT_EQ(pad.PadCount(), 0u);
    }
}

} // namespace
