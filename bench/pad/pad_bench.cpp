// What the pad costs the program: its start, and the window's event loop. Idle: the loop alone
// beside the loop with the pad's adapter started and no pad attached, each for
// GEMSTACK_IDLE_SECONDS (30 unless set): the wakeups a second of every thread of the process and
// the processor time. With a virtual pad attached: the same loop pumping every 16 ms as the window
// does, its wakeups and processor time, and the time from a button's release on the pad to its
// input at the door.
#include "pad/gamepad.h"
#include "pad/virtual_pad.h"
#include "platform/fd_watch.h"
#include "platform/timer.h"
#include "tests/support/temp_folder.h"
#include <QCoreApplication>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace {

using TClockTime = std::chrono::steady_clock::time_point;

double IdleSeconds() {
    const char* s = std::getenv("GEMSTACK_IDLE_SECONDS");
    const double v = s ? std::atof(s) : 30.0;
    return v > 0 ? v : 30.0;
}

// Every thread's context switches so far: each is a wakeup of that thread.
struct TUsage {
    long long Switches = 0;
    int Threads = 0;
    double CpuSeconds = 0;
    static TUsage Now() {
        TUsage u;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream in(task.path() / "status");
            std::string key;
            long long value;
            ++u.Threads;
            while (in >> key) {
                if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
                    in >> value;
                    u.Switches += value;
                }
            }
        }
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        u.CpuSeconds = double(t.tv_sec) + double(t.tv_nsec) / 1e9;
        return u;
    }
};

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "pad_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The window as the pad's target: nothing is open but the game, and an input runs OnAct.
struct TBenchTarget : TInputTarget {
    std::function<void()> OnAct;
    TInputContext Context() const override { return {}; }
    void Act(const TPlayerInput&) override {
        if (OnAct)
            OnAct();
    }
    void DeviceLost() override {}
};

// The window's part: watch the pad's descriptor, pump every 16 ms while it asks for it.
struct TWindowLoop {
    explicit TWindowLoop(TInputFeed& pad) : Pad(pad), PumpTimer(TInputFeed::kPumpMs, false) {
        Watch = std::make_unique<TFdWatch>(Pad.WatchFd(), [this] {
            Pad.FdReady();
            Sync();
        });
        PumpTimer.OnTimer = [this] {
            Pad.Pump();
            Sync();
        };
        Sync();
    }
    void Sync() {
        if (PumpTimer.Enabled() != Pad.NeedsPump())
            PumpTimer.SetEnabled(Pad.NeedsPump());
    }
    TInputFeed& Pad;
    TTimer PumpTimer;
    std::unique_ptr<TFdWatch> Watch;
};

// Runs the loop for seconds and reports what it cost.
void MeasureLoop(benchmark::State& state, double seconds) {
    const TUsage before = TUsage::Now();
    const auto t0 = std::chrono::steady_clock::now();
    QTimer::singleShot(int(seconds * 1000), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const TUsage after = TUsage::Now();
    state.SetIterationTime(wall);
    // The wakeup that ends the run is not the loop's own.
    state.counters["wakeups/s"] = double(after.Switches - before.Switches - 1) / wall;
    state.counters["cpu%"] = 100.0 * (after.CpuSeconds - before.CpuSeconds) / wall;
    state.counters["threads"] = after.Threads;
}

// The device folder to watch: the system's where there is one, else a folder of our own, so that
// the watch is there either way.
std::string DeviceFolder(TTempFolder& own) {
    return std::filesystem::is_directory("/dev/input") ? "/dev/input" : own.String();
}

// What starting the pad adds to the program's start (SDL's subsystem, its table of known pads,
// the pads present, the watch), timed alone; and what stopping it takes at the end (closing an
// inotify descriptor waits for the kernel), as a counter.
void BM_Start(benchmark::State& state) {
    TTempFolder own("bench");
    const std::string folder = DeviceFolder(own);
    double stopping = 0;
    for (auto _ : state) {
        auto pad = std::make_unique<TGamepad>(folder);
        TBenchTarget target;
        const auto t0 = std::chrono::steady_clock::now();
        if (!pad->Start(target)) {
            state.SkipWithError("SDL's game-controller subsystem did not start");
            return;
        }
        const auto t1 = std::chrono::steady_clock::now();
        pad.reset();
        const auto t2 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        stopping += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["stop_ms"] = 1000 * stopping / double(state.iterations());
}
BENCHMARK(BM_Start)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IdleLoopAlone(benchmark::State& state) {
    App();
    for (auto _ : state)
        MeasureLoop(state, IdleSeconds());
}
BENCHMARK(BM_IdleLoopAlone)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Starts the pad adapter for target, or marks the benchmark skipped.
bool Started(benchmark::State& state, TGamepad& pad, TBenchTarget& target) {
    if (pad.Start(target))
        return true;
    state.SkipWithError("SDL's game-controller subsystem did not start");
    return false;
}

void BM_IdleLoopWithPadNoneAttached(benchmark::State& state) {
    App();
    TTempFolder own("bench");
    TGamepad pad(DeviceFolder(own));
    TBenchTarget target;
    if (!Started(state, pad, target))
        return;
    TWindowLoop loop(pad);
    state.counters["watching"] = pad.WatchFd() >= 0;
    for (auto _ : state)
        MeasureLoop(state, IdleSeconds());
    state.counters["pumping"] = loop.PumpTimer.Enabled();
}
BENCHMARK(BM_IdleLoopWithPadNoneAttached)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_LoopWithPadAttached(benchmark::State& state) {
    App();
    TGamepad pad("/nonexistent/input");
    TBenchTarget target;
    if (!Started(state, pad, target))
        return;
    TVirtualPad v;
    pad.Pump();
    TWindowLoop loop(pad);
    for (auto _ : state)
        MeasureLoop(state, 5);
}
BENCHMARK(BM_LoopWithPadAttached)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A button pressed, then released at a random moment of the pump's period; the time until its
// input reaches the door. The manual time is that latency, so the report's mean is the mean.
void BM_ReleaseToInput(benchmark::State& state) {
    App();
    TGamepad pad("/nonexistent/input");
    TBenchTarget target;
    if (!Started(state, pad, target))
        return;
    TVirtualPad v;
    pad.Pump();
    TWindowLoop loop(pad);
    TClockTime released;
    double latency = 0, worst = 0;
    target.OnAct = [&] {
        latency =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - released).count();
        worst = std::max(worst, latency);
        QCoreApplication::exit(0);
    };
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> phase(0, TInputFeed::kPumpMs - 1);
    for (auto _ : state) {
        v.Set(SDL_CONTROLLER_BUTTON_A, true);
        // Two periods: the press is surely pumped; then the release at a random moment.
        QTimer::singleShot(2 * TInputFeed::kPumpMs + phase(random), [&] {
            released = std::chrono::steady_clock::now();
            v.Set(SDL_CONTROLLER_BUTTON_A, false);
        });
        QCoreApplication::exec();
        state.SetIterationTime(latency);
    }
    state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_ReleaseToInput)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
