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

// Byte by byte, written so that the compiler can take it 16 bytes or more at a time: the products
// in 16-bit lanes, where p * m >> 16 is one multiply-high.
void BlendScalar(const std::uint8_t* picture, const std::uint8_t* background, std::uint8_t* out,
                 std::size_t n, int alpha) {
    const std::uint32_t ma = Multiplier(alpha), mb = Multiplier(100 - alpha);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint16_t p = picture[i], q = background[i];
        out[i] = std::uint8_t(std::uint16_t((p * ma) >> 16) + std::uint16_t((q * mb) >> 16));
    }
}

// The SSE2 way widens the bytes of each 16-byte part to 16-bit lanes, its low eight bytes and its
// high eight, multiply, add, and narrow them again: the unpacking and the packing keep the bytes'
// order within each part, so no shuffle of the result is needed, and of the eleven operations
// per 16 bytes the four multiplications are the ones the processor has fewest units for.
#if defined(__SSE2__)
__m128i Mix16(__m128i p, __m128i q, __m128i ma, __m128i mb) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(p, zero), ma),
                                      _mm_mulhi_epu16(_mm_unpacklo_epi8(q, zero), mb));
    const __m128i high = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(p, zero), ma),
                                       _mm_mulhi_epu16(_mm_unpackhi_epi8(q, zero), mb));
    return _mm_packus_epi16(low, high); // each sum is at most 255: nothing saturates
}

__m128i Load16(const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
void Store16(std::uint8_t* at, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
}

// 32 and then 16 bytes at a time from byte `from` on; returns where it stopped. Both parts of a
// step are loaded before either is stored, so out may be background itself.
std::size_t Blend16(const std::uint8_t* picture, const std::uint8_t* background, std::uint8_t* out,
                    std::size_t from, std::size_t n, std::uint16_t ma, std::uint16_t mb) {
    const __m128i va = _mm_set1_epi16(short(ma)), vb = _mm_set1_epi16(short(mb));
    std::size_t i = from;
    for (; i + 32 <= n; i += 32) {
        const __m128i r0 = Mix16(Load16(picture + i), Load16(background + i), va, vb);
        const __m128i r1 = Mix16(Load16(picture + i + 16), Load16(background + i + 16), va, vb);
        Store16(out + i, r0);
        Store16(out + i + 16, r1);
    }
    if (i + 16 <= n) {
        Store16(out + i, Mix16(Load16(picture + i), Load16(background + i), va, vb));
        i += 16;
    }
    return i;
}

void BlendSse2(const std::uint8_t* picture, const std::uint8_t* background, std::uint8_t* out,
               std::size_t n, int alpha) {
    const std::size_t i =
        Blend16(picture, background, out, 0, n, Multiplier(alpha), Multiplier(100 - alpha));
    BlendScalar(picture + i, background + i, out + i, n - i, alpha);
}
#endif

#if defined(__SSE2__) && defined(__GNUC__) && defined(__x86_64__)
#define GEMSTACK_BLEND_WIDE 1
// From how many bytes on the wide ways first blend up to a boundary of out (see below).
constexpr std::size_t kAlignedFrom = 4096;
// At 32 bytes the unpacking and the packing (five shuffles for four multiplications) would keep
// the processor's shuffle units busier than its multipliers; masks are cheaper. The even bytes,
// masked into the low halves of 16-bit lanes, give their products as they are. The odd bytes are
// masked in place, in the high halves: p * 256 * m >> 16 leaves p * m >> 16 in the high byte of
// each lane, with bits of its fraction below, so the two products are added byte by byte (no
// carry crosses into the high byte) and only the high bytes taken.
__attribute__((target("avx2"), always_inline)) inline __m256i Mix32(__m256i p, __m256i q,
                                                                    __m256i ma, __m256i mb) {
    const __m256i low = _mm256_set1_epi16(0x00ff), high = _mm256_set1_epi16(short(0xff00));
    const __m256i even =
        _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_and_si256(p, low), ma),
                         _mm256_mulhi_epu16(_mm256_and_si256(q, low), mb)); // at most 255
    const __m256i odd = _mm256_add_epi8(_mm256_mulhi_epu16(_mm256_and_si256(p, high), ma),
                                        _mm256_mulhi_epu16(_mm256_and_si256(q, high), mb));
    return _mm256_blendv_epi8(even, odd, high);
}

