// The pixel arithmetic of blending and greying, on raw rows of 24-bit pixels (blue, green, red).
// Integer only: every division truncates, as the game's look was tuned with.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// out = picture * alpha div 100 + background * (100 - alpha) div 100, byte by byte, each product
// divided on its own. alpha must be 0..100. n is the number of bytes. out may be background (or
// picture) itself: each byte is read before it is written.
void BlendBytes(const std::uint8_t* picture, const std::uint8_t* background, std::uint8_t* out,
                std::size_t n, int alpha);
// The ways BlendBytes has of blending, widest first; it takes the first the processor offers.
// Each gives the same bytes for alpha 1..99 (0 and 100 are copies and never reach them).
struct TBlendWay {
    const char* Name;
    bool (*Available)();
    void (*Blend)(const std::uint8_t* picture, const std::uint8_t* background, std::uint8_t* out,
                  std::size_t n, int alpha);
};
std::span<const TBlendWay> BlendWays();
// For benchmarks and tests: BlendBytes takes the way of that name from now on, or the widest the
// processor offers again for "". False, and nothing changed, when the processor lacks that way.
bool ForceBlendWay(std::string_view name);
// Each pixel towards its grey g = (3 blue + 6 green + red) div 10:
// out = (g * amount + own * (100 - amount)) div 100. amount must be 0..100.
void GreyPixels(const std::uint8_t* picture, std::uint8_t* out, std::size_t pixels, int amount);
