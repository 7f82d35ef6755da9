// The game's start-up against the anchor, a bare frameless Qt window that loads the same decoder
// library and plays a tune (startup_anchor): the time from exec to the first window mapped on an
// X server of the bench's own, and the resident memory 2 s after exec. The two programs take
// turns in one run, so a busy spell of the machine falls on both, and the ratios are printed at
// the end, each against its goal. Both run in a folder of their own that holds links to the data
// files, as a player's folder does, and the top ten the game made at its first start; a private
// PulseAudio daemon with a null sink plays the tunes when one is installed.
//
// GEMSTACK_BENCH_STARTS sets how many starts of each program time the first window (15).
// GEMSTACK_BENCH_TRACE=1 leaves each program's stderr on the console (for QT_DEBUG_PLUGINS and
// the like); extra environment for both programs passes through unchanged.
#include "compare.h"
#include "spawn.h"
#include <X11/Xlib.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kGame = GEMSTACK_GAME;
constexpr const char* kAnchor = GEMSTACK_ANCHOR;
constexpr const char* kGameDir = GEMSTACK_GAME_DIR;

std::string Which(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(at, end - at)) / name;
        if (end > at && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        at = end + 1;
    }
    return {};
}

// Resident memory of a running process in KiB, 0 when it cannot be read.
long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// The X server, the sound server and the folder the programs run in, for the whole run.
class Stage {
public:
    Stage() {
        Root = fs::temp_directory_path() / ("gemstack-startup-" + std::to_string(getpid()));
        fs::create_directories(Root / "play");
        for (const auto& entry : fs::directory_iterator(kGameDir)) {
            const fs::path name = entry.path().filename();
            if (entry.path().extension() != ".so" && name != "gemstack" && name != "top10.gx")
                fs::create_symlink(entry.path(), Root / "play" / name);
        }
        StartX();
        StartBus();
        StartSound();
    }
    ~Stage() {
        if (Display)
            XCloseDisplay(Display);
        Stop(Sound);
        Stop(Bus);
        Stop(X);
        std::error_code ec;
        fs::remove_all(Root, ec);
    }

    // Starts the program, waits for its first window on the screen and returns the time from
    // the fork to the map in seconds; the program keeps running.
    double StartAndWaitForWindow(const std::string& program, pid_t& pid) {
        // Maps before this start are not the program's.
        while (XPending(Display)) {
            XEvent e;
            XNextEvent(Display, &e);
        }
        const Clock::time_point start = Clock::now();
        pid = Spawn({program}, Root / "play", Env, std::getenv("GEMSTACK_BENCH_TRACE") == nullptr);
        const Clock::time_point deadline = start + std::chrono::seconds(20);
        const int fd = ConnectionNumber(Display);
        while (Clock::now() < deadline) {
            while (XPending(Display)) {
                XEvent e;
                XNextEvent(Display, &e);
                if (e.type == MapNotify)
                    return std::chrono::duration<double>(Clock::now() - start).count();
            }
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 100);
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                throw std::runtime_error(program + " ended before it showed a window");
            }
        }
        throw std::runtime_error(program + " showed no window within 20 s");
    }

    fs::path Root;

private:
    void StartX() {
        const std::string name = StartXvfb(Root, X);
        Env["DISPLAY"] = name;
        Env["QT_QPA_PLATFORM"] = "xcb";
        Display = XOpenDisplay(name.c_str());
        if (!Display)
            throw std::runtime_error("cannot open the display " + name);
        XSelectInput(Display, DefaultRootWindow(Display), SubstructureNotifyMask);
        XSync(Display, False);
    }

    // Waits up to 10 s for a server of the bench's to make its socket; stops it and says so when
    // it does not.
    static bool ServerListens(pid_t& server, const fs::path& socket, const char* failure) {
        for (int i = 0; i < 100 && !fs::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (fs::exists(socket))
            return true;
        std::fprintf(stderr, "%s\n", failure);
        Stop(server);
        return false;
    }

    // A desktop session has a session bus, which the toolkit looks for at its start; without one
    // it tries to launch a bus of its own at every start, which no desktop program does.
    void StartBus() {
        const std::string daemon = Which("dbus-daemon");
        if (daemon.empty()) {
            std::fprintf(stderr, "dbus-daemon is not installed: the programs start without a "
                                 "session bus\n");
            return;
        }
        const fs::path socket = Root / "bus";
        Bus = Spawn({daemon, "--session", "--nofork", "--nopidfile",
                     "--address=unix:path=" + socket.string()},
                    Root, {}, true);
        if (!ServerListens(Bus, socket, "the session bus did not start"))
            return;
        Env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + socket.string();
    }

    void StartSound() {
        const std::string pulse = Which("pulseaudio");
        if (pulse.empty()) {
            std::fprintf(stderr, "pulseaudio is not installed: the tunes play nowhere\n");
            return;
        }
        const fs::path runtime = Root / "runtime", home = Root / "home";
        fs::create_directories(runtime);
        fs::create_directories(home / ".config" / "pulse");
        fs::permissions(runtime, fs::perms::owner_all);
        std::ofstream(home / ".config" / "pulse" / "client.conf") << "autospawn = no\n";
        const std::string socket = (runtime / "native").string();
        std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", runtime.string()},
                                               {"HOME", home.string()},
                                               {"XDG_CONFIG_HOME", (home / ".config").string()},
                                               {"PULSE_SERVER", "unix:" + socket}};
        Sound = Spawn({pulse, "-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1",
                       "--use-pid-file=no", "--load=module-native-protocol-unix socket=" + socket,
                       "--load=module-null-sink sink_name=bench"},
                      Root, env, true);
        if (!ServerListens(Sound, socket, "the sound server did not start: the tunes play nowhere"))
            return;
        Env.insert(env.begin(), env.end());
    }

    ::Display* Display = nullptr;
    pid_t X = -1, Bus = -1, Sound = -1;
    std::map<std::string, std::string> Env;
};

