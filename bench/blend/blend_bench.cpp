// Blending the largest picture the game blends, the 320 x 289 intro picture (24-bit), against one
// plain copy of the same bytes:
// - each way of blending, forced, into the copy of the background beneath it as BlendDraw does,
//   at the weights of the fade's first nine steps;
// - BlendBytes with the way the processor is given, so, apart (into a picture of its own) and row
//   by row (as it would a picture with padded rows); its last step, weight 100, is a plain copy
//   and is measured on its own;
// - a step of the intro's fade as the player meets it: BlendDraw of the picture over a snapshot
//   onto the intro window, its work picture made anew each step, and with one work picture kept
//   for the whole fade. The first fade of the process is timed apart, step by step: it is the
//   only one a player ever sees, and its memory is all new.
// Prints the ratio of each time to the copy's, each the fastest of several repetitions: other
// work on the machine only ever adds time; then, for each way forced, whether it meets its goals:
// no slower than the plain code, and for the AVX2 and AVX-512 ways at most twice the copy.
#include "compare.h"
#include "platform/application.h"
#include "platform/form.h"
#include "ui/blend.h"
#include "ui/blend_pixels.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

double Fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

constexpr int kWidth = 320, kHeight = 289;
constexpr std::size_t kRowBytes = std::size_t(kWidth) * 3;
constexpr std::size_t kBytes = kRowBytes * kHeight;
constexpr int kFadeSteps = 10;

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

template <class T> benchmark::internal::Benchmark* Repeated(T* b) {
    return b->Repetitions(7)->ReportAggregatesOnly(true)->ComputeStatistics("min", Fastest);
}

// The weights of the fade's blended steps, 10 to 90; 100 is a copy.
int NextBlendedWeight(int alpha) {
    return alpha >= 90 ? 10 : alpha + 10;
}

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
        alpha = NextBlendedWeight(alpha);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}
BENCHMARK_CAPTURE(BM_BlendBytes, into_background, true, false)->Apply([](auto* b) { Repeated(b); });
BENCHMARK_CAPTURE(BM_BlendBytes, apart, false, false)->Apply([](auto* b) { Repeated(b); });
BENCHMARK_CAPTURE(BM_BlendBytes, into_background_by_rows, true, true)->Apply([](auto* b) {
    Repeated(b);
});