__attribute__((target("avx2"), always_inline)) inline __m256i Load32(const std::uint8_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// 64 bytes a step: two independent halves keep the multipliers busy while the other half's
// loads and stores are under way. On a long run the stores fall on 32-byte boundaries, after the
// bytes up to the first one: a picture's rows start 16 bytes past one, and stores across cache
// lines cost more than all the arithmetic of a step. A short row's few steps do not repay the
// bytes before the boundary.
__attribute__((target("avx2"))) void BlendAvx2(const std::uint8_t* picture,
                                               const std::uint8_t* background, std::uint8_t* out,
                                               std::size_t n, int alpha) {
    const std::uint16_t ma = Multiplier(alpha), mb = Multiplier(100 - alpha);
    const __m256i va = _mm256_set1_epi16(short(ma)), vb = _mm256_set1_epi16(short(mb));
    std::size_t i = n >= kAlignedFrom ? (32 - reinterpret_cast<std::uintptr_t>(out) % 32) % 32 : 0;
    BlendScalar(picture, background, out, i, alpha);
    for (; i + 64 <= n; i += 64) {
        const __m256i r0 = Mix32(Load32(picture + i), Load32(background + i), va, vb);
        const __m256i r1 = Mix32(Load32(picture + i + 32), Load32(background + i + 32), va, vb);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 32), r1);
    }
    i = Blend16(picture, background, out, i, n, ma, mb);
    BlendScalar(picture + i, background + i, out + i, n - i, alpha);
}

// On 64 bytes the even and the odd bytes go into the low halves of 16-bit lanes instead: a mask
// for the even, a byte shuffle for the odd and back for their results, which at this width run
// beside the multiplications better than unpacking. The shuffles' byte indices, the same for each
// 16-byte part (0x80: a zero byte). The last bytes of a row go through masked loads and stores.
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

// Masked loads and stores take the bytes before the first 64-byte boundary of out on a long run,
// so that the steps store whole cache lines, and the last bytes of a row.
__attribute__((target("avx512bw"), always_inline)) inline void
MixMasked64(const std::uint8_t* picture, const std::uint8_t* background, std::uint8_t* out,
            std::size_t n, __m512i va, __m512i vb) {
    const __mmask64 part = (1ull << n) - 1; // n < 64
    _mm512_mask_storeu_epi8(out, part,
                            Mix64(_mm512_maskz_loadu_epi8(part, picture),
                                  _mm512_maskz_loadu_epi8(part, background), va, vb));
}

__attribute__((target("avx512bw"))) void BlendAvx512(const std::uint8_t* picture,
                                                     const std::uint8_t* background,
                                                     std::uint8_t* out, std::size_t n, int alpha) {
    const std::uint16_t ma = Multiplier(alpha), mb = Multiplier(100 - alpha);
    const __m512i va = _mm512_set1_epi16(short(ma)), vb = _mm512_set1_epi16(short(mb));
    std::size_t i = n >= kAlignedFrom ? (64 - reinterpret_cast<std::uintptr_t>(out) % 64) % 64 : 0;
    if (i > 0)
        MixMasked64(picture, background, out, i, va, vb); // i < 64
    for (; i + 64 <= n; i += 64)
        _mm512_storeu_si512(out + i, Mix64(_mm512_loadu_si512(picture + i),
                                           _mm512_loadu_si512(background + i), va, vb));
    if (i < n)
        MixMasked64(picture + i, background + i, out + i, n - i, va, vb);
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
// Only ForceBlendWay changes it afterwards.
TBlendFunction ChosenWay = ChooseWay();

} // namespace

std::span<const TBlendWay> BlendWays() {
    return Ways;
}

bool ForceBlendWay(std::string_view name) {
    if (name.empty()) {
        ChosenWay = ChooseWay();
        return true;
    }
    for (const TBlendWay& way : Ways)
        if (name == way.Name && way.Available()) {
            ChosenWay = way.Blend;
            return true;
        }
    return false;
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
