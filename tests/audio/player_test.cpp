// TMPEGPlayer against the scripted stand-in library: loading, the state machine, the checks and
// their order, the setters, the position timer and the stream callbacks.
#include "tests/audio/player_probe.h"
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace {

// The player's PathToDLL and the test's own dlopen both use this folder, so both handles reach one
// loaded library and share its script and log.
const std::string StandIn = STANDIN_DIR;
// A library that loads but lacks an entry: InitPlayer must then raise "MPEG library not loaded"
// and not "Can't load MPEG library", which is kept for a file that cannot be loaded.
const std::string StandInWithoutSeek = STANDIN_WITHOUT_SEEK_DIR;

// The stand-in's script, reached through a handle of the test's own on the same library.
struct TScript {
    // Null until SetUp opens the library. GoogleTest runs TearDown even when SetUp failed, so
    // TearDown tests this before it calls dlclose.
    void* Lib = nullptr;
    void (*Reset)() = nullptr;
    // Takes the entry's name, the value it returns and the code LastError gives after it. One call
    // sets both numbers, so scripting a code also replaces the return value.
    void (*Set)(const char*, int, int) = nullptr;
    const char* (*TakeLog)() = nullptr;
    void (*Finish)() = nullptr;
    // Indexed in the order open, close, restart, read, seek, size, from 0 to 5. The caller has to
    // cast the pointer back to the matching callback type.
    void* (*Callback)(int) = nullptr;
    void* (*Context)() = nullptr;
};

// T is deduced from the TScript field, so the cast follows the field's declaration. dlsym gives a
// bare address and checks no signature: a change to a script function in the library must be
// repeated in TScript by hand. The function returns void because ASSERT_NE needs that.
template <typename T> void Find(void* lib, const char* name, T& entry) {
    entry = reinterpret_cast<T>(dlsym(lib, name));
    ASSERT_NE(entry, nullptr) << name;
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loader counts handles on a library. This one keeps it mapped after a player's
        // DonePlayer has dropped its own, which is why a test can still read "deinit;" from the
        // log.
        S.Lib = dlopen((StandIn + "/libmpegdll.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(S.Lib, nullptr) << dlerror();
        Find(S.Lib, "Script_Reset", S.Reset);
        Find(S.Lib, "Script_Set", S.Set);
        Find(S.Lib, "Script_TakeLog", S.TakeLog);
        Find(S.Lib, "Script_Finish", S.Finish);
        Find(S.Lib, "Script_Callback", S.Callback);
        Find(S.Lib, "Script_Context", S.Context);
        // Destroying a player sends no deinit, so scripted results and log entries may outlive the
        // test that made them. Starting from a reset script keeps the tests independent of their
        // order.
        S.Reset();
    }
    // Players are locals of the test body and are gone by now, so the Close that their destruction
    // may send still finds the library loaded.
    void TearDown() override {
        if (S.Lib)
            dlclose(S.Lib);
    }

    // A player on the stand-in, set as the main window sets it, with a tune name.
    std::unique_ptr<TProbe> NewPlayer(bool init = true) {
        // Pass init = false to change settings that InitPlayer reads, such as the timer's, or to
        // test a player without its library.
        auto p = std::make_unique<TProbe>(nullptr);
        p->PathToDLL = StandIn;
        p->SetStreamName("tune.mp3");
        if (init)
            p->InitPlayer();
        // Throws away the "init;" entry, so that the first log a test reads holds just the calls
        // it caused itself.
        Log();
        return p;
    }

    // Runs words of a little script on the player:
    //   init open play pause resume stop restart close done tick  the operations
    //   finish                the library sets the end byte
    //   autoplay              AutoPlay := True
    //   name=NAME             StreamName := NAME
    //   fail:ENTRY=CODE       LastError gives CODE after ENTRY
    //   result:ENTRY=VALUE    ENTRY gives VALUE
    void Run(TProbe& p, const std::string& steps) {
        // Words are split at white space, so a name or value in a script cannot contain a space. A
        // step that raises an error leaves the loop, and the words after it do not run.
        std::istringstream words(steps);
        for (std::string w; words >> w;) {
            // Positions for the steps with arguments. In "fail:Close=1" the colon is at 4 and the
            // equals sign at 10, so the entry is the 5 characters from 5, "Close", and the code is
            // the text from 11, "1". For "name=" the text after the sign is empty, which clears
            // the stream name.
            const auto eq = w.find('=');
            const auto colon = w.find(':');
            if (w == "init")
                p.InitPlayer();
            else if (w == "open")
                p.Open();
            else if (w == "play")
                p.Play();
            else if (w == "pause")
                p.Pause(true);
            else if (w == "resume")
                p.Pause(false);
            else if (w == "stop")
                p.Stop();
            else if (w == "restart")
                p.Restart();
            else if (w == "close")
                p.Close();
            else if (w == "done")
                p.DonePlayer();
            else if (w == "tick")
                p.PosTimer(&p);
            else if (w == "finish")
                S.Finish();
            else if (w == "autoplay")
                p.AutoPlay = true;
            else if (w.starts_with("name="))
                p.SetStreamName(w.substr(eq + 1));
            else if (w.starts_with("fail:"))
                S.Set(w.substr(colon + 1, eq - colon - 1).c_str(), 0, std::stoi(w.substr(eq + 1)));
            else if (w.starts_with("result:"))
                S.Set(w.substr(colon + 1, eq - colon - 1).c_str(), std::stoi(w.substr(eq + 1)), 0);
            else
                FAIL() << "unknown step " << w;
        }
    }

    // Taking the log also empties it, so a bare Log() is how the tests forget the calls made so
    // far. The copy into a string keeps the text independent of the library's buffer.
    std::string Log() { return S.TakeLog(); }

    TScript S;
};

// What a successful Play sends with default settings: normal priority is 0, the wave mapper is
// device 0 with an empty file name, and both positions are 0. A changed default shows up here
// first.
const std::string PlayCalls = "SetPriority 0;SetOutputDevice 0 '';Play 0 0;";
// The 0 after the name means that the tune is opened by name; stream mode logs "Open null 1;"
// instead. The length is fetched as part of opening.
const std::string OpenCalls = "Open 'tune.mp3' 0;GetLength;";

} // namespace

// Each row brings a new player to a state with Setup, then checks the error, the flags and the
// exact library calls of Action alone. An empty Error means that none may be raised, and empty
// Calls that the library is not touched. The counter is 1 after Open, and a successful Play or
// Restart adds one: with AutoPlay, Open gives 1, Play 2 and Restart 3. Pausing and stopping leave
// it alone, and closing returns it to 0.
TEST_F(PlayerTest, StateMachine) {
    const struct {
        const char* Name;
        const char* Setup;
        const char* Action;
        const char* Error;
        const char* State;
        std::string Calls;
    } rows[] = {
        {"Open opens and counts 1", "", "open", "", "open x1", OpenCalls},
        {"Open on an open player closes first", "open", "open", "", "open x1",
         "Close;" + OpenCalls},
        {"Play on a closed player opens, then plays", "", "play", "", "open playing x2",
         OpenCalls + PlayCalls},
        {"Play while playing does nothing", "open play", "play", "", "open playing x2", ""},
        {"Play while paused only resumes", "open play pause", "play", "", "open playing x2",
         "Pause 1;"},
        {"Pause(True) pauses", "open play", "pause", "", "open playing paused x2", "Pause 0;"},
        {"Pause(False) resumes", "open play pause", "resume", "", "open playing x2", "Pause 1;"},
        {"Pause(False) when not playing only clears the flag", "open", "resume", "", "open x1", ""},
        {"Pause(True) when not playing", "open", "pause", "Incorrect mode", "open x1", ""},
        {"Stop stops and keeps the tune open", "open play", "stop", "", "open x2", "Stop;"},
        {"Stop while paused", "open play pause", "stop", "", "open x2", "Stop;"},
        {"Stop when not playing", "open", "stop", "Incorrect mode", "open x1", ""},
        {"Play after Stop goes through Restart", "open play stop", "play", "", "open playing x3",
         "Restart;"},
        {"Finished: Play does nothing", "open play finish", "play", "", "open playing finished x2",
         ""},
        {"Finished: Stop", "open play finish", "stop", "Incorrect mode", "open playing finished x2",
         ""},
        {"Finished: Pause(True)", "open play finish", "pause", "Incorrect mode",
         "open playing finished x2", ""},
        {"Finished: a tick without OnPlayEnd leaves the end byte", "open play finish", "tick", "",
         "open finished x2", "GetCurrentPos;"},
        {"Finished, ticked: Play restarts", "open play finish tick", "play", "", "open playing x3",
         "Restart;"},
        {"Finished: Restart clears the end byte", "open play finish", "restart", "",
         "open playing x3", "Restart;"},
        {"Finished: Close, Open and Play work", "open play finish close open", "play", "",
         "open playing x2", PlayCalls},
        {"Restart on an opened tune", "open", "restart", "", "open playing x2", "Restart;"},
        {"Restart while paused leaves it paused", "open play pause", "restart", "",
         "open playing paused x3", "Restart;"},
        {"Restart on a closed player", "", "restart", "Incorrect mode", "x0", ""},
        {"AutoPlay: Play on a closed player ends at 3", "autoplay", "play", "", "open playing x3",
         OpenCalls + PlayCalls + "Restart;"},
        {"StreamName on an open player closes it, same name", "open play", "name=tune.mp3", "",
         "x0", "Close;"},
        {"StreamName on a closed player only stores", "", "name=other.mp3", "", "x0", ""},
        {"Close clears the flags before the call", "open play pause fail:Close=1", "close",
         "Internal decoder error", "x0", "Close;"},
        {"Open failing in the library", "fail:Open=3", "open", "Input stream error", "x0",
         "Open 'tune.mp3' 0;"},
        {"Open without a name", "name=", "open", "Can't play non-specified stream", "x0", ""},
        {"Play failing in the library changes nothing", "open fail:Play=5", "play",
         "Output device failure", "open x1", PlayCalls},
        {"Play refused without a code", "open result:Play=1", "play", "MPEG library not loaded",
         "open x1", PlayCalls},
        {"SetPriority failing stops Play early", "open fail:SetPriority=1", "play",
         "Internal decoder error", "open x1", "SetPriority 0;"},
        {"Pause failing leaves the flag", "open play fail:Pause=2", "pause", "Incorrect mode",
         "open playing x2", "Pause 0;"},
        {"Stop failing leaves it playing", "open play fail:Stop=1", "stop",
         "Internal decoder error", "open playing x2", "Stop;"},
        {"DonePlayer closes and shuts the library down", "open play", "done", "", "x0",
         "Close;deinit;"},
        {"Unloaded: Stop checks the state first", "open play done", "stop", "Incorrect mode", "x0",
         ""},
        {"Unloaded: Play", "done", "play", "MPEG library not loaded", "x0", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name);
        // Without this, a "fail:" step of the row before would still be in force, and the log
        // would hold the "Close;" sent when that row's player was destroyed.
        S.Reset();
        auto p = NewPlayer();
        // Setup runs outside ErrorOf, so an error raised here fails the test instead of being
        // mistaken for the error of the action.
        Run(*p, r.Setup);
        Log();
        EXPECT_EQ(ErrorOf([&] { Run(*p, r.Action); }), r.Error);
        EXPECT_EQ(p->State(), r.State);
        EXPECT_EQ(Log(), r.Calls);
    }
}

// The folder must work with and without a closing slash. The player is built by hand because
// NewPlayer fixes the path and discards the "init;" entry that is checked here.
TEST_F(PlayerTest, LoadsTheLibraryFromPathToDLL) {
    // An empty path leaves the search to the system, which finds the stand-in through the
    // library path that the test runs with.
    for (const std::string& path : {StandIn, StandIn + "/", std::string()}) {
        SCOPED_TRACE("PathToDLL '" + path + "'");
        S.Reset();
        TProbe p(nullptr);
        p.PathToDLL = path;
        p.InitPlayer();
        EXPECT_NE(p.LibraryHandle, nullptr);
        EXPECT_EQ(Log(), "init;");
        p.DonePlayer();
        EXPECT_EQ(p.LibraryHandle, nullptr);
        EXPECT_EQ(Log(), "deinit;");
    }
}

// Whatever makes InitPlayer fail, the player must end as if it had not been loaded: no handle, no
// timer, no entry points. In the last row init returns 0x100, whose low byte is 0, so it counts as
// a refusal although the whole number is not zero.
TEST_F(PlayerTest, AFailedLoadLeavesThePlayerUnloaded) {
    const struct {
        const char* Name;
        std::string Path;
        int InitResult, InitError;
        const char* Error;
        int Code;
    } cases[] = {
        {"no library there", "/nonexistent", 1, 0, "Can't load MPEG library", 0},
        {"an export missing", StandInWithoutSeek, 1, 0, "MPEG library not loaded", 0},
        {"init refuses with a code", StandIn, 0, 5, "Output device failure", 5},
        {"init refuses without a code", StandIn, 0, 0, "MPEG library not loaded", 0},
        {"only init's low byte counts", StandIn, 0x100, 1, "Internal decoder error", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        S.Reset();
        S.Set("init", c.InitResult, c.InitError);
        TProbe p(nullptr);
        p.PathToDLL = c.Path;
        // ErrorOf writes the code only when it catches an error, so -1 tells "nothing raised" from
        // an error raised with code 0.
        int code = -1;
        EXPECT_EQ(ErrorOf([&] { p.InitPlayer(); }, &code), c.Error);
        EXPECT_EQ(code, c.Code);
        EXPECT_EQ(p.LibraryHandle, nullptr);
        EXPECT_EQ(p.PositionTimer, nullptr);
        EXPECT_EQ(p.CheckLastError(), 0); // no entry points left
        EXPECT_EQ(ErrorOf([&] { p.Open(); }), "MPEG library not loaded");
    }
}

// Stop answers "Incorrect mode" because it checks the state before the library, while Pause,
// Restart and Close check the library first. CheckLastError, PosTimer and the priority setter must
// stay quiet. The cases share one player, which works because none of them opens it.
TEST_F(PlayerTest, OperationsBeforeInitPlayer) {
    auto p = NewPlayer(false);
    const struct {
        const char* Name;
        std::function<void()> Call;
        const char* Error;
    } cases[] = {
        {"DonePlayer", [&] { p->DonePlayer(); }, "MPEG library not loaded"},
        {"Open", [&] { p->Open(); }, "MPEG library not loaded"},
        {"Play", [&] { p->Play(); }, "MPEG library not loaded"},
        {"Pause", [&] { p->Pause(false); }, "MPEG library not loaded"},
        {"Stop", [&] { p->Stop(); }, "Incorrect mode"},
        {"Restart", [&] { p->Restart(); }, "MPEG library not loaded"},
        {"Close", [&] { p->Close(); }, "MPEG library not loaded"},
        {"GetPlayerMode", [&] { p->GetPlayerMode(); }, "MPEG library not loaded"},
        {"GetCurrentPos", [&] { p->GetCurrentPos(); }, "MPEG library not loaded"},
        {"GetLength", [&] { p->GetLength(); }, "MPEG library not loaded"},
        {"CheckLastError", [&] { EXPECT_EQ(p->CheckLastError(), 0); }, ""},
        {"PosTimer", [&] { p->PosTimer(p.get()); }, ""},
        {"PlayerPriority", [&] { p->SetPlayerPriority(TPlayPriority::Idle); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ErrorOf(c.Call), c.Error);
    }
    // The priority is stored even with no library to tell.
    EXPECT_EQ(p->PlayerPriority(), TPlayPriority::Idle);
    EXPECT_EQ(Log(), ""); // nothing reached the library
}

// LastErrorCode keeps the library's number as it came, while the exception's ErrorCode stops at
// 255. Code 300 gives 255 and not 44, its low byte, so the value is capped and not cut off, and
// the text still shows 300.
TEST_F(PlayerTest, LibraryErrorsRaiseTheirTexts) {
    const struct {
        int Code;
        const char* Error;
        int ErrorCode;
    } cases[] = {
        {0, "", 0},
        {1, "Internal decoder error", 1},
        {2, "Incorrect mode", 2},
        {3, "Input stream error", 3},
        {4, "Input stream is non-seekable", 4},
        {5, "Output device failure", 5},
        {6, "Unknown MPEG library error 6", 6},
        {300, "Unknown MPEG library error 300", 255},
        {-1, "", 0}, // only codes above 0 are failures
    };
    auto p = NewPlayer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        S.Set("GetPlayerMode", 3, c.Code);
        // Rows that raise nothing leave this at 0, which is the ErrorCode they expect.
        int code = 0;
        EXPECT_EQ(ErrorOf([&] { p->GetPlayerMode(); }, &code), c.Error);
        EXPECT_EQ(code, c.ErrorCode);
        EXPECT_EQ(p->LastErrorCode, c.Code);
        EXPECT_LE(MPEGErrorText(c.Code).size(), 50u);
    }
    // With no code set, the mode that the library returns comes back unchanged.
    S.Set("GetPlayerMode", 3, 0);
    EXPECT_EQ(p->GetPlayerMode(), 3);
}

// The limits leave room for a closing zero: 511 characters of stream name pass and 512 are
// refused, and for the output file 259 pass and 260 are refused. The names are refused, not
// shortened, before they reach the library.
TEST_F(PlayerTest, NamesLongerThanTheirBuffersAreRefused) {
    auto p = NewPlayer();
    p->SetStreamName(std::string(511, 'n'));
    p->Open();
    EXPECT_EQ(Log(), "Open '" + std::string(511, 'n') + "' 0;GetLength;");
    p->SetStreamName(std::string(512, 'n'));
    // Giving a new name to an open player closes it, so this drops that "Close;" and lets the
    // empty log below prove that Open made no call.
    Log();
    EXPECT_EQ(ErrorOf([&] { p->Open(); }), "Input stream error");
    EXPECT_EQ(Log(), "");

    p->SetStreamName("tune.mp3");
    p->Open();
    p->OutFilename = std::string(260, 'o');
    // The file name has to be set before this line, since choosing pcmfile without one falls back
    // to the wave mapper.
    p->SetOutputDevice(TOutputDevice::pcmfile);
    Log();
    EXPECT_EQ(ErrorOf([&] { p->Play(); }), "Output device failure");
    // The output name is checked between the two calls, so the priority has already been sent when
    // Play gives up.
    EXPECT_EQ(Log(), "SetPriority 0;");
    // One character fewer, 259, now fits. The device choice and the open tune survive the failed
    // Play, so the next one needs no Open.
    p->OutFilename.pop_back();
    p->Play();
    EXPECT_EQ(Log(), "SetPriority 0;SetOutputDevice 2 '" + std::string(259, 'o') + "';Play 0 0;");
}

TEST_F(PlayerTest, PlayerPriorityReachesTheLibrary) {
    const std::pair<TPlayPriority, int> cases[] = {
        {TPlayPriority::Idle, -15},        {TPlayPriority::Lowest, -2},
        {TPlayPriority::BelowNormal, -1},  {TPlayPriority::Normal, 0},
        {TPlayPriority::AboveNormal, 1},   {TPlayPriority::Highest, 2},
        {TPlayPriority::TimeCritical, 15},
    };
    auto p = NewPlayer();
    p->Open();
    for (const auto& [value, number] : cases) {
        SCOPED_TRACE(number);
        Log();
        p->SetPlayerPriority(value);
        EXPECT_EQ(p->PlayerPriority(), value);
        EXPECT_EQ(Log(), "SetPriority " + std::to_string(number) + ";");
    }
    // An error from the library comes out of the setter too, not just out of Play.
    S.Set("SetPriority", 0, 1);
    EXPECT_EQ(ErrorOf([&] { p->SetPlayerPriority(TPlayPriority::Idle); }),
              "Internal decoder error");
    // The field is a plain number and can hold one that matches no priority; the getter then
    // answers Normal.
    p->PriorityLevel = 7;
    EXPECT_EQ(p->PlayerPriority(), TPlayPriority::Normal);
}

// The name is looked at when the device is set, not when Play runs: a name given later does not
// turn the wave mapper back into pcmfile. The name goes to the library whichever device is chosen,
// as in "SetOutputDevice 0 'late.wav';".
TEST_F(PlayerTest, OutputDeviceNeedsAFileNameFirst) {
    const struct {
        const char* Name;
        const char* FileBefore;
        TOutputDevice Set;
        const char* FileAfter;
        TOutputDevice Reads;
        const char* Calls;
    } cases[] = {
        {"pcmfile with a name", "out.wav", TOutputDevice::pcmfile, "out.wav",
         TOutputDevice::pcmfile, "SetOutputDevice 2 'out.wav';"},
        {"pcmfile without a name", "", TOutputDevice::pcmfile, "", TOutputDevice::wavemapper,
         "SetOutputDevice 0 '';"},
        {"the name given too late", "", TOutputDevice::pcmfile, "late.wav",
         TOutputDevice::wavemapper, "SetOutputDevice 0 'late.wav';"},
        {"wavemapper with a name", "out.wav", TOutputDevice::wavemapper, "out.wav",
         TOutputDevice::wavemapper, "SetOutputDevice 0 'out.wav';"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto p = NewPlayer();
        p->OutFilename = c.FileBefore;
        p->SetOutputDevice(c.Set);
        p->OutFilename = c.FileAfter;
        EXPECT_EQ(p->OutputDevice(), c.Reads);
        // Opening first and dropping its calls leaves just those of Play to compare.
        p->Open();
        Log();
        p->Play();
        EXPECT_EQ(Log(), std::string("SetPriority 0;") + c.Calls + "Play 0 0;");
    }
}

// The positions are handed over unchanged. Play opens the closed player itself, so the calls of
// Open come first in the log.
TEST_F(PlayerTest, StartAndEndPositionsGoToPlay) {
    auto p = NewPlayer();
    p->StartPos = 1500;
    p->EndPos = 2500;
    p->Play();
    EXPECT_EQ(Log(), OpenCalls + "SetPriority 0;SetOutputDevice 0 '';Play 1500 2500;");
}

// Two moments decide whether the timer runs: InitPlayer fixes its interval from UseTimer and
// TimerFreq, and Play looks at UseTimer again. Switching either on after InitPlayer is too late,
// while switching UseTimer off before Play still works.
TEST_F(PlayerTest, PositionTimerRunsOnlyWithAnIntervalFromInitPlayer) {
    const struct {
        const char* Name;
        bool UseTimerAtInit;
        int TimerFreqAtInit;
        bool UseTimerAtPlay;
        bool Runs;
    } cases[] = {
        {"timer on", true, 50, true, true},
        {"UseTimer off at InitPlayer", false, 50, true, false},
        {"TimerFreq 0 at InitPlayer", true, 0, true, false},
        {"UseTimer off at Play", true, 50, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto p = NewPlayer(false);
        // This must come before UseTimer is set, because a frequency of 0 clears that flag. In
        // this order the row with 0 reaches InitPlayer with UseTimer on, and so tests the
        // frequency alone.
        p->SetTimerFreq(c.TimerFreqAtInit);
        p->UseTimer = c.UseTimerAtInit;
        p->InitPlayer();
        p->SetTimerFreq(50); // too late for the timer's interval
        p->UseTimer = c.UseTimerAtPlay;
        int reports = 0;
        p->OnPosUpdate = [&](int, int) { ++reports; };
        p->Play();
        EXPECT_EQ(p->PositionTimer->Enabled(), c.Runs);
        EXPECT_EQ(reports, c.Runs ? 1 : 0); // the first report comes at once
    }
}

// A later frequency above 0 does not bring the flag back, so callers have to set UseTimer again
// themselves.
TEST_F(PlayerTest, TimerFreqZeroClearsUseTimer) {
    TProbe p(nullptr);
    p.UseTimer = true;
    p.SetTimerFreq(0);
    EXPECT_FALSE(p.UseTimer);
    p.SetTimerFreq(40);
    EXPECT_FALSE(p.UseTimer);
    EXPECT_EQ(p.TimerFreq(), 40);
}

// A position equal to the length is still reported; one past it, 5001 of 5000, becomes 0. The
// length is reported unchanged in both cases.
TEST_F(PlayerTest, PosTimerReportsAPositionBeyondTheLengthAsZero) {
    const struct {
        int Pos, Len, Reported;
    } cases[] = {{4000, 5000, 4000}, {5000, 5000, 5000}, {5001, 5000, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Pos);
        // Set before the player opens, since Open reads the length and the player keeps it in
        // TrackLength.
        S.Set("GetLength", c.Len, 0);
        S.Set("GetCurrentPos", c.Pos, 0);
        auto p = NewPlayer();
        p->Play();
        EXPECT_EQ(p->TrackLength, c.Len);
        std::vector<std::pair<int, int>> reports;
        // Attached after Play, so that the list holds the report of the one tick made by hand.
        p->OnPosUpdate = [&](int pos, int len) { reports.emplace_back(pos, len); };
        p->PosTimer(p.get());
        EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{c.Reported, c.Len}}));
    }
}

// The library marks the end in a byte, and the next tick acts on it: it clears the byte, calls
// OnPlayEnd with the player as sender and stops the timer, leaving the tune open. Without a
// handler the byte stays set, as a row of StateMachine shows.
TEST_F(PlayerTest, TheTimerSeesTheEndAndFiresOnPlayEnd) {
    auto p = NewPlayer(false);
    p->SetTimerFreq(20);
    p->UseTimer = true;
    p->InitPlayer();
    std::vector<TComponent*> ends;
    p->OnPlayEnd = [&](TComponent* sender) {
        ends.push_back(sender);
        EXPECT_FALSE(p->Ended()); // cleared before the handler runs
    };
    p->Play();
    ASSERT_TRUE(p->PositionTimer->Enabled());
    // A tick in the middle of the tune must not report an end.
    p->PositionTimer->Fire();
    EXPECT_TRUE(ends.empty());
    S.Finish();
    p->PositionTimer->Fire();
    EXPECT_EQ(ends, std::vector<TComponent*>{p.get()});
    EXPECT_EQ(p->State(), "open x2");
    EXPECT_FALSE(p->PositionTimer->Enabled());
    // The next play starts the timer again, and a tick on a closed player stops it.
    p->Play();
    EXPECT_TRUE(p->PositionTimer->Enabled());
    p->Close();
    p->PositionTimer->Fire();
    EXPECT_FALSE(p->PositionTimer->Enabled());
    // Closing the player is not an end of play, so the handler has still run once.
    EXPECT_EQ(ends.size(), 1u);
}

// The library calls back through plain function pointers, with the player itself as the context
// argument. The test plays the library's part and calls them directly, first without handlers and
// then with them.
TEST_F(PlayerTest, StreamModeHandsOverTheCallbacks) {
    auto p = NewPlayer();
    p->FromStream = true;
    p->Open();
    EXPECT_EQ(Log(), "Open null 1;GetLength;");
    EXPECT_EQ(S.Context(), p.get());
    auto open = reinterpret_cast<TMpegOpenStream>(S.Callback(0));
    auto close = reinterpret_cast<TMpegCloseStream>(S.Callback(1));
    auto restart = reinterpret_cast<TMpegRestartStream>(S.Callback(2));
    auto read = reinterpret_cast<TMpegReadStream>(S.Callback(3));
    auto seek = reinterpret_cast<TMpegSeekStream>(S.Callback(4));
    auto size = reinterpret_cast<TMpegStreamSize>(S.Callback(5));
    ASSERT_TRUE(open && close && restart && read && seek && size);
    void* self = S.Context();

    // Without events: the defaults.
    unsigned char byte = 1;
    // The values start out different from the expected defaults, so that a callback which writes
    // nothing is caught.
    void* handle = &byte;
    int word = 5;
    char buffer[8] = {};
    open(self, &byte, &handle);
    EXPECT_EQ(handle, nullptr);
    close(self, nullptr);
    restart(self, nullptr, &byte);
    EXPECT_EQ(byte, 0);
    byte = 1;
    read(self, nullptr, buffer, 8, &word, &byte);
    EXPECT_EQ(byte, 0);
    seek(self, nullptr, 10, 0, &word);
    EXPECT_EQ(word, -1);
    // Put back to 5, or the -1 left by seek would pass for an answer from size.
    word = 5;
    size(self, nullptr, &word);
    EXPECT_EQ(word, -1);

    // With events: the arguments go through and the answers come back.
    int stream = 0;
    std::string calls;
    p->OnOpenStream = [&](bool& nonseekable, void*& context) {
        nonseekable = true;
        // The address serves as a token: the handlers below compare the context they receive with
        // it, and answer -2, false or "?" for a wrong one. -2 differs from the default -1, so the
        // two failures can be told apart.
        context = &stream;
    };
    p->OnCloseStream = [&](void* context) { calls += context == &stream ? "close;" : "?"; };
    p->OnRestartStream = [&](void* context, bool& res) { res = context == &stream; };
    p->OnReadStream = [&](void* context, void* to, int wanted, int& got, bool& res) {
        std::fill_n(static_cast<char*>(to), wanted, 'r');
        got = wanted;
        res = context == &stream;
    };
    p->OnSeekStream = [&](void* context, int numbytes, int method, int& res) {
        res = context == &stream ? numbytes * 10 + method : -2;
    };
    p->OnGetStreamSize = [&](void* context, int& res) { res = context == &stream ? 1234 : -2; };
    byte = 0;
    handle = nullptr;
    open(self, &byte, &handle);
    EXPECT_EQ(byte, 1);
    EXPECT_EQ(handle, &stream);
    close(self, &stream);
    EXPECT_EQ(calls, "close;");
    restart(self, &stream, &byte);
    EXPECT_EQ(byte, 1);
    word = 0;
    byte = 0;
    read(self, &stream, buffer, 3, &word, &byte);
    // Three bytes were asked for, so the fourth must still be zero. The length is given because a
    // string built from the literal alone would stop at that zero.
    EXPECT_EQ(std::string(buffer, 4), std::string("rrr\0", 4));
    EXPECT_EQ(word, 3);
    EXPECT_EQ(byte, 1);
    seek(self, &stream, 7, 2, &word);
    // 7 * 10 + 2 is 72; had the distance and the method been swapped, it would be 27.
    EXPECT_EQ(word, 72);
    size(self, &stream, &word);
    EXPECT_EQ(word, 1234);
}

// The destructor closes an open tune but sends no "deinit;", which is left to DonePlayer. A player
// that was loaded but has nothing open makes no call at all.
TEST_F(PlayerTest, DestroyingThePlayerClosesItsTuneButKeepsTheLibrary) {
    auto p = NewPlayer();
    p->Play();
    Log();
    p.reset();
    EXPECT_EQ(Log(), "Close;");
    p = NewPlayer();
    Log();
    p.reset();
    EXPECT_EQ(Log(), "");
}
