// Copies of short stretches of 32-bit pixels, shared by the bitmaps and the image lists.
#pragma once
#include <cstdint>
#include <cstring>

// A repaint copies many stretches of pixels, from a few (the rows of marks, the edges of a
// tile) to some hundred (the rows of the kept parts of the window). Short ones inline, 4 pixels
// to a move, cost a fraction of a call each; from 16 on the library's copy, which moves as much
// as the processor allows at once, is quicker.
inline void CopyPixelRow(std::uint32_t* out, const std::uint32_t* in, int pixels) {
    if (pixels >= 16) {
        std::memcpy(out, in, std::size_t(pixels) * 4);
        return;
    }
    int i = 0;
    for (; i + 4 <= pixels; i += 4)
        __builtin_memcpy(out + i, in + i, 16);
    for (; i < pixels; ++i)
        out[i] = in[i];
}
