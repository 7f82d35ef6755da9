// The decoder library on a live sound device: a PulseAudio daemon of the test's own with a null
// sink. A device holds half a second of sound that a file does not: a stop or a pause must drop
// or hold it (else the tune goes on after it was stopped), and a tune's end must let it play out
// (else its last half second is lost). Into a file both take no time, so only the calls the
// library makes of the output library tell them apart here: this program takes them first, notes
// them and hands them on. The output library calls its own entries too (closing drains): only the
// decoder library's calls count. The same door holds a write of the library's as long as a test
// likes, as a sound server that takes its next block late does, or the opening of a device, as
// PipeWire's server does until the new stream is ready; and parec records what the server plays,
// to see how soon a stopped tune falls silent.
#include "mpegdll/mpegdll.h"
#include "tests/mpegdll/mpeg_test_support.h"
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace mpegtest;
namespace fs = std::filesystem;

namespace {

std::atomic<int> Pauses{0}, Continues{0};
// The first of out123_drop and out123_drain that the decoder library made since the last Reset:
// 'p' or 'n', or 0.
std::atomic<char> FirstOfDropAndDrain{0};
void Reset() {
    Pauses = Continues = 0;
    FirstOfDropAndDrain = 0;
}

// One thread's call held in the output library's door: the first call of the library's made
// while armed, and that thread's later ones, wait until Release.
class THold {
public:
    void Arm() {
        std::lock_guard lock(M);
        Armed = true;
    }
    // Called in the door: waits while this thread is the one held.
    void Enter() {
        std::unique_lock lock(M);
        if (Armed && Held == 0)
            Held = gettid();
        if (Held != gettid())
            return;
        Waiting = true;
        Moved.notify_all();
        Moved.wait(lock, [&] { return !Armed; });
        Waiting = false;
    }
    bool IsHeldThread() {
        std::lock_guard lock(M);
        return Held != 0 && Held == gettid();
    }
    bool WaitUntilHeld() {
        std::unique_lock lock(M);
        return Moved.wait_for(lock, std::chrono::seconds(20), [&] { return Waiting; });
    }
    void Release() {
        {
            std::lock_guard lock(M);
            Armed = false;
        }
        Moved.notify_all();
    }
    void Reset() {
        Release();
        std::lock_guard lock(M);
        Held = 0;
    }

private:
    std::mutex M;
    std::condition_variable Moved;
    bool Armed = false;
    bool Waiting = false;
    pid_t Held = 0;
};
THold WriteHold, OpenHold;
// What the thread held at either door did with its device once let go.
std::atomic<int> HeldWrites{0}, HeldDrops{0}, HeldDrains{0};
bool IsHeldThread() {
    return WriteHold.IsHeldThread() || OpenHold.IsHeldThread();
}
// True when the code at the address is the decoder library's.
bool FromTheLibrary(void* caller) {
    Dl_info info{};
    return dladdr(caller, &info) && info.dli_fname &&
           std::string(info.dli_fname).find("libmpegdll") != std::string::npos;
}
void Note(char what, void* caller) {
    char none = 0;
    if (FromTheLibrary(caller))
        FirstOfDropAndDrain.compare_exchange_strong(none, what);
}

// The output library's own entry, found in it as the decoder library loaded it.
void* Real(const char* name) {
    void* lib = dlopen("libout123.so.0", RTLD_NOW | RTLD_NOLOAD);
    void* entry = lib ? dlsym(lib, name) : nullptr;
    if (!entry)
        std::abort();
    return entry;
}

} // namespace

