// The glyph metrics reader on arbitrary bytes.
#include "base/exceptions.h"
#include "tests/fuzz/fuzz_file.h"
#include "ui/charset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzFile(data, size, "charset.gx");
    TGlyphMetrics metrics{};
    try {
        ReadGlyphMetrics(metrics, path);
    } catch (const EInOutError&) {
    }
    if (metrics[0].Width != 0 || metrics[0].Height != 0)
        __builtin_trap(); // record 0 belongs to no glyph
    return 0;
}
