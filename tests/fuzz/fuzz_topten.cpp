// The top-ten loader on arbitrary bytes, and a store into and a reload of what it read.
#include "base/exceptions.h"
#include "tests/fuzz/fuzz_file.h"
#include "topten/topten_file.h"
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzFile(data, size, "top10.gx");
    const std::string kept = path + ".damaged"; // a short input's bytes, kept by the first load
    std::remove(kept.c_str());
    TTopTenTable table{};
    LoadTopTenFile(table, path);
    for (int n = 1; n <= 10; ++n)
        if (table[n].NameLength > 24 || table[n].Name().size() > 24)
            __builtin_trap();
    StoreTopTenResult(table, path, "Fuzz", 5);
    TTopTenTable again{};
    LoadTopTenFile(again, path);
    if (std::memcmp(&table[1], &again[1], 10 * sizeof(TTopTenEntry)) != 0)
        __builtin_trap(); // what was stored reads back the same
    std::remove(kept.c_str());
    return 0;
}
