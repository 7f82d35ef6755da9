// Blending the largest picture the game blends, the 320 x 289 intro picture (24-bit), row by row
// as BlendDraw does, against one plain copy of the same bytes. Prints the ratio of the two times,
// each the fastest of several repetitions: other work on the machine only ever adds time.
#include "ui/blend_pixels.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

double Fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

constexpr int kWidth = 320, kHeight = 289;
constexpr std::size_t kRowBytes = std::size_t(kWidth) * 3;
constexpr std::size_t kBytes = kRowBytes * kHeight;

struct Buffers {
    Buffers() : Picture(kBytes), Background(kBytes), Out(kBytes) {
        std::uint32_t x = 12345;
        for (std::size_t i = 0; i < kBytes; ++i) {
            x = x * 1103515245u + 12345u;
            Picture[i] = std::uint8_t(x >> 24);
            Background[i] = std::uint8_t(x >> 16);
        }
    }
    std::vector<std::uint8_t> Picture, Background, Out;
};

void BM_BlendBytes(benchmark::State& state) {
    Buffers b;
    int alpha = 10;
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y)
            BlendBytes(b.Picture.data() + y * kRowBytes, b.Background.data() + y * kRowBytes,
                       b.Out.data() + y * kRowBytes, kRowBytes, alpha);
        benchmark::DoNotOptimize(b.Out.data());
        benchmark::ClobberMemory();
        alpha = alpha == 100 ? 10 : alpha + 10; // the steps of the intro's fade-in
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}
BENCHMARK(BM_BlendBytes)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Fastest);

// Each way of blending this processor offers, on its own: what a processor without the wider
// ways would get from BlendBytes.
void BM_BlendWay(benchmark::State& state, const TBlendWay& way) {
    Buffers b;
    int alpha = 10;
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y)
            way.Blend(b.Picture.data() + y * kRowBytes, b.Background.data() + y * kRowBytes,
                      b.Out.data() + y * kRowBytes, kRowBytes, alpha);
        benchmark::DoNotOptimize(b.Out.data());
        benchmark::ClobberMemory();
        alpha = alpha == 90 ? 10 : alpha + 10;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}

void RegisterWays() {
    for (const TBlendWay& way : BlendWays())
        if (way.Available())
            benchmark::RegisterBenchmark((std::string("BM_BlendWay/") + way.Name).c_str(),
                                         [&way](benchmark::State& s) { BM_BlendWay(s, way); })
                ->Repetitions(7)
                ->ReportAggregatesOnly(true)
                ->ComputeStatistics("min", Fastest);
}

void BM_Memcpy(benchmark::State& state) {
    Buffers b;
    for (auto _ : state) {
        std::memcpy(b.Out.data(), b.Picture.data(), kBytes);
        benchmark::DoNotOptimize(b.Out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}
BENCHMARK(BM_Memcpy)->Repetitions(7)->ReportAggregatesOnly(true)->ComputeStatistics("min", Fastest);

// Keeps the fastest time per iteration of each benchmark beside the usual console report.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min") {
                Times[r.run_name.function_name] = r.GetAdjustedRealTime();
                CpuTimes[r.run_name.function_name] = r.GetAdjustedCPUTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Times, CpuTimes;
};

} // namespace

int main(int argc, char** argv) {
    // The repetitions of the two alternate, so a busy spell of the machine does not fall on one
    // of them alone. Flags given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RegisterWays();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // On a busy machine the processor time is the steadier figure: it leaves out the time the
    // benchmark waited for a processor.
    for (const auto& [name, time] : reporter.Times) {
        const double copy = reporter.Times["BM_Memcpy"], copyCpu = reporter.CpuTimes["BM_Memcpy"];
        if (name == "BM_Memcpy" || time <= 0 || copy <= 0 || copyCpu <= 0)
            continue;
        std::printf("%s of %d x %d x 3 bytes takes %.2f times a memcpy of them (processor time "
                    "%.2f times)\n",
                    name == "BM_BlendBytes" ? "BlendBytes" : name.c_str(), kWidth, kHeight,
                    time / copy, reporter.CpuTimes[name] / copyCpu);
    }
    return 0;
}
