// What the benchmarks that set cases side by side share: the cases' repetitions take turns at
// random, so that a busy spell of the machine does not fall on one case alone, and one aggregate
// of each case is kept beside the console report for the ratios printed at the end.
#pragma once
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Initialises the library with the turns on; flags on the command line come later and win. False
// when an argument is not the library's.
inline bool InitializeTakingTurns(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

// Keeps one aggregate ("median", "min", ...) of each case: its real and processor time and its
// counters.
class TAggregateKeeper : public benchmark::ConsoleReporter {
public:
    explicit TAggregateKeeper(std::string aggregate) : Aggregate(std::move(aggregate)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != Aggregate)
                continue;
            const std::string& name = r.run_name.function_name;
            Times[name] = r.GetAdjustedRealTime();
            CpuTimes[name] = r.GetAdjustedCPUTime();
            for (const auto& [counter, value] : r.counters)
                Counters[name][counter] = value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Times, CpuTimes;
    std::map<std::string, std::map<std::string, double>> Counters;

private:
    std::string Aggregate;
};
