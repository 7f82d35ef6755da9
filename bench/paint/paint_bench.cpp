// FormPaint on the off-screen picture beside the cheapest possible repaint, one copy of the
// whole background, in the same run; the ratio of the two is printed at the end.
#include "app/game_window.h"
#include "audio/tunes.h"
#include "platform/application.h"
#include "tests/support/temp_folder.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

namespace {

TGameWindow* Window = nullptr;

// A game under way: stones in the lower half of the glass, tallies of every length.
void SetUpGame(TGameWindow& w) {
    w.Play().NewGame();
    TGameState& s = w.Play().Arrange();
    for (int col = 1; col <= s.Game.Columns; ++col)
        for (int row = 10; row <= s.Game.Rows; ++row)
            s.Glass(col, row) = std::uint8_t((col * 3 + row) % kKinds + 1);
    for (int k = 1; k <= kKinds; ++k)
        s.Game.Tallies[k] = k + 1;
    s.Game.Score = 12345;
}

void BM_BackgroundCopy(benchmark::State& state) {
    for (auto _ : state) {
        Window->Canvas().Draw(0, 0, Window->FieldBitmap());
        benchmark::DoNotOptimize(Window->Picture().ScanLine(0));
    }
}
// Qt converts large pictures on worker threads: count the time of every thread.
BENCHMARK(BM_BackgroundCopy)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(10);

void BM_FormPaint(benchmark::State& state) {
    for (auto _ : state) {
        Window->FormPaint();
        benchmark::DoNotOptimize(Window->Picture().ScanLine(0));
    }
}
BENCHMARK(BM_FormPaint)->MeasureProcessCPUTime()->UseRealTime()->Repetitions(10);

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
            const std::string name = r.run_name.function_name;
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

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    TApplication app(argc, argv);
    app.Title = "Gemstack";
    app.ErrorReportHook = [](const std::string& m) { std::cerr << "reported: " << m << "\n"; };

    // The window reads its data files from the current folder.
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
            TRatioReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            const auto& t = reporter.Least;
            if (t.count("BM_FormPaint") && t.count("BM_BackgroundCopy")) {
                const auto& paint = t.at("BM_FormPaint");
                const auto& copy = t.at("BM_BackgroundCopy");
                std::cout << "FormPaint / background copy (target 5 x): " << paint.Wall / copy.Wall
                          << " x wall time, " << paint.Cpu / copy.Cpu
                          << " x CPU time of all threads\n";
            }
        }
        Window = nullptr;
    }
    std::filesystem::current_path(oldDir);
    benchmark::Shutdown();
    return rc;
}
