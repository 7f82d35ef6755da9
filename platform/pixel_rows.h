// Copies of short stretches of 32-bit pixels, shared by the bitmaps and the image lists.
#pragma once
#include <cstdint>
#include <cstring>

// A repaint copies some thousands of stretches of 4 to 120 pixels (the rows of stones, marks,
// buttons): inline, 4 pixels to a move, they cost a fraction of a call each.
inline void CopyPixelRow(std::uint32_t* out, const std::uint32_t* in, int pixels) {
    if (pixels >= 128) {
        std::memcpy(out, in, std::size_t(pixels) * 4);
        return;
    }
    int i = 0;
    for (; i + 4 <= pixels; i += 4)
        __builtin_memcpy(out + i, in + i, 16);
    for (; i < pixels; ++i)
        out[i] = in[i];
}