// Taken before the output library's own: the decoder library is loaded after this program, whose
// exports come first.
extern "C" {
struct out123_struct;
void out123_drop(out123_struct* ao) {
    Note('p', __builtin_return_address(0));
    HeldDrops += FromTheLibrary(__builtin_return_address(0)) && IsHeldThread();
    reinterpret_cast<void (*)(out123_struct*)>(Real("out123_drop"))(ao);
}
void out123_drain(out123_struct* ao) {
    Note('n', __builtin_return_address(0));
    HeldDrains += FromTheLibrary(__builtin_return_address(0)) && IsHeldThread();
    reinterpret_cast<void (*)(out123_struct*)>(Real("out123_drain"))(ao);
}
void out123_pause(out123_struct* ao) {
    Pauses += FromTheLibrary(__builtin_return_address(0));
    reinterpret_cast<void (*)(out123_struct*)>(Real("out123_pause"))(ao);
}
size_t out123_play(out123_struct* ao, void* buffer, size_t bytes) {
    if (FromTheLibrary(__builtin_return_address(0))) {
        WriteHold.Enter();
        HeldWrites += OpenHold.IsHeldThread();
    }
    return reinterpret_cast<size_t (*)(out123_struct*, void*, size_t)>(Real("out123_play"))(
        ao, buffer, bytes);
}
int out123_open(out123_struct* ao, const char* driver, const char* device) {
    if (FromTheLibrary(__builtin_return_address(0)))
        OpenHold.Enter();
    return reinterpret_cast<int (*)(out123_struct*, const char*, const char*)>(Real("out123_open"))(
        ao, driver, device);
}
void out123_continue(out123_struct* ao) {
    Continues += FromTheLibrary(__builtin_return_address(0));
    reinterpret_cast<void (*)(out123_struct*)>(Real("out123_continue"))(ao);
}
}

namespace {

// A PulseAudio daemon with one null sink, its own runtime folder, home and socket; clients of
// this program reach it and no other.
class TSoundServer {
public:
    explicit TSoundServer(const fs::path& root) : Root(root) {
        fs::create_directories(root / "runtime");
        fs::create_directories(root / "home");
        fs::permissions(root / "runtime", fs::perms::owner_all);
        std::ofstream(root / "client.conf") << "autospawn = no\n";
        Socket = (root / "native").string();
        setenv("PULSE_SERVER", ("unix:" + Socket).c_str(), 1);
        setenv("PULSE_CLIENTCONFIG", (root / "client.conf").c_str(), 1);
    }
    ~TSoundServer() {
        if (Pid > 0) {
            ::kill(Pid, SIGKILL);
            ::waitpid(Pid, nullptr, 0);
        }
    }
    // Starts the daemon and waits until it answers; false when it cannot run here.
    bool Start() {
        const std::string log = (Root / "pulseaudio.log").string();
        Pid = ::fork();
        if (Pid == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            setenv("XDG_RUNTIME_DIR", (Root / "runtime").c_str(), 1);
            setenv("HOME", (Root / "home").c_str(), 1);
            unsetenv("DISPLAY");
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
            const std::string socket = "--load=module-native-protocol-unix socket=" + Socket;
            // As root the daemon runs only with --system=no said aloud.
            ::execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--system=no",
                     "--exit-idle-time=-1", "--use-pid-file=no", "--log-target=stderr",
                     socket.c_str(), "--load=module-null-sink sink_name=gemstack", nullptr);
            ::_exit(127);
        }
        const std::string ask = "pactl info >/dev/null 2>&1";
        return WaitUntil(
            [&] { return ::waitpid(Pid, nullptr, WNOHANG) == 0 && std::system(ask.c_str()) == 0; },
            std::chrono::seconds(15));
    }

private:
    fs::path Root;
    std::string Socket;
    pid_t Pid = 0;
};

class LiveDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteHold.Reset();
        OpenHold.Reset();
        HeldWrites = HeldDrops = HeldDrains = 0;
        Server = std::make_unique<TSoundServer>(Tmp.Path);
        if (!Server->Start())
            GTEST_SKIP() << "no PulseAudio daemon can start here";
        Lib = dlopen(MPEGDLL_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(Lib, nullptr) << dlerror();
        Init = reinterpret_cast<TMpegInit>(dlsym(Lib, "init"));
        Deinit = reinterpret_cast<TMpegDeinit>(dlsym(Lib, "deinit"));
        Open = reinterpret_cast<TMpegOpen>(dlsym(Lib, "Open"));
        SetOutputDevice = reinterpret_cast<TMpegSetOutputDevice>(dlsym(Lib, "SetOutputDevice"));
        Play = reinterpret_cast<TMpegPlay>(dlsym(Lib, "Play"));
        Pause = reinterpret_cast<TMpegPause>(dlsym(Lib, "Pause"));
        Stop = reinterpret_cast<TMpegCall>(dlsym(Lib, "Stop"));
        Close = reinterpret_cast<TMpegCall>(dlsym(Lib, "Close"));
        PlayerMode = reinterpret_cast<TMpegCall>(dlsym(Lib, "GetPlayerMode"));
        CurrentPos = reinterpret_cast<TMpegCall>(dlsym(Lib, "GetCurrentPos"));
        LastError = reinterpret_cast<TMpegCall>(dlsym(Lib, "LastError"));
        ASSERT_EQ(Init() & 0xff, 1);
        Open((fs::path(FIXTURE_DIR) / "stereo44.mp3").c_str(), 0, nullptr, nullptr, nullptr,
             nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(LastError(), MPEG_OK);
        SetOutputDevice(MPEG_DEVICE_WAVEMAPPER, "");
        ASSERT_EQ(LastError(), MPEG_OK);
    }
    void TearDown() override {
        WriteHold.Release();
        OpenHold.Release();
        if (Lib) {
            Deinit();
            dlclose(Lib);
        }
        Server.reset();
    }
    // Plays on the device until the tune has sounded a while (or ended, for a short one).
    void PlayAWhile(int endMs = 0) {
        Reset();
        EndByte = 0;
        ASSERT_EQ(Play(0, endMs, &EndByte), 0) << "the live device refused: " << LastError();
        ASSERT_TRUE(WaitUntil([&] { return CurrentPos() >= 300 || Ended(); }));
    }
    bool Ended() { return std::atomic_ref<unsigned char>(EndByte).load() != 0; }

    TTempFolder Tmp{"live-device"};
    std::unique_ptr<TSoundServer> Server;
    void* Lib = nullptr;
    TMpegInit Init = nullptr;
    TMpegDeinit Deinit = nullptr;
    TMpegOpen Open = nullptr;
    TMpegSetOutputDevice SetOutputDevice = nullptr;
    TMpegPlay Play = nullptr;
    TMpegPause Pause = nullptr;
    TMpegCall Stop = nullptr;
    TMpegCall Close = nullptr;
    TMpegCall PlayerMode = nullptr;
    TMpegCall CurrentPos = nullptr;
    TMpegCall LastError = nullptr;
    unsigned char EndByte = 0;
};

} // namespace

TEST_F(LiveDeviceTest, StopDropsTheSoundTheDeviceHolds) {
    PlayAWhile();
    ASSERT_FALSE(Ended());
    EXPECT_EQ(std::system("pactl list short sink-inputs | grep -q ."), 0)
        << "the tune is no stream of the sound server";
    ASSERT_EQ(FirstOfDropAndDrain.load(), 0) << "a playing tune neither drops nor drains";
    ASSERT_EQ(Stop(), 0);
    // The tune's own thread drops it, as soon as the write it is in returns.
    EXPECT_TRUE(WaitUntil([&] { return FirstOfDropAndDrain.load() != 0; }));
    EXPECT_EQ(FirstOfDropAndDrain.load(), 'p')
        << "the stopped tune sounds on until the device is empty";
    EXPECT_FALSE(Ended());
}

TEST_F(LiveDeviceTest, PauseHoldsTheDeviceAndStopWhilePausedDropsItsSound) {
    PlayAWhile();
    ASSERT_EQ(Pause(0), 0);
    ASSERT_TRUE(WaitUntil([&] { return Pauses.load() == 1; }))
        << "the paused tune sounds on until the device is empty";
    ASSERT_EQ(Pause(1), 0);
    ASSERT_TRUE(WaitUntil([&] { return Continues.load() == 1; }));
    ASSERT_EQ(Pause(0), 0);
    ASSERT_TRUE(WaitUntil([&] { return Pauses.load() == 2; }));
    ASSERT_EQ(Stop(), 0);
    EXPECT_TRUE(WaitUntil([&] { return FirstOfDropAndDrain.load() != 0; }));
    EXPECT_EQ(FirstOfDropAndDrain.load(), 'p');
}

