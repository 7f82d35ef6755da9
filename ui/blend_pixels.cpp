#include "ui/blend_pixels.h"
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

// BlendBytes runs ten times over the whole intro picture during its fade-in, so it works on 16,
// 32 or 64 bytes at once where the processor allows; the widest way the processor has is chosen
// once, at start. Every way gives exactly the bytes of the plain arithmetic.

namespace {

// p * share div 100 for a byte p is the top half of the 16-bit product p * m, with
// m = share * 65536 / 100 rounded up: m overshoots by less than 1/65536, which over p <= 255 adds
// less than 0.004, while the fraction of p * share / 100 never exceeds 0.99. Shares 0..99 only;
// 100 would need m = 65536. A table, because BlendBytes is called for every row of a picture.
struct TMultipliers {
    std::uint16_t Of[100];
};
constexpr TMultipliers MakeMultipliers() {
    TMultipliers m{};
    for (std::uint32_t share = 0; share < 100; ++share)
        m.Of[share] = std::uint16_t((share * 65536u + 99u) / 100u);
    return m;
}
constexpr TMultipliers Multipliers = MakeMultipliers();

std::uint16_t Multiplier(int share) {
    return Multipliers.Of[share];
}

std::uint8_t Mix(std::uint8_t p, std::uint8_t q, std::uint32_t ma, std::uint32_t mb) {
    return std::uint8_t(((p * ma) >> 16) + ((q * mb) >> 16));
}

// Byte by byte: the way on every processor.
void BlendScalar(const std::uint8_t* picture, const std::uint8_t* background, std::uint8_t* out,
                 std::size_t n, int alpha) {
    const std::uint16_t ma = Multiplier(alpha), mb = Multiplier(100 - alpha);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = Mix(picture[i], background[i], ma, mb);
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

// 16 bytes at a time from byte `from` on; returns where it stopped.
std::size_t Blend16(const std::uint8_t* picture, const std::uint8_t* background, std::uint8_t* out,
                    std::size_t from, std::size_t n, std::uint16_t ma, std::uint16_t mb) {
    const __m128i va = _mm_set1_epi16(short(ma)), vb = _mm_set1_epi16(short(mb));
    std::size_t i = from;
    for (; i + 16 <= n; i += 16) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(picture + i));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(background + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Mix16(p, q, va, vb));
    }
    return i;
}

void BlendSse2(const std::uint8_t* picture, const std::uint8_t* background, std::uint8_t* out,
               std::size_t n, int alpha) {
    const std::uint16_t ma = Multiplier(alpha), mb = Multiplier(100 - alpha);
    for (std::size_t i = Blend16(picture, background, out, 0, n, ma, mb); i < n; ++i)
        out[i] = Mix(picture[i], background[i], ma, mb);
}
#endif

#if defined(__SSE2__) && defined(__GNUC__) && defined(__x86_64__)
#define GEMSTACK_BLEND_WIDE 1
// The wider ways take the odd bytes down into the low halves of the lanes with a byte shuffle,
// and the results up again, instead of shifting: shuffles run beside the multiplications, where
// shifts would compete with them. The shuffles' byte indices, the same for each 16-byte part
// (0x80: a zero byte).
struct TShuffles {
    alignas(64) std::uint8_t OddDown[64]; // odd bytes down into the even places, zeros above
    alignas(64) std::uint8_t EvenUp[64];  // back: even bytes into the odd places
};
constexpr TShuffles MakeShuffles() {
    TShuffles s{};
    for (int i = 0; i < 64; i += 2) {
        s.OddDown[i] = std::uint8_t(i % 16 + 1);
        s.OddDown[i + 1] = 0x80;
        s.EvenUp[i] = 0x80;
        s.EvenUp[i + 1] = std::uint8_t(i % 16);
    }
    return s;
}
constexpr TShuffles Shuffles = MakeShuffles();

