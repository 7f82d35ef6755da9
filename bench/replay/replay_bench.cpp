// What recording costs the game: keeping one input in memory (on every key and tick), and at the
// end of a game encoding a long game, and writing it into a full folder (a flushed temporary
// file, the rename, and the pruning, which reads the folder's replays).
#include "replay/replay_store.h"
#include "tests/support/temp_folder.h"
#include "topten/topten_file.h"
#include <benchmark/benchmark.h>

namespace {

// Half an hour of play: a tick every 300 ms and two keys between ticks.
TReplay LongGame(std::int64_t startedAt) {
    TReplay r;
    r.Rules = {7, 19, 8, 10, 700};
    r.StartedAt = startedAt;
    r.FirstKinds = {1, 2, 3};
    r.Records.push_back({0, TReplayInput::Start, 0});
    for (std::uint32_t t = 300; t < 30 * 60 * 1000; t += 300) {
        r.Records.push_back({t, TReplayInput::Tick, 0});
        r.Records.push_back({t + 90, TReplayInput::Key, rkLeft});
        r.Records.push_back({t + 180, TReplayInput::Key, rkDrop});
        r.Records.push_back({t + 180, TReplayInput::Seed, 12345678 + t});
    }
    r.Score = 5000;
    r.Level = 11;
    return r;
}

void BM_RecordInput(benchmark::State& state) {
    std::vector<TReplayRecord> records;
    records.reserve(4096);
    std::uint32_t t = 0;
    for (auto _ : state) {
        if (records.size() == 100000)
            records.clear();
        records.push_back({++t, TReplayInput::Key, rkDrop});
        benchmark::DoNotOptimize(records.back());
    }
}
BENCHMARK(BM_RecordInput);

void BM_EncodeLongGame(benchmark::State& state) {
    const TReplay r = LongGame(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeReplay(r));
    state.counters["bytes"] = double(EncodeReplay(r).size());
}
BENCHMARK(BM_EncodeLongGame)->Unit(benchmark::kMicrosecond);

// A folder that already keeps 20 long games: each store writes one and prunes the oldest.
void BM_StoreLongGame(benchmark::State& state) {
    TTempFolder dir("bench");
    // The prune reads the top ten beside the folder under its lock.
    const std::string topTen = (dir / "top10.gx").string();
    TTopTenTable table{};
    LoadTopTenFile(table, topTen);
    std::int64_t start = 0;
    for (; start < kKeptOtherReplays; ++start)
        StoreReplay(LongGame(start), topTen);
    for (auto _ : state)
        benchmark::DoNotOptimize(StoreReplay(LongGame(start++), topTen));
}
BENCHMARK(BM_StoreLongGame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
