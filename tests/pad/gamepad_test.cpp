// The pad's adapter against SDL's virtual pad: every mapped button, plugging in and pulling out,
// a pull during a game, the device folder watched, SDL refusing to start or missing, and SDL
// waiting until a pad may be there.
#include "pad/gamepad.h"
#include "pad/virtual_pad.h"
#include "tests/pad/recording_target.h"
#include "tests/support/temp_folder.h"
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <thread>
#include <vector>

namespace {

// SDL's own table, but for a start that fails as it would without its subsystem.
const TSdl* RefusingSdl(std::string& why) {
    // The static table is built on the first call and lives on after it, so a pad may keep the
    // pointer. It is a copy of the loaded table, so the two functions replaced below stay
    // untouched for the other tests.
    static const TSdl table = [&why] {
        TSdl t = *LoadSdl(why);
        // A lambda without captures turns into a plain function pointer, which is what lets it
        // stand in the table. SDL reports a failed start by a negative result.
        t.InitSubSystem = [](Uint32) { return -1; };
        t.GetError = [] { return "Joystick subsystem refused by the test"; };
        return t;
    }();
    return &table;
}

// The loader finds no library of this name, so the result is null and the reason is written to
// why.
const TSdl* MissingSdl(std::string& why) {
    return LoadSdlFrom("libgemstack-no-such-sdl.so.0", why);
}

} // namespace

namespace {

// The folder does not exist, so there is no descriptor to watch and SDL's news reaches the pad
// only when a test calls Pump. Inputs, Lost and Ctx are references into Target, so Target has to
// be declared above them.
struct TPadFixture : testing::Test {
    TGamepad Pad{"/nonexistent/input"};
    TRecordingTarget Target;
    std::vector<TPlayerInput>& Inputs = Target.Inputs;
    int& Lost = Target.Lost;
    TInputContext& Ctx = Target.Ctx;