__attribute__((target("avx2"))) void BlendAvx2(const std::uint8_t* picture,
                                               const std::uint8_t* background, std::uint8_t* out,
                                               std::size_t n, int alpha) {
    const std::uint16_t ma = Multiplier(alpha), mb = Multiplier(100 - alpha);
    const __m256i low = _mm256_set1_epi16(0x00ff);
    const __m256i down = _mm256_load_si256(reinterpret_cast<const __m256i*>(Shuffles.OddDown));
    const __m256i up = _mm256_load_si256(reinterpret_cast<const __m256i*>(Shuffles.EvenUp));
    const __m256i va = _mm256_set1_epi16(short(ma)), vb = _mm256_set1_epi16(short(mb));
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(picture + i));
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(background + i));
        const __m256i even = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_and_si256(p, low), va),
                                              _mm256_mulhi_epu16(_mm256_and_si256(q, low), vb));
        const __m256i odd = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_shuffle_epi8(p, down), va),
                                             _mm256_mulhi_epu16(_mm256_shuffle_epi8(q, down), vb));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_or_si256(even, _mm256_shuffle_epi8(odd, up)));
    }
    for (i = Blend16(picture, background, out, i, n, ma, mb); i < n; ++i)
        out[i] = Mix(picture[i], background[i], ma, mb);
}

// The same on 64 bytes; the last bytes of a row go through masked loads and stores.
__attribute__((target("avx512bw"), always_inline)) inline __m512i Mix64(__m512i p, __m512i q,
                                                                        __m512i va, __m512i vb) {
    const __m512i low = _mm512_set1_epi16(0x00ff);
    const __m512i down = _mm512_load_si512(Shuffles.OddDown);
    const __m512i up = _mm512_load_si512(Shuffles.EvenUp);
    const __m512i even = _mm512_add_epi16(_mm512_mulhi_epu16(_mm512_and_si512(p, low), va),
                                          _mm512_mulhi_epu16(_mm512_and_si512(q, low), vb));
    const __m512i odd = _mm512_add_epi16(_mm512_mulhi_epu16(_mm512_shuffle_epi8(p, down), va),
                                         _mm512_mulhi_epu16(_mm512_shuffle_epi8(q, down), vb));
    return _mm512_or_si512(even, _mm512_shuffle_epi8(odd, up));
}

__attribute__((target("avx512bw"))) void BlendAvx512(const std::uint8_t* picture,
                                                     const std::uint8_t* background,
                                                     std::uint8_t* out, std::size_t n, int alpha) {
    const std::uint16_t ma = Multiplier(alpha), mb = Multiplier(100 - alpha);
    const __m512i va = _mm512_set1_epi16(short(ma)), vb = _mm512_set1_epi16(short(mb));
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64)
        _mm512_storeu_si512(out + i, Mix64(_mm512_loadu_si512(picture + i),
                                           _mm512_loadu_si512(background + i), va, vb));
    if (i < n) {
        const __mmask64 rest = (1ull << (n - i)) - 1; // n - i < 64
        _mm512_mask_storeu_epi8(out + i, rest,
                                Mix64(_mm512_maskz_loadu_epi8(rest, picture + i),
                                      _mm512_maskz_loadu_epi8(rest, background + i), va, vb));
    }
}
#endif

using TBlendFunction = void (*)(const std::uint8_t*, const std::uint8_t*, std::uint8_t*,
                                std::size_t, int);

bool Always() {
    return true;
}

#if defined(GEMSTACK_BLEND_WIDE)
bool HasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}
bool HasAvx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512bw") != 0;
}
#endif

// Widest first.
const TBlendWay Ways[] = {
#if defined(GEMSTACK_BLEND_WIDE)
    {"avx512bw", HasAvx512, BlendAvx512},
    {"avx2", HasAvx2, BlendAvx2},
#endif
#if defined(__SSE2__)
    {"sse2", Always, BlendSse2},
#endif
    {"scalar", Always, BlendScalar},
};

TBlendFunction ChooseWay() {
    for (const TBlendWay& way : Ways)
        if (way.Available())
            return way.Blend;
    return BlendScalar;
}
// Chosen once, as the program starts: a call then costs no check whether it has been chosen.
const TBlendFunction ChosenWay = ChooseWay();

} // namespace

std::span<const TBlendWay> BlendWays() {
    return Ways;
}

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
    ChosenWay(picture, background, out, n, alpha);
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
