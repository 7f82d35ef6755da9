// The full repaint of the main window (FormPaint into the window's picture, and the picture
// presented into the window's pixels on the screen) against a memcpy of the window's 32-bit
// pixels, at the scales 1 and 2 in one run: the program measures scale 1 itself and runs itself
// again on a screen of scale 2 (QT_SCALE_FACTOR), whose figures it prints beside its own. Also
// FormPaint alone, presenting alone, one copy of the whole background, the memcpy over buffers
// far enough apart that they are not all in a cache, and the full repaint after a piece has
// landed and with nothing kept from the last.
#include "app/game_window.h"
#include "audio/tunes.h"
#include "platform/application.h"
#include "tests/support/game_access.h"
#include "tests/support/temp_folder.h"
#include "ui/layout.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

TGameWindow* Window = nullptr;

// A game under way: stones in the lower half of the glass, tallies of every length.
void SetUpGame(TGameWindow& w) {
    GameOf(w.Record()).NewGame();
    TGameState& s = GameOf(w.Record()).Arrange();
    for (int col = 1; col <= s.Game.Columns; ++col)
        for (int row = 10; row <= s.Game.Rows; ++row)
            s.Glass(col, row) = std::uint8_t((col * 3 + row) % kKinds + 1);
    for (int k = 1; k <= kKinds; ++k)
        s.Game.Tallies[k] = k + 1;
    s.Game.Score = 12345;
}

void BM_BackgroundCopy(benchmark::State& state) {
    for (auto _ : state) {
        // A write past the canvas: the window no longer knows which of its pixels are the
        // background's, and the copy is a whole one, not just of what was drawn since.
        Window->Picture().ScanLine(0)[0] ^= 1;
        Window->Canvas().Draw(0, 0, Window->FieldBitmap());
        benchmark::DoNotOptimize(std::as_const(Window->Picture()).ScanLine(0));
    }
}
// Qt converts large pictures on worker threads: count the time of every thread.
BENCHMARK(BM_BackgroundCopy)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(10);

void BM_FormPaint(benchmark::State& state) {
    for (auto _ : state) {
        Window->FormPaint();
        benchmark::DoNotOptimize(std::as_const(Window->Picture()).ScanLine(0));
    }
}
BENCHMARK(BM_FormPaint)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(10);

// The repaint a player waits for: FormPaint, then the whole picture presented to the window.
void BM_FullRepaint(benchmark::State& state) {
    for (auto _ : state) {
        Window->Repaint();
        benchmark::DoNotOptimize(std::as_const(Window->Picture()).ScanLine(0));
    }
}
BENCHMARK(BM_FullRepaint)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(10);

// The full repaint after a piece has landed: three cells of the glass, a tally and the score
// changed, so the kept glass, tallies and status panel are drawn again where they changed.
void BM_FullRepaintAfterALanding(benchmark::State& state) {
    int turn = 0;
    for (auto _ : state) {
        TGameState& s = GameOf(Window->Record()).Arrange();
        const int col = 1 + turn % s.Game.Columns;
        for (int row = 7; row <= 9; ++row)
            s.Glass(col, row) = std::uint8_t(turn % 2 == 0 ? (row + turn) % kKinds + 1 : 0);
        s.Game.Tallies[1 + turn % kKinds] = turn % 2 == 0 ? 9 : 2;
        s.Game.Score += 10;
        ++turn;
        Window->Repaint();
        benchmark::DoNotOptimize(std::as_const(Window->Picture()).ScanLine(0));
    }
}
BENCHMARK(BM_FullRepaintAfterALanding)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(10);

// The full repaint with nothing kept: the background written to, as at the first repaint, so
// every part is drawn again from it.
void BM_FullRepaintFromNothing(benchmark::State& state) {
    for (auto _ : state) {
        Window->WindowParts().FieldBitmap.ScanLine(0);
        Window->Repaint();
        benchmark::DoNotOptimize(std::as_const(Window->Picture()).ScanLine(0));
    }
}
BENCHMARK(BM_FullRepaintFromNothing)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(10);

// The second half of a full repaint alone: the whole picture presented to the window.
void BM_Present(benchmark::State& state) {
    const TRect all = Bounds(0, 0, kMainWindowSize.X, kMainWindowSize.Y);
    for (auto _ : state) {
        Window->Canvas().OnChange(all);
        Window->Present();
    }
}
BENCHMARK(BM_Present)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(10);

// The window's pixels at the screen's scale, 32 bits each.
int Scale = 1;
void BM_Memcpy(benchmark::State& state) {
    const std::size_t bytes =
        std::size_t(kMainWindowSize.X * Scale) * std::size_t(kMainWindowSize.Y * Scale) * 4;
    std::vector<unsigned char> from(bytes, 0x5a), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(10);

// The same copy between buffers taken in turn from a set of the given size, so that each copy
// finds its bytes where a repaint finds its own: BM_Memcpy copies the same two buffers each
// time, which then stay in the processor's second-level cache (1.4 MiB at scale 1, more than
// most such caches, but largely held), while a repaint reads and writes the background, the
// window's picture and the window's pixels on the screen, three such buffers. 8 MiB lies in the
// last-level cache of most machines, 128 MiB in none.
void BM_MemcpyTurns(benchmark::State& state) {
    const std::size_t bytes =
        std::size_t(kMainWindowSize.X * Scale) * std::size_t(kMainWindowSize.Y * Scale) * 4;
    const std::size_t pairs = std::max<std::size_t>(2, std::size_t(state.range(0)) / (2 * bytes));
    std::vector<std::vector<unsigned char>> from(pairs), to(pairs);
    for (std::size_t i = 0; i < pairs; ++i) {
        from[i].assign(bytes, 0x5a);
        to[i].assign(bytes, 0);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        std::memcpy(to[i].data(), from[i].data(), bytes);
        benchmark::DoNotOptimize(to[i].data());
        benchmark::ClobberMemory();
        i = (i + 1) % pairs;
    }
}
BENCHMARK(BM_MemcpyTurns)
    ->Arg(8 << 20)
    ->Arg(128 << 20)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(10);

// Keeps the least time per iteration of each benchmark over its repetitions, the run least
// disturbed by the rest of the machine: wall time, and the CPU time of all threads.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    TRatioReporter() : ConsoleReporter(OO_None) {}
    struct TLeast {
        double Wall = 0, Cpu = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0)
                continue;
            const std::string name =
                r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            const double wall = r.GetAdjustedRealTime(), cpu = r.GetAdjustedCPUTime();
            auto [it, first] = Least.try_emplace(name, TLeast{wall, cpu});
            if (!first) {
                it->second.Wall = std::min(it->second.Wall, wall);
                it->second.Cpu = std::min(it->second.Cpu, cpu);
            }
        }
    }
    std::map<std::string, TLeast> Least;
};

