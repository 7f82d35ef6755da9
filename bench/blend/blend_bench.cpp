// Blending the largest picture the game blends, the 320 x 289 intro picture (24-bit), in one call
// into the copy of the background beneath it, as BlendDraw does (and row by row, as it would a
// picture with padded rows), against one plain copy of the same bytes; and into a picture of its
// own, apart from both. Prints the ratio of the times, each
// the fastest of several repetitions: other work on the machine only ever adds time.
#include "compare.h"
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

// The picture's rows follow each other without padding (960 bytes each), so BlendDraw blends
// them in one call; the call for each row is what a padded picture would cost.
void BM_BlendBytes(benchmark::State& state, bool intoBackground, bool byRows) {
    Buffers b;
    std::uint8_t* out = intoBackground ? b.Background.data() : b.Out.data();
    int alpha = 10;
    for (auto _ : state) {
        if (byRows)
            for (int y = 0; y < kHeight; ++y)
                BlendBytes(b.Picture.data() + y * kRowBytes, b.Background.data() + y * kRowBytes,
                           out + y * kRowBytes, kRowBytes, alpha);
        else
            BlendBytes(b.Picture.data(), b.Background.data(), out, kBytes, alpha);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        alpha = alpha == 100 ? 10 : alpha + 10; // the steps of the intro's fade-in
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}
BENCHMARK_CAPTURE(BM_BlendBytes, into_background, true, false)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_BlendBytes, apart, false, false)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_BlendBytes, into_background_by_rows, true, true)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Fastest);

// Each way of blending this processor offers, on its own and into the background: what a
// processor without the wider ways would get from BlendBytes.
void BM_BlendWay(benchmark::State& state, const TBlendWay& way) {
    Buffers b;
    int alpha = 10;
    for (auto _ : state) {
        way.Blend(b.Picture.data(), b.Background.data(), b.Background.data(), kBytes, alpha);
        benchmark::DoNotOptimize(b.Background.data());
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

} // namespace

int main(int argc, char** argv) {
    if (!InitializeTakingTurns(argc, argv))
        return 1;
    RegisterWays();
    TAggregateKeeper reporter("min");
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
                    name.c_str() + 3, kWidth, kHeight, time / copy,
                    reporter.CpuTimes[name] / copyCpu);
    }
    return 0;
}
