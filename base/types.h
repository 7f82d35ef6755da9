// Small value types shared by the platform layer and the game.
#pragma once
#include <cstdint>

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and bottom are exclusive.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool Contains(int x, int y) const {
        return Left <= x && x < Right && Top <= y && y < Bottom;
    }
    friend bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(int left, int top, int right, int bottom) {
    return {left, top, right, bottom};
}
constexpr TRect Bounds(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

// A colour as 0x00RRGGBB.
using TColor = std::uint32_t;
constexpr TColor RGB(int r, int g, int b) {
    return (TColor(r & 255) << 16) | (TColor(g & 255) << 8) | TColor(b & 255);
}
constexpr int GetRValue(TColor c) {
    return (c >> 16) & 255;
}
constexpr int GetGValue(TColor c) {
    return (c >> 8) & 255;
}
constexpr int GetBValue(TColor c) {
    return c & 255;
}

// Bytes blue, green, red per pixel; 5-5-5 in 16 bits; the display's own (32 bits, 0xffRRGGBB).
enum class TPixelFormat { pf24bit, pf15bit, pfDevice };

// Mouse buttons as the handlers receive them.
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