    // A failed assertion here keeps the test's body from running. Start also brings up SDL's
    // joysticks, which a TVirtualPad made in the body relies on.
    void SetUp() override { ASSERT_TRUE(Pad.Start(Target)); }
    // Pressed on one pump, released on the next, as a player does.
    std::vector<TPlayerInput> Tap(TVirtualPad& v, SDL_GameControllerButton b) {
        // Cleared first, so the result holds only what these two pumps brought. It is returned as
        // a copy, and a later Tap does not change it.
        Inputs.clear();
        v.Set(b, true);
        Pad.Pump();
        v.Set(b, false);
        Pad.Pump();
        return Inputs;
    }
};

// One row: in Scene, pressing and releasing Button must give Act. TAct::None means that no input
// may come.
struct TSdlCase {
    TInputScene Scene;
    SDL_GameControllerButton Button;
    TAct Act;
};

TEST_F(TPadFixture, EveryMappedButtonReachesTheDoorOnItsRelease) {
    TVirtualPad v;
    ASSERT_TRUE(v.Attached()) << SDL_GetError();
    // The pad was attached after Start, so it is this pump that takes it in.
    Pad.Pump();
    ASSERT_EQ(Pad.PadCount(), 1u);
    // The message is evaluated only when the check fails, that is when Inputs has a first element
    // to name.
    EXPECT_TRUE(Inputs.empty()) << "opening the pad gave " << ActName(Inputs[0].Act);
    const TSdlCase cases[] = {
        {TInputScene::Play, SDL_CONTROLLER_BUTTON_DPAD_LEFT, TAct::ShiftLeft},
        {TInputScene::Play, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, TAct::ShiftRight},
        {TInputScene::Play, SDL_CONTROLLER_BUTTON_DPAD_UP, TAct::Rotate},
        {TInputScene::Play, SDL_CONTROLLER_BUTTON_B, TAct::Rotate},
        {TInputScene::Play, SDL_CONTROLLER_BUTTON_DPAD_DOWN, TAct::Drop},
        {TInputScene::Play, SDL_CONTROLLER_BUTTON_A, TAct::Drop},
        {TInputScene::Play, SDL_CONTROLLER_BUTTON_START, TAct::Pause},
        {TInputScene::Play, SDL_CONTROLLER_BUTTON_BACK, TAct::NewGame},
        {TInputScene::Play, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, TAct::TopTen},
        {TInputScene::Play, SDL_CONTROLLER_BUTTON_X, TAct::Sound},
        {TInputScene::Play, SDL_CONTROLLER_BUTTON_Y, TAct::Help},
        {TInputScene::Play, SDL_CONTROLLER_BUTTON_GUIDE, TAct::Exit},
        {TInputScene::Play, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, TAct::None},
        {TInputScene::Idle, SDL_CONTROLLER_BUTTON_START, TAct::NewGame},
        {TInputScene::Idle, SDL_CONTROLLER_BUTTON_A, TAct::NewGame},
        {TInputScene::Question, SDL_CONTROLLER_BUTTON_A, TAct::Yes},
        {TInputScene::Question, SDL_CONTROLLER_BUTTON_B, TAct::No},
        {TInputScene::Bonus, SDL_CONTROLLER_BUTTON_DPAD_LEFT, TAct::PrevKind},
        {TInputScene::Bonus, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, TAct::NextKind},
        {TInputScene::Bonus, SDL_CONTROLLER_BUTTON_A, TAct::PickKind},
        {TInputScene::Intro, SDL_CONTROLLER_BUTTON_Y, TAct::Close},
        {TInputScene::Intro, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, TAct::Close},
    };
    for (const TSdlCase& c : cases) {
        // Assigning a fresh context also resets its other fields, so no row depends on the one
        // before it.
        Ctx = {c.Scene};
        Inputs.clear();
        v.Set(c.Button, true);
        Pad.Pump();
        EXPECT_TRUE(Inputs.empty())
            << "a press acts: " << SDL_GameControllerGetStringForButton(c.Button);
        v.Set(c.Button, false);
        Pad.Pump();
        // The 300 ms pass the quarter of a second SDL waits, and the extra pump collects the late
        // release. The other buttons have told of theirs at the pump above.
        if (c.Button == SDL_CONTROLLER_BUTTON_GUIDE) {
            // SDL holds a short press of the guide button back and tells of its release at
            // a pump a quarter of a second after the press.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Pad.Pump();
        }
        // No input reads as None, which is how the left shoulder's row in Play passes. A second
        // input would go unseen here, hence the check of the size below.
        const TAct got = Inputs.empty() ? TAct::None : Inputs[0].Act;
        EXPECT_EQ(got, c.Act) << SDL_GameControllerGetStringForButton(c.Button) << " in scene "
                              << int(c.Scene) << ": " << ActName(got);
        EXPECT_LE(Inputs.size(), 1u);
    }
}

TEST_F(TPadFixture, TheLeftStickShiftsWhenItComesBack) {
    TVirtualPad v;
    Pad.Pump();
    // The axis runs from -32768 to 32767, so this is the stick fully left. Being pushed gives
    // nothing; the shift comes when the axis is back at 0, just as a button acts on its release.
    v.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    Pad.Pump();
    EXPECT_TRUE(Inputs.empty());
    v.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    Pad.Pump();
    v.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Pad.Pump();
    v.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    Pad.Pump();
    // Comparing the whole list proves the order too, and that each push gave exactly one shift.
    EXPECT_EQ(Inputs, (std::vector<TPlayerInput>{{TAct::ShiftLeft, 0}, {TAct::ShiftRight, 0}}));
}

TEST_F(TPadFixture, TheNameEntryShowsTheLetterBeingChosen) {
    TVirtualPad v;
    Pad.Pump();
    Ctx = {TInputScene::NameEntry, 0, 12};
    const TPlayerInput marked{TAct::MarkLetter, 1}, unmarked{TAct::MarkLetter, 0};
    // Up on an empty name types 'A' and marks it as still being chosen. In this scene the letter
    // changes on the press, and the release adds nothing to the list.
    EXPECT_EQ(Tap(v, SDL_CONTROLLER_BUTTON_DPAD_UP),
              (std::vector<TPlayerInput>{{TAct::Type, 'A'}, marked}));
    // Nothing in this test updates the context when a letter is typed, so the length is set by
    // hand to count the 'A'.
    Ctx.NameLength = 1;
    // The next letter replaces the marked one: 'A' is rubbed out, 'B' is typed and marked again.
    EXPECT_EQ(Tap(v, SDL_CONTROLLER_BUTTON_DPAD_UP),
              (std::vector<TPlayerInput>{{TAct::RubOut, 0}, {TAct::Type, 'B'}, marked}));
    // Right accepts the letter: only the mark goes, and no letter is typed or rubbed out. B then
    // rubs out a letter that is no longer marked, so no unmarking comes with it.
    EXPECT_EQ(Tap(v, SDL_CONTROLLER_BUTTON_DPAD_RIGHT), (std::vector<TPlayerInput>{unmarked}));
    EXPECT_EQ(Tap(v, SDL_CONTROLLER_BUTTON_B), (std::vector<TPlayerInput>{{TAct::RubOut, 0}}));
    EXPECT_EQ(Tap(v, SDL_CONTROLLER_BUTTON_START), (std::vector<TPlayerInput>{{TAct::Enter, 0}}));
}

TEST_F(TPadFixture, UpHeldInTheNameEntryGoesOnChangingTheLetterOnThePumps) {
    TVirtualPad v;
    Pad.Pump();
    Ctx = {TInputScene::NameEntry, 1, 12};
    // Keeps the length in step with the letters while the pad pumps. A changed letter is a RubOut
    // and a Type, so the length goes down one and up again, and ends where it was.
    Target.OnAct = [&](const TPlayerInput& in) {
        Ctx.NameLength += in.Act == TAct::Type ? 1 : in.Act == TAct::RubOut ? -1 : 0;
    };
    // Only Type is counted, since a change of letter also brings a RubOut and a mark; one Type
    // stands for one letter shown.
    auto letters = [&] {
        return std::count_if(Inputs.begin(), Inputs.end(),
                             [](const TPlayerInput& in) { return in.Act == TAct::Type; });
    };
    // The clock starts before the press, so elapsed() is never less than the time the button has
    // been held. The first loop begins its last pump more than 50 ms short of the delay, which
    // leaves room for a slow one.
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
    };
    v.Set(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    Pad.Pump();
    ASSERT_EQ(letters(), 1) << "the press shows the first letter at once";
    // Pumped as the window's timer pumps: no second letter before the delay.
    while (elapsed() + 50 < kLetterRepeatDelayMs) {
        Pad.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(TInputFeed::kPumpMs));
    }
    EXPECT_EQ(letters(), 1) << "a letter changed before the delay";
    while (elapsed() < kLetterRepeatDelayMs + 2 * kLetterRepeatMs + 50) {
        Pad.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(TInputFeed::kPumpMs));
    }
    // Three more at most (at the delay and twice after it); a slow machine's pumps may bring
    // fewer, never more.
    EXPECT_GE(letters(), 2);
    // One letter from the press, one at the delay and one at each of the two repeats after it make
    // four.
    EXPECT_LE(letters(), 4);
    // Taken before the release, so a letter given by the release itself would fail the check as
    // well. The wait of two repeats gives a repeat still running time to show at the last pump.
    const auto held = letters();
    v.Set(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    Pad.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * kLetterRepeatMs));
    Pad.Pump();
    EXPECT_EQ(letters(), held) << "the letter went on changing after the release";
}

