// What a player waits for after Enter: storing one result (lock, read, write to a temporary
// file, flush it to disk, rename, flush the folder), against a load and a plain rewrite.
#include "tests/support/temp_folder.h"
#include "topten/topten_file.h"
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

struct TFolder {
    TFolder() {
        TTopTenTable t = DefaultTopTen();
        LoadTopTenFile(t, Path);
    }
    TTempFolder Dir{"bench"};
    std::string Path = (Dir / "top10.gx").string();
};

void BM_StoreResult(benchmark::State& state) {
    TFolder f;
    TTopTenTable table = DefaultTopTen();
    std::int32_t score = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(StoreTopTenResult(table, f.Path, "Player", ++score));
}
BENCHMARK(BM_StoreResult)->Unit(benchmark::kMicrosecond);

void BM_LoadTable(benchmark::State& state) {
    TFolder f;
    TTopTenTable table = DefaultTopTen();
    for (auto _ : state) {
        LoadTopTenFile(table, f.Path);
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_LoadTable)->Unit(benchmark::kMicrosecond);

// The unlocked rewrite in place of the first versions, for comparison.
void BM_PlainRewrite(benchmark::State& state) {
    TFolder f;
    const TTopTenTable table = DefaultTopTen();
    for (auto _ : state) {
        std::FILE* out = std::fopen(f.Path.c_str(), "wb");
        std::fwrite(&table[1], sizeof(TTopTenEntry), 10, out);
        std::fclose(out);
    }
}
BENCHMARK(BM_PlainRewrite)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
