#include "ui/blend_pixels.h"

void BlendBytes(const std::uint8_t* picture, const std::uint8_t* background, std::uint8_t* out,
                std::size_t n, int alpha) {
    // Unsigned 16-bit products and a constant divisor let the compiler vectorise the loop.
    const std::uint16_t a = std::uint16_t(alpha), b = std::uint16_t(100 - alpha);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = std::uint8_t(std::uint16_t(picture[i] * a) / 100u +
                              std::uint16_t(background[i] * b) / 100u);
}

void GreyPixels(const std::uint8_t* picture, std::uint8_t* out, std::size_t pixels, int amount) {
    const unsigned a = unsigned(amount), b = unsigned(100 - amount);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = picture + 3 * i;
        const unsigned g = (3u * p[0] + 6u * p[1] + p[2]) / 10u;
        for (int c = 0; c < 3; ++c)
            out[3 * i + c] = std::uint8_t((g * a + p[c] * b) / 100u);
    }
}