TEST_F(TPadFixture, APadPluggedInWorksAtOnceAndPulledOutIsReported) {
    EXPECT_EQ(Pad.PadCount(), 0u);
    EXPECT_FALSE(Pad.NeedsPump()) << "no pad, yet a timer would run";
    {
        // The inner scope is the plug: leaving it destroys the virtual pad, and the pump after the
        // brace finds it gone.
        TVirtualPad v;
        Pad.Pump();
        EXPECT_EQ(Pad.PadCount(), 1u);
        EXPECT_TRUE(Pad.NeedsPump());
        EXPECT_EQ(Tap(v, SDL_CONTROLLER_BUTTON_A), (std::vector<TPlayerInput>{{TAct::Drop, 0}}));
        // Pulled out during a game, with a button held and the stick pushed.
        v.Set(SDL_CONTROLLER_BUTTON_A, true);
        v.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
        Pad.Pump();
        EXPECT_EQ(Lost, 0);
        // Emptied just before the pull, so that whatever is in the list afterwards came from the
        // pull.
        Inputs.clear();
    }
    Pad.Pump();
    EXPECT_EQ(Pad.PadCount(), 0u);
    EXPECT_EQ(Lost, 1);
    // A and the stick both act when let go. Were the loss taken for a release, a Drop and a
    // ShiftLeft would be here.
    EXPECT_TRUE(Inputs.empty()) << "letting go by pulling out acts: " << ActName(Inputs[0].Act);
    EXPECT_FALSE(Pad.NeedsPump());
    // Plugged in again: a new pad, the old press forgotten.
    TVirtualPad again;
    Pad.Pump();
    EXPECT_EQ(Pad.PadCount(), 1u);
    Inputs.clear();
    again.Set(SDL_CONTROLLER_BUTTON_START, true);
    Pad.Pump();
    again.Set(SDL_CONTROLLER_BUTTON_START, false);
    Pad.Pump();
    // A lone Pause shows that the A held on the lost pad did not carry over; otherwise a Drop
    // could come with it.
    EXPECT_EQ(Inputs, (std::vector<TPlayerInput>{{TAct::Pause, 0}}));
    EXPECT_EQ(Lost, 1);
}

