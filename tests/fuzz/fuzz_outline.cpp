// The outline reader on arbitrary text.
#include "base/exceptions.h"
#include "intro/outline.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzFile(data, size, "intromask.gx");
    try {
        const auto points = ReadWindowOutline(path);
        // Text that is accepted must give a point count within both bounds, the bounds included.
        // Text that is refused must raise an Exception; anything else thrown ends the run as a
        // finding.
        if (points.size() < kMinOutlinePoints || points.size() > kMaxOutlinePoints)
            __builtin_trap();
        for (const TPoint& p : points)
            if (p.X < 0 || p.Y < 0)
                __builtin_trap(); // no sign is accepted
    } catch (const Exception&) {
    }
    return 0;
}