TEST_F(LiveDeviceTest, ATunesEndPlaysOutWhatTheDeviceHolds) {
    PlayAWhile(600);
    ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
    EXPECT_EQ(FirstOfDropAndDrain.load(), 'n') << "the tune's last moments are lost";
}

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Lets the held call go after a while at the latest, so that a call that waits for it shows as
// slow instead of hanging the test.
class TLateRelease {
public:
    TLateRelease(THold& hold, Clock::duration after)
        : Thread([&hold, after] {
              std::this_thread::sleep_for(after);
              hold.Release();
          }) {}
    ~TLateRelease() { Thread.join(); }
    TLateRelease(const TLateRelease&) = delete;
    TLateRelease& operator=(const TLateRelease&) = delete;

private:
    std::thread Thread;
};

template <typename F> Clock::duration TimeOf(F call) {
    const Clock::time_point start = Clock::now();
    call();
    return Clock::now() - start;
}

long long Ms(Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

// Where the sound server keeps the library's playback thread waiting.
struct THeldCall {
    const char* Name;
    THold* Hold;
};

class LiveDeviceHoldTest : public LiveDeviceTest,
                           public ::testing::WithParamInterface<THeldCall> {};

std::string HeldCallName(const ::testing::TestParamInfo<THeldCall>& info) {
    return info.param.Name;
}

} // namespace

TEST_P(LiveDeviceHoldTest, PlayStopAndTheNextTuneReturnAtOnceWhileTheServerHoldsACall) {
    THold& hold = *GetParam().Hold;
    hold.Arm();
    Reset();
    const TLateRelease release(hold, 2s);
    const Clock::duration play = TimeOf([&] { EXPECT_EQ(Play(0, 0, &EndByte), 0); });
    EXPECT_LT(play, 100ms) << "the play waited " << Ms(play) << " ms for the sound server";
    ASSERT_TRUE(hold.WaitUntilHeld());
    EXPECT_EQ(PlayerMode(), MPEG_MODE_PLAYING);
    const Clock::duration stop = TimeOf([&] { EXPECT_EQ(Stop(), 0); });
    EXPECT_LT(stop, 100ms) << "the stop waited " << Ms(stop) << " ms for the sound server";
    EXPECT_EQ(PlayerMode(), MPEG_MODE_OPENED);

    // The next tune plays from its start and to its end while the stopped one's call waits.
    unsigned char nextEnd = 0;
    const Clock::duration next = TimeOf([&] { EXPECT_EQ(Play(0, 600, &nextEnd), 0); });
    EXPECT_LT(next, 100ms) << "the next tune waited " << Ms(next) << " ms";
    ASSERT_TRUE(WaitUntil([&] { return std::atomic_ref<unsigned char>(nextEnd).load() != 0; }));
    EXPECT_EQ(CurrentPos(), 600);

    // Let go, the stopped tune writes nothing more, drops what the server holds and reports
    // nothing.
    hold.Release();
    ASSERT_TRUE(WaitUntil([&] { return HeldDrops.load() == 1; }))
        << "the stopped tune's thread never dropped its sound";
    EXPECT_EQ(HeldDrains.load(), 0);
    EXPECT_EQ(HeldWrites.load(), 0) << "a tune stopped while its device opened was played";
    EXPECT_FALSE(Ended()) << "a stopped tune set its end byte";
    EXPECT_EQ(PlayerMode(), MPEG_MODE_ENDED) << "the stopped tune changed the next one's mode";
}

TEST_P(LiveDeviceHoldTest, DeinitWaitsForAStoppedTunesThread) {
    THold& hold = *GetParam().Hold;
    hold.Arm();
    Reset();
    ASSERT_EQ(Play(0, 0, &EndByte), 0);
    ASSERT_TRUE(hold.WaitUntilHeld());
    const TLateRelease release(hold, 300ms);
    const Clock::duration close = TimeOf([&] { EXPECT_EQ(Close(), 0); });
    EXPECT_LT(close, 100ms) << "the close waited " << Ms(close) << " ms for the sound server";
    Deinit();
    // The library may be unloaded now: its thread must be done.
    EXPECT_EQ(HeldDrops.load(), 1) << "a thread of the library runs on after deinit";
}

INSTANTIATE_TEST_SUITE_P(Calls, LiveDeviceHoldTest,
                         ::testing::Values(THeldCall{"Write", &WriteHold},
                                           THeldCall{"Open", &OpenHold}),
                         HeldCallName);