// Each pad keeps its own held buttons. The second is pulled out with B down, which must give no
// Rotate, while the first's held A must survive that and still give its Drop.
TEST_F(TPadFixture, TwoPadsPlayApart) {
    TVirtualPad one, two;
    Pad.Pump();
    ASSERT_EQ(Pad.PadCount(), 2u);
    one.Set(SDL_CONTROLLER_BUTTON_A, true);
    Pad.Pump();
    two.Set(SDL_CONTROLLER_BUTTON_B, true);
    Pad.Pump();
    two.Detach();
    one.Set(SDL_CONTROLLER_BUTTON_A, false);
    Pad.Pump();
    EXPECT_EQ(Inputs, (std::vector<TPlayerInput>{{TAct::Drop, 0}}));
    EXPECT_EQ(Lost, 1);
    EXPECT_EQ(Pad.PadCount(), 1u);
}

TEST_F(TPadFixture, AnInputThatOpensAModalWindowLetsItsLoopPumpTheRest) {
    TVirtualPad v;
    Pad.Pump();
    // Back asks a question; the question's own loop pumps, and A answers it.
    Target.OnAct = [&](const TPlayerInput& in) {
        // The handler runs inside Pump and pumps again itself, so the Yes from the inner pump
        // comes back here. Returning for every act but NewGame keeps it from opening a second
        // question.
        if (in.Act != TAct::NewGame)
            return;
        Ctx = {TInputScene::Question};
        v.Set(SDL_CONTROLLER_BUTTON_A, true);
        Pad.Pump();
        v.Set(SDL_CONTROLLER_BUTTON_A, false);
        Pad.Pump();
        Ctx = {TInputScene::Play};
    };
    v.Set(SDL_CONTROLLER_BUTTON_BACK, true);
    Pad.Pump();
    v.Set(SDL_CONTROLLER_BUTTON_BACK, false);
    Pad.Pump();
    // NewGame stands first because it is recorded before its handler pumps. An event delivered
    // again by the outer pump would show as a third input.
    EXPECT_EQ(Inputs, (std::vector<TPlayerInput>{{TAct::NewGame, 0}, {TAct::Yes, 0}}));
}