// The fade's last step: the picture itself.
void BM_BlendBytesFullWeight(benchmark::State& state) {
    Buffers b;
    for (auto _ : state) {
        BlendBytes(b.Picture.data(), b.Background.data(), b.Background.data(), kBytes, 100);
        benchmark::DoNotOptimize(b.Background.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlendBytesFullWeight)->Apply([](auto* b) { Repeated(b); });

void BM_Memcpy(benchmark::State& state) {
    Buffers b;
    for (auto _ : state) {
        std::memcpy(b.Out.data(), b.Picture.data(), kBytes);
        benchmark::DoNotOptimize(b.Out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}
BENCHMARK(BM_Memcpy)->Apply([](auto* b) { Repeated(b); });

// Each way BlendBytes may take, forced: what a processor without the wider ways gets.
void BM_BlendWay(benchmark::State& state, const char* way) {
    ForceBlendWay(way);
    Buffers b;
    int alpha = 10;
    for (auto _ : state) {
        BlendBytes(b.Picture.data(), b.Background.data(), b.Background.data(), kBytes, alpha);
        benchmark::DoNotOptimize(b.Background.data());
        benchmark::ClobberMemory();
        alpha = NextBlendedWeight(alpha);
    }
    ForceBlendWay("");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}

// The intro window and its fade as Tintroduc runs it: the picture P and the snapshot B of what the
// window shows, then BlendDraw of P over B onto the window at 10, 20, ... 100.
struct TFade {
    TFade() : Window(kWidth, kHeight, "Intro") {
        Window.Show();
        Application->ProcessMessages();
        Picture.LoadFromResourceName("MAN");
        Beneath.LoadFromResourceName("MAN");
        const TRect all = Bounds(0, 0, Picture.Width(), Picture.Height());
        Beneath.Canvas().CopyRect(all, Window.Canvas(), all);
    }
    // One step; with a work picture kept for the whole fade if work is given.
    void Step(int alpha, TBitmap* work) {
        if (work)
            BlendDraw(Window.Canvas(), Beneath.Canvas(), 0, 0, Picture, alpha, *work);
        else
            BlendDraw(Window.Canvas(), Beneath.Canvas(), 0, 0, Picture, alpha);
    }
    TForm Window;
    TBitmap Picture, Beneath;
};
std::unique_ptr<TFade> Fade;

// The steps of a fade over and over: from the eleventh step on, the memory is the last fade's.
void BM_FadeStep(benchmark::State& state, const char* way, bool keptWork) {
    ForceBlendWay(way);
    TBitmap work;
    int step = 0;
    for (auto _ : state) {
        Fade->Step((step + 1) * 100 / kFadeSteps, keptWork ? &work : nullptr);
        step = (step + 1) % kFadeSteps;
        benchmark::ClobberMemory();
    }
    ForceBlendWay("");
}

void RegisterWays() {
    for (const TBlendWay& way : BlendWays()) {
        if (!way.Available())
            continue;
        const char* name = way.Name;
        Repeated(
            benchmark::RegisterBenchmark((std::string("BM_BlendWay/") + name).c_str(),
                                         [name](benchmark::State& s) { BM_BlendWay(s, name); }));
        for (bool kept : {false, true})
            Repeated(benchmark::RegisterBenchmark(
                (std::string(kept ? "BM_FadeStepKeptWork/" : "BM_FadeStep/") + name).c_str(),
                [name, kept](benchmark::State& s) { BM_FadeStep(s, name, kept); }));
    }
}

// The first fade of the process, the one a player sees: microseconds of each of its steps.
std::vector<double> FirstFade() {
    std::vector<double> micros;
    for (int step = 1; step <= kFadeSteps; ++step) {
        const auto start = std::chrono::steady_clock::now();
        Fade->Step(step * 100 / kFadeSteps, nullptr);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    return micros;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!InitializeTakingTurns(argc, argv))
        return 1;
    TApplication app(argc, argv);
    Fade = std::make_unique<TFade>();
    const std::vector<double> first = FirstFade();
    RegisterWays();
    TAggregateKeeper reporter("min");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Fade.reset();

    const double copy = reporter.Times["BM_Memcpy"], copyCpu = reporter.CpuTimes["BM_Memcpy"];
    std::printf("memcpy of %d x %d x 3 bytes: %.2f us\n", kWidth, kHeight, copy / 1000);
    // On a busy machine the processor time is the steadier figure: it leaves out the time the
    // benchmark waited for a processor.
    for (const auto& [name, time] : reporter.Times) {
        if (name == "BM_Memcpy" || name.rfind("BM_Fade", 0) == 0 || time <= 0 || copy <= 0 ||
            copyCpu <= 0)
            continue;
        std::printf("%s takes %.2f times the memcpy (processor time %.2f times)\n",
                    name.c_str() + 3, time / copy, reporter.CpuTimes[name] / copyCpu);
    }
    // The goals, each way forced: none slower than the plain code, and on a processor with AVX2
    // at most twice the copy.
    const double plain = reporter.Times["BM_BlendWay/scalar"];
    for (const auto& [name, time] : reporter.Times) {
        if (name.rfind("BM_BlendWay/", 0) != 0 || copy <= 0 || plain <= 0)
            continue;
        const std::string way = name.substr(12);
        std::printf("goal %s: %.2f times the plain code (at most 1: %s)", way.c_str(), time / plain,
                    time <= plain ? "met" : "not met");
        if (way == "avx2" || way == "avx512bw")
            std::printf(", %.2f times the memcpy (at most 2: %s)", time / copy,
                        time <= 2 * copy ? "met" : "not met");
        std::printf("\n");
    }
    for (const auto& [name, time] : reporter.Times)
        if (name.rfind("BM_Fade", 0) == 0)
            std::printf("%s: %.1f us a step, %.2f times the memcpy\n", name.c_str() + 3,
                        time / 1000, time / copy);
    std::printf("the first fade of the process, us a step:");
    for (double us : first)
        std::printf(" %.0f", us);
    std::printf("\n");
    return 0;
}