Stage& TheStage() {
    static Stage stage;
    return stage;
}

void BM_FirstWindow(benchmark::State& state, const char* program) {
    for (auto _ : state) {
        pid_t pid = -1;
        try {
            state.SetIterationTime(TheStage().StartAndWaitForWindow(program, pid));
        } catch (const std::exception& e) {
            Stop(pid);
            state.SkipWithError(e.what());
            return;
        }
        Stop(pid);
    }
}

void BM_Resident(benchmark::State& state, const char* program) {
    for (auto _ : state) {
        pid_t pid = -1;
        double shown = 0;
        try {
            shown = TheStage().StartAndWaitForWindow(program, pid);
        } catch (const std::exception& e) {
            Stop(pid);
            state.SkipWithError(e.what());
            return;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(2.0 - shown));
        state.counters["MiB"] = double(ResidentKiB(pid)) / 1024.0;
        state.SetIterationTime(2.0);
        Stop(pid);
    }
}

// The programs that take turns: the game, the anchor, and an earlier build of the game when
// GEMSTACK_BENCH_BEFORE names one (its program, run from its own folder as built).
void Register() {
    std::vector<std::pair<std::string, std::string>> programs{{"game", kGame}, {"anchor", kAnchor}};
    if (const char* before = std::getenv("GEMSTACK_BENCH_BEFORE"))
        programs.emplace_back("before", before);
    const char* starts = std::getenv("GEMSTACK_BENCH_STARTS");
    const int repetitions = starts ? std::max(1, std::atoi(starts)) : 15;
    for (const auto& [name, program] : programs) {
        benchmark::RegisterBenchmark(
            ("BM_FirstWindow/" + name).c_str(),
            [program](benchmark::State& s) { BM_FirstWindow(s, program.c_str()); })
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("BM_Resident/" + name).c_str(),
            [program](benchmark::State& s) { BM_Resident(s, program.c_str()); })
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!InitializeTakingTurns(argc, argv))
        return 1;
    Register();
    TAggregateKeeper reporter("median");
    try {
        TheStage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The goals: the first window within 1.2 times the anchor's, the memory within 1.1 times.
    constexpr double kShownGoal = 1.2, kResidentGoal = 1.1;
    for (const char* who : {"game", "before"}) {
        const std::string w = who;
        const double shown = reporter.Times["BM_FirstWindow/" + w],
                     anchorShown = reporter.Times["BM_FirstWindow/anchor"];
        if (shown > 0 && anchorShown > 0)
            std::printf("first window (median): %s %.1f ms, anchor %.1f ms: %.2f times the anchor "
                        "(at most %.1f: %s)\n",
                        who, shown, anchorShown, shown / anchorShown, kShownGoal,
                        shown <= kShownGoal * anchorShown ? "met" : "not met");
        const double mib = reporter.Counters["BM_Resident/" + w]["MiB"],
                     anchorMib = reporter.Counters["BM_Resident/anchor"]["MiB"];
        if (mib > 0 && anchorMib > 0)
            std::printf("resident after 2 s (median): %s %.1f MiB, anchor %.1f MiB: %.2f times the "
                        "anchor (at most %.1f: %s)\n",
                        who, mib, anchorMib, mib / anchorMib, kResidentGoal,
                        mib <= kResidentGoal * anchorMib ? "met" : "not met");
    }
    return 0;
}