TEST(Gamepad, ADeviceNodeComingWakesTheWatchAndPumpsForAWhile) {
    TTempFolder dir;
    TGamepad pad(dir.String());
    TRecordingTarget target;
    ASSERT_TRUE(pad.Start(target));
    ASSERT_GE(pad.WatchFd(), 0);
    // The same pollfd serves all three polls. A timeout of 0 asks for the present state without
    // waiting.
    pollfd p{pad.WatchFd(), POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 0) << "readable with nothing changed";
    EXPECT_FALSE(pad.NeedsPump());
    // More changes than one read takes.
    for (int i = 0; i < 300; ++i)
        std::ofstream(dir / ("event" + std::to_string(i))) << "";
    ASSERT_EQ(poll(&p, 1, 1000), 1);
    pad.FdReady();
    // One call of FdReady has to read all the changes. Anything left would keep the descriptor
    // readable and the event loop calling the handler again.
    EXPECT_EQ(poll(&p, 1, 0), 0) << "the watch was not read empty";
    // No pad appears: the pumping stops by itself.
    int pumps = 0;
    // The bound of ten times kSettlePumps makes a pad that never settles fail the checks below
    // instead of hanging the test.
    while (pad.NeedsPump() && pumps < 10 * TGamepad::kSettlePumps) {
        pad.Pump();
        ++pumps;
    }
    EXPECT_GT(pumps, 0);
    EXPECT_LE(pumps, TGamepad::kSettlePumps);
    EXPECT_FALSE(pad.NeedsPump());
}

TEST(Gamepad, APadAttachedBeforeTheStartIsTakenOnce) {
    // SDL's joysticks started by someone else first, so that the pad is there before the start.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    {
        // The inner scope ends the pad and the virtual pad before SDL_QuitSubSystem below gives
        // back the test's own hold on the joysticks. SDL counts these holds, so the pad's own
        // start and end do not shut them down.
        TVirtualPad v;
        TGamepad pad("/nonexistent/input");
        TRecordingTarget target;
        ASSERT_TRUE(pad.Start(target));
        EXPECT_EQ(pad.PadCount(), 1u);
        EXPECT_TRUE(pad.NeedsPump());
        // Start has already opened the pad without a pump. SDL may still have the news of its
        // arrival queued, and this pump must not count it again.
        pad.Pump();
        EXPECT_EQ(pad.PadCount(), 1u) << "the pad was taken twice";
        v.Set(SDL_CONTROLLER_BUTTON_A, true);
        pad.Pump();
        v.Set(SDL_CONTROLLER_BUTTON_A, false);
        pad.Pump();
        EXPECT_EQ(target.Inputs, (std::vector<TPlayerInput>{{TAct::Drop, 0}}));
        v.Detach();
        pad.Pump();
        EXPECT_EQ(pad.PadCount(), 0u);
        EXPECT_EQ(target.Lost, 1);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST_F(TPadFixture, AJoystickWithoutAKnownMappingIsSaidOnceAndLeftAlone) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // SDL gives a virtual joystick a controller mapping by itself only when its type is a game
    // controller, so this one stays without.
    desc.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
    desc.naxes = 3;
    desc.nbuttons = 4;
    desc.name = "Gemstack test stick";
    testing::internal::CaptureStderr();
    const int first = SDL_JoystickAttachVirtualEx(&desc);
    Pad.Pump();
    // The same description again: the second joystick must add no second line to stderr.
    const int second = SDL_JoystickAttachVirtualEx(&desc);
    Pad.Pump();
    const std::string said = testing::internal::GetCapturedStderr();
    // Checked only after the capture has ended, since a failed ASSERT leaves the test at once and
    // would leave stderr captured.
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(Pad.PadCount(), 0u);
    EXPECT_FALSE(Pad.NeedsPump());
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("Gemstack test stick"), std::string::npos) << said;
    // The indices close up after each detach, so taking index 0 until none is left removes both. A
    // virtual joystick outlives the test that attached it and would turn up in the next one.
    while (SDL_NumJoysticks() > 0)
        SDL_JoystickDetachVirtual(0);
    Pad.Pump();
    EXPECT_EQ(Lost, 0);
}

