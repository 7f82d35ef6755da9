// DrawText with arbitrary metrics and text: never a read outside the metrics or the strip.
#include "app/game_window.h"
#include "platform/application.h"
#include <cstdlib>

namespace {
// Both live until the process ends: libFuzzer leaves through exit(), after which the toolkit
// may no longer be torn down in order.
TApplication* App;
TGameWindow* Window;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    App = new TApplication(*argc, *argv);
    Window = new TGameWindow();
    Window->Font().Load();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kMetrics = 2 * kCharsetLength;
    if (size < kMetrics + 3)
        return 0;
    TGameWindow& w = *Window;
    w.WindowParts().GlyphMetrics = {};
    for (int n = 1; n <= kCharsetLength; ++n)
        w.WindowParts().GlyphMetrics[n] = {data[2 * (n - 1)], data[2 * (n - 1) + 1]};
    const int x = int(data[kMetrics]) * 2 - 100;
    const int y = int(data[kMetrics + 1]) * 2 - 20;
    const bool right = data[kMetrics + 2] & 1;
    const std::string text(reinterpret_cast<const char*>(data + kMetrics + 3), size - kMetrics - 3);
    const int width = w.Font().DrawText(x, y, w.Canvas(), text, right);
    if (width < 0)
        __builtin_trap();
    return 0;
}