// Without a sound server the tune fails on its thread, and the next play says so at once; once a
// server is back, the next play sounds, and the device opens on the thread again.
TEST_F(LiveDeviceTest, AMissingDeviceEndsTheTuneThenFailsAtOnceUntilAServerIsBack) {
    const std::string server = getenv("PULSE_SERVER");
    HideSoundDevices();
    EndByte = 0;
    ASSERT_EQ(Play(0, 0, &EndByte), 0);
    ASSERT_TRUE(WaitUntil([&] { return Ended(); })) << "a tune without a device never ended";
    EXPECT_EQ(PlayerMode(), MPEG_MODE_ENDED);
    EndByte = 9;
    EXPECT_NE(Play(0, 0, &EndByte), 0);
    EXPECT_EQ(LastError(), MPEG_ERR_OUTPUT);
    EXPECT_EQ(EndByte, 9) << "a tune started without a device";

    setenv("PULSE_SERVER", server.c_str(), 1);
    unsetenv("ALSA_CARD");
    PlayAWhile();
    EXPECT_FALSE(Ended());
    ASSERT_EQ(Stop(), 0);
    OpenHold.Arm();
    const TLateRelease release(OpenHold, 2s);
    const Clock::duration play = TimeOf([&] { EXPECT_EQ(Play(0, 0, &EndByte), 0); });
    EXPECT_LT(play, 100ms) << "with the server back, the play waited " << Ms(play) << " ms";
    EXPECT_TRUE(OpenHold.WaitUntilHeld());
}

// What the sound server plays, recorded from the null sink's monitor by parec.
class TRecording {
public:
    explicit TRecording(const fs::path& file) : File(file) {
        Pid = ::fork();
        if (Pid == 0) {
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 1);
            ::execlp("parec", "parec", "-d", "gemstack.monitor", "--format=s16le", "--rate=44100",
                     "--channels=2", "--raw", "--latency-msec=10", nullptr);
            ::_exit(127);
        }
    }
    ~TRecording() { End(); }
    TRecording(const TRecording&) = delete;
    TRecording& operator=(const TRecording&) = delete;

    // Stereo frames recorded so far.
    std::size_t Frames() const {
        std::error_code ec;
        const auto size = fs::file_size(File, ec);
        return ec ? 0 : size / 4;
    }
    void End() {
        if (Pid > 0) {
            ::kill(Pid, SIGINT);
            ::waitpid(Pid, nullptr, 0);
        }
        Pid = 0;
    }
    // The last frame louder than silence, or -1.
    long LastSound() const {
        const auto bytes = ReadBytes(File);
        for (long at = static_cast<long>(bytes.size() / 2) - 1; at >= 0; --at) {
            const auto sample = static_cast<std::int16_t>(bytes[2 * at] | bytes[2 * at + 1] << 8);
            if (std::abs(sample) > 64)
                return at / 2;
        }
        return -1;
    }

private:
    fs::path File;
    pid_t Pid = 0;
};

TEST_F(LiveDeviceTest, AStoppedTuneFallsSilentOnTheServerSoonAfter) {
    if (std::system("command -v parec >/dev/null") != 0)
        GTEST_SKIP() << "no parec here";
    TRecording heard(Tmp / "heard.raw");
    // A new recording of an idle sink delivers only after a while.
    ASSERT_TRUE(WaitUntil([&] { return heard.Frames() > 44100 / 4; }, 10s));
    PlayAWhile();
    // Long enough for the server to hold all it takes of a tune.
    std::this_thread::sleep_for(700ms);
    const std::size_t stopped = heard.Frames();
    ASSERT_EQ(Stop(), 0);
    std::this_thread::sleep_for(1500ms);
    heard.End();
    const long last = heard.LastSound();
    ASSERT_GT(last, 0) << "the server never played the tune";
    const long long tail = (last - static_cast<long>(stopped)) * 1000 / 44100;
    RecordProperty("sound_after_stop_ms", std::to_string(tail));
    std::printf("sound after stop: %lld ms\n", tail);
    // Dropped, it ends within a few blocks; played out, it would sound some 250 ms on.
    EXPECT_LT(tail, 150) << "the server played the stopped tune " << tail << " ms on";
}