TEST_F(TPadFixture, SdlLeavesTheSignalsToTheProgram) {
    for (int sig : {SIGINT, SIGTERM}) {
        struct sigaction now {};
        // With a null new action sigaction only reads the present one. The fixture has started SDL
        // by now, and SDL by default takes these two signals to turn them into a quit event.
        ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << "signal " << sig << " taken";
    }
}

TEST(Gamepad, WithoutTheDeviceFolderNothingIsWatched) {
    TGamepad pad("/nonexistent/input");
    TRecordingTarget target;
    ASSERT_TRUE(pad.Start(target));
    EXPECT_EQ(pad.WatchFd(), -1);
    EXPECT_FALSE(pad.NeedsPump());
}

// SDL refusing its subsystem, and SDL's library missing altogether.
TEST(Gamepad, SdlFailingToStartLeavesTheGameToTheKeyboardWithOneLine) {
    // Each loader is paired with a piece of text that its one line on stderr must contain.
    for (auto [load, reason] : {std::pair{&RefusingSdl, "refused by the test"},
                                std::pair{&MissingSdl, "libgemstack-no-such-sdl.so.0"}}) {
        testing::internal::CaptureStderr();
        bool started;
        int fd;
        bool pump;
        {
            // The folder exists, so a descriptor of -1 below comes from SDL's failure and not from
            // a missing folder.
            TGamepad pad("/tmp", load);
            TRecordingTarget target;
            started = pad.Start(target);
            fd = pad.WatchFd();
            pump = pad.NeedsPump();
            // Pumping a pad that failed to start must do nothing. The capture is still on, so a
            // line written by these calls, by the second Start or by the destructor would break
            // the count of one.
            pad.Pump();
            pad.PumpEvents();
            EXPECT_FALSE(pad.Start(target)) << "a second start tried again";
            EXPECT_EQ(pad.Sdl(), nullptr);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(started) << reason;
        EXPECT_EQ(fd, -1);
        EXPECT_FALSE(pump);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(reason), std::string::npos) << said;
    }
}

// The program reaches SDL only through the table: the library is not among its links, and is
// loaded once for every start.
TEST(Gamepad, SdlIsLoadedOnceAndItsFunctionsAreAllFound) {
    std::string why;
    const TSdl* sdl = LoadSdl(why);
    ASSERT_NE(sdl, nullptr) << why;
    // The same pointer both times: one table serves every caller.
    EXPECT_EQ(LoadSdl(why), sdl);
    EXPECT_EQ(sdl->GameControllerGetButtonFromString("dpleft"), SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    // Asked for after a successful load, so this also shows that the table already loaded is not
    // handed out for another library's name.
    EXPECT_EQ(MissingSdl(why), nullptr);
    EXPECT_NE(why.find("libgemstack-no-such-sdl"), std::string::npos) << why;
}

} // namespace

namespace {

int SdlLoads = 0;
// Counts how often a pad asks for SDL, not how often the library is really loaded, since LoadSdl
// gives the same table each time. Each block of the test sets the count to 0 before it makes its
// pad.
const TSdl* CountedSdl(std::string& why) {
    ++SdlLoads;
    return LoadSdl(why);
}

} // namespace