// Runs this program again at scale 2 and returns its lines of figures ("scale 2: ..."), or an
// empty string when it fails. self is a path the program can be started by from another folder.
std::string RunAtScale2(const char* self) {
    const std::string command =
        std::string("GEMSTACK_BENCH_CHILD=1 QT_SCALE_FACTOR=2 '") + self +
        "' --benchmark_filter='BM_FullRepaint|BM_Present|BM_Memcpy' 2>/dev/null";
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return {};
    std::string line, found;
    char buf[512];
    while (std::fgets(buf, sizeof buf, child)) {
        line = buf;
        if (line.rfind("scale 2:", 0) == 0)
            found += line;
    }
    pclose(child);
    return found;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const bool child = std::getenv("GEMSTACK_BENCH_CHILD") != nullptr;
    benchmark::Initialize(&argc, argv);
    TApplication app(argc, argv);
    app.Title = "Gemstack";
    app.ErrorReportHook = [](const std::string& m) { std::cerr << "reported: " << m << "\n"; };

    // The window reads its data files from the current folder.
    const std::string self = std::filesystem::absolute(argv[0]).string();
    const TTempFolder dir("bench");
    std::filesystem::copy_file(std::filesystem::path(GEMSTACK_RESOURCES_DIR) / "data/charset.gx",
                               dir / "charset.gx");
    const auto oldDir = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path);

    int rc = 0;
    {
        TGameWindow w;
        Window = &w;
        w.Create();
        w.Tunes().Mpeg.reset(); // no tunes while measuring
        if (!w.Created()) {
            std::cerr << "the main window could not be created\n";
            rc = 1;
        } else {
            SetUpGame(w);
            w.Show();
            // Until the window is exposed a repaint is put off, and nothing is presented.
            for (int i = 0; i < 10; ++i)
                app.ProcessMessages();
            Scale = child ? 2 : 1;
            TRatioReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            const auto& t = reporter.Least;
            auto ratio = [&](const char* a, const char* b, bool cpu) {
                return cpu ? t.at(a).Cpu / t.at(b).Cpu : t.at(a).Wall / t.at(b).Wall;
            };
            if (t.count("BM_FullRepaint") && t.count("BM_Memcpy"))
                std::cout << "scale " << Scale << ": full repaint / memcpy of the window's "
                          << kMainWindowSize.X * Scale << " x " << kMainWindowSize.Y * Scale
                          << " x 4 bytes (target 4 x): "
                          << ratio("BM_FullRepaint", "BM_Memcpy", false) << " x wall time, "
                          << ratio("BM_FullRepaint", "BM_Memcpy", true)
                          << " x CPU time of all threads (" << t.at("BM_FullRepaint").Wall / 1000
                          << " us against " << t.at("BM_Memcpy").Wall / 1000 << " us)\n";
            for (const char* other : {"BM_FullRepaintAfterALanding", "BM_FullRepaintFromNothing"})
                if (t.count(other) && t.count("BM_Memcpy"))
                    std::cout << "scale " << Scale << ": "
                              << (std::string(other).find("Landing") != std::string::npos
                                      ? "full repaint after a piece lands"
                                      : "full repaint with nothing kept")
                              << " / memcpy: " << ratio(other, "BM_Memcpy", false)
                              << " x wall time (" << t.at(other).Wall / 1000 << " us)\n";
            // Against copies whose bytes lie farther away; the target stays the one above.
            for (const char* turns : {"BM_MemcpyTurns/8388608", "BM_MemcpyTurns/134217728"})
                if (t.count("BM_FullRepaint") && t.count(turns))
                    std::cout << "scale " << Scale << ": full repaint / memcpy taking turns over "
                              << (std::string(turns).find("8388608") != std::string::npos
                                      ? "8 MiB"
                                      : "128 MiB")
                              << " of buffers: " << ratio("BM_FullRepaint", turns, false)
                              << " x wall time (" << t.at(turns).Wall / 1000 << " us a copy)\n";
            if (t.count("BM_FormPaint") && t.count("BM_BackgroundCopy"))
                std::cout << "FormPaint / background copy: "
                          << ratio("BM_FormPaint", "BM_BackgroundCopy", false) << " x wall time, "
                          << ratio("BM_FormPaint", "BM_BackgroundCopy", true)
                          << " x CPU time of all threads\n";
            if (!child) {
                const std::string scale2 = RunAtScale2(self.c_str());
                std::cout << (scale2.empty() ? std::string("scale 2: the run at scale 2 failed\n")
                                             : scale2);
            }
        }
        Window = nullptr;
    }
    std::filesystem::current_path(oldDir);
    benchmark::Shutdown();
    return rc;
}
