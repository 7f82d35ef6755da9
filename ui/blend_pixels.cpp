#include "ui/blend_pixels.h"
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

// BlendBytes runs ten times over the whole intro picture during its fade-in, so it works on 16 or
// 32 bytes at once where the processor allows. Its results are those of the plain arithmetic.

namespace {

// p * share div 100 for a byte p is the top half of the 16-bit product p * m, with
// m = share * 65536 / 100 rounded up: m overshoots by less than 1/65536, which over p <= 255 adds
// less than 0.004, while the fraction of p * share / 100 never exceeds 0.99. Shares 0..99 only;
// 100 would need m = 65536.
std::uint16_t Multiplier(int share) {
    return std::uint16_t((std::uint32_t(share) * 65536u + 99u) / 100u);
}

std::uint8_t Mix(std::uint8_t p, std::uint8_t q, std::uint32_t ma, std::uint32_t mb) {
    return std::uint8_t(((p * ma) >> 16) + ((q * mb) >> 16));
}

#if defined(__SSE2__)
// Even and odd bytes in the low halves of 16-bit lanes: masks and shifts, no shuffles.
__m128i Mix16(__m128i p, __m128i q, __m128i ma, __m128i mb) {
    const __m128i low = _mm_set1_epi16(0x00ff);
    const __m128i even = _mm_add_epi16(_mm_mulhi_epu16(_mm_and_si128(p, low), ma),
                                       _mm_mulhi_epu16(_mm_and_si128(q, low), mb));
    const __m128i odd = _mm_add_epi16(_mm_mulhi_epu16(_mm_srli_epi16(p, 8), ma),
                                      _mm_mulhi_epu16(_mm_srli_epi16(q, 8), mb));
    return _mm_or_si128(even, _mm_slli_epi16(odd, 8));
}
#endif

#if defined(__SSE2__) && defined(__GNUC__) && defined(__x86_64__)
#define GEMSTACK_BLEND_AVX2 1
// The same on 32 bytes; returns how many bytes it blended.
__attribute__((target("avx2"))) std::size_t Blend32(const std::uint8_t* picture,
                                                    const std::uint8_t* background,
                                                    std::uint8_t* out, std::size_t n,
                                                    std::uint16_t ma, std::uint16_t mb) {
    const __m256i low = _mm256_set1_epi16(0x00ff);
    const __m256i va = _mm256_set1_epi16(short(ma)), vb = _mm256_set1_epi16(short(mb));
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(picture + i));
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(background + i));
        const __m256i even = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_and_si256(p, low), va),
                                              _mm256_mulhi_epu16(_mm256_and_si256(q, low), vb));
        const __m256i odd = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_srli_epi16(p, 8), va),
                                             _mm256_mulhi_epu16(_mm256_srli_epi16(q, 8), vb));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_or_si256(even, _mm256_slli_epi16(odd, 8)));
    }
    return i;
}

bool HasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

} // namespace

void BlendBytes(const std::uint8_t* picture, const std::uint8_t* background, std::uint8_t* out,
                std::size_t n, int alpha) {
    if (alpha >= 100) {
        std::memmove(out, picture, n);
        return;
    }
    if (alpha <= 0) {
        std::memmove(out, background, n);
        return;
    }
    const std::uint16_t ma = Multiplier(alpha), mb = Multiplier(100 - alpha);
    std::size_t i = 0;
#if defined(GEMSTACK_BLEND_AVX2)
    if (HasAvx2())
        i = Blend32(picture, background, out, n, ma, mb);
#endif
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(short(ma)), vb = _mm_set1_epi16(short(mb));
    for (; i + 16 <= n; i += 16) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(picture + i));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(background + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Mix16(p, q, va, vb));
    }
#endif
    for (; i < n; ++i)
        out[i] = Mix(picture[i], background[i], ma, mb);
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