// The window's pad loads SDL only once a pad may be there. Key capabilities as sysfs writes them
// on a 64-bit machine, the highest word first: BTN_JOYSTICK is 0x120, BTN_GAMEPAD 0x130, the
// mouse's buttons 0x110 on, the digitisers' 0x140 on.
TEST(Gamepad, APadIsSeenByItsNodeOrItsButtons) {
    // With five words the first holds bits 256 to 319. In 7fff000000000000 bits 48 to 62 are set,
    // which is 304 to 318, from 0x130 on: a gamepad. 100000000 is bit 32, so 288 or 0x120: a
    // joystick. 1f0000 starts at bit 16, so 272 or 0x110: a mouse. The digitiser has six words, so
    // its 1 is bit 320, or 0x140.
    struct TCase {
        const char* Why;
        std::vector<std::pair<std::string, std::string>> Nodes; // name, key capabilities
        bool Pad;
    } cases[] = {
        {"an empty folder", {}, false},
        {"a keyboard and a mouse",
         {{"event0", "0 0 0 0 0 fffffffffffffffe"}, {"event1", "1f0000 0 0 0 0"}, {"mice", ""}},
         false},
        {"a touchpad's digitiser buttons", {{"event2", "1 0 0 0 0 0"}}, false},
        {"a joystick node", {{"js0", ""}}, true},
        {"a gamepad's buttons",
         {{"event0", "0 0 0 0 0 fffffffffffffffe"}, {"event5", "7fff000000000000 0 0 0 0"}},
         true},
        {"a joystick's trigger", {{"event7", "100000000 0 0 0 0"}}, true},
        {"capabilities not to be read", {{"event9", "-"}}, true},
    };
    for (const TCase& c : cases) {
        TTempFolder dev, sys;
        for (const auto& [name, caps] : c.Nodes) {
            std::ofstream(dev / name) << "";
            // Leaves the node without a key file at all. What cannot be read counts as a possible
            // pad, whereas the empty text of "mice" is written as a blank line and counts as no
            // buttons.
            if (caps == "-")
                continue;
            std::filesystem::create_directories(sys / name / "device" / "capabilities");
            std::ofstream(sys / name / "device" / "capabilities" / "key") << caps << "\n";
        }
        EXPECT_EQ(MayHoldPad(dev.String(), sys.String()), c.Pad) << c.Why;
    }
    EXPECT_FALSE(MayHoldPad("/nonexistent/input"));
}

TEST(Gamepad, AWaitingPadStartsSdlWhenANodeComesOrWhenAsked) {
    TTempFolder dir;
    TRecordingTarget target;
    {
        SdlLoads = 0;
        TGamepad pad(dir.String(), CountedSdl, TSdlStart::WhenPadSeen);
        // Start succeeds although SDL is not loaded yet; Started() tells whether it is.
        ASSERT_TRUE(pad.Start(target));
        EXPECT_EQ(SdlLoads, 0);
        EXPECT_FALSE(pad.Started());
        EXPECT_FALSE(pad.NeedsPump()) << "a pad waiting pumps";
        ASSERT_GE(pad.WatchFd(), 0);
        // A wake with no change in the folder must not load SDL.
        pad.FdReady(); // nothing changed
        EXPECT_EQ(SdlLoads, 0);
        std::ofstream(dir / "event3") << "";
        pollfd p{pad.WatchFd(), POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 1000), 1);
        pad.FdReady();
        EXPECT_EQ(SdlLoads, 1);
        EXPECT_TRUE(pad.Started());
        EXPECT_TRUE(pad.NeedsPump()) << "no settling after the node came";
        // Asking again once SDL runs answers true and loads nothing.
        EXPECT_TRUE(pad.StartSdl());
        EXPECT_EQ(SdlLoads, 1) << "started twice";
    }
    // The next pad must find an empty folder, or this node could make it start SDL by itself.
    std::filesystem::remove(dir / "event3");
    {
        SdlLoads = 0;
        TGamepad pad(dir.String(), CountedSdl, TSdlStart::WhenPadSeen);
        // StartSdl is refused until Start has been called. The count of 0 checked below covers
        // this call too.
        EXPECT_FALSE(pad.StartSdl()) << "started before its start";
        ASSERT_TRUE(pad.Start(target));
        EXPECT_EQ(SdlLoads, 0);
        EXPECT_TRUE(pad.StartSdl());
        EXPECT_EQ(SdlLoads, 1);
        EXPECT_NE(pad.Sdl(), nullptr);
    }
    {
        // A joystick's node already there: SDL at once.
        SdlLoads = 0;
        // Written before the pad is made, so Start itself finds the node and no FdReady is needed.
        std::ofstream(dir / "js0") << "";
        TGamepad pad(dir.String(), CountedSdl, TSdlStart::WhenPadSeen);
        ASSERT_TRUE(pad.Start(target));
        EXPECT_EQ(SdlLoads, 1);
        EXPECT_TRUE(pad.Started());
    }
}
