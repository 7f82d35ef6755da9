// Decodes one tune to a WAV file through our library (device 2) and through `mpg123 -w`, in
// the same run, and prints how much longer ours takes. The game's intro tune is used when it
// is there, else a generated one-minute tune.
#include "mpegdll/mpegdll.h"
#include "tests/mpegdll/mpeg_test_support.h"
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <dlfcn.h>
#include <map>

namespace fs = std::filesystem;

namespace {

struct TLib {
    TMpegInit init = nullptr;
    TMpegOpen Open = nullptr;
    TMpegSetOutputDevice SetOutputDevice = nullptr;
    TMpegPlay Play = nullptr;
    TMpegCall Close = nullptr;
    TMpegCall LastError = nullptr;
};

fs::path Tune() {
    return fs::exists(GAME_TUNE) ? fs::path(GAME_TUNE) : fs::path(FIXTURE_TUNE);
}

TLib& Lib() {
    static TLib lib = [] {
        TLib l;
        void* h = dlopen(MPEGDLL_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            std::fprintf(stderr, "%s\n", dlerror());
            std::exit(1);
        }
        l.init = reinterpret_cast<TMpegInit>(dlsym(h, "init"));
        l.Open = reinterpret_cast<TMpegOpen>(dlsym(h, "Open"));
        l.SetOutputDevice = reinterpret_cast<TMpegSetOutputDevice>(dlsym(h, "SetOutputDevice"));
        l.Play = reinterpret_cast<TMpegPlay>(dlsym(h, "Play"));
        l.Close = reinterpret_cast<TMpegCall>(dlsym(h, "Close"));
        l.LastError = reinterpret_cast<TMpegCall>(dlsym(h, "LastError"));
        l.init();
        return l;
    }();
    return lib;
}

void OurLibrary(benchmark::State& state) {
    TLib& l = Lib();
    const TTempFolder tmp("bench");
    const std::string tune = Tune().string(), wav = (tmp / "ours.wav").string();
    for (auto _ : state) {
        unsigned char end = 0;
        l.Open(tune.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        l.SetOutputDevice(MPEG_DEVICE_PCMFILE, wav.c_str());
        if (l.Play(0, 0, &end) != 0) {
            state.SkipWithError("the library did not play");
            break;
        }
        while (!std::atomic_ref<unsigned char>(end).load())
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        l.Close();
    }
}

void Mpg123Command(benchmark::State& state) {
    const TTempFolder tmp("bench");
    for (auto _ : state) {
        if (!mpegtest::PeerDecode(Tune(), tmp / "theirs.wav")) {
            state.SkipWithError("mpg123 failed");
            break;
        }
    }
}

// Keeps each benchmark's median time for the closing ratio.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                Seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> Seconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("OurLibrary", OurLibrary)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Mpg123Command", Mpg123Command)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // Repetitions of the two in random order, so that the other builds on the machine weigh
    // on both alike; the ratio is taken of the medians. Arguments given later win.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions.data(), interleave.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    std::printf("tune: %s\n", Tune().c_str());
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.Seconds["OurLibrary"], theirs = reporter.Seconds["Mpg123Command"];
    if (ours > 0 && theirs > 0)
        std::printf("ratio ours / mpg123 -w (medians): %.3f (target <= 1.1)\n", ours / theirs);
    benchmark::Shutdown();
    return 0;
}
