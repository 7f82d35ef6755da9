#include "pixel_convert.h"
#include <cstdint>
#include <cstring>
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The background is 24-bit and the window's picture 32-bit, so nearly every copy of a repaint
// widens pixels; it does so 4 or 8 at a time where the processor allows, chosen once at start.

void WidenScalar(const std::uint8_t* in, std::uint32_t* out, int pixels) {
    for (int i = 0; i < pixels; ++i, in += 3)
        out[i] = 0xff000000u | std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 |
                 std::uint32_t(in[2]) << 16;
}

#if defined(__GNUC__) && defined(__x86_64__)
#define GEMSTACK_WIDEN_SIMD 1
// Blue, green, red of each pixel into the low three bytes of a word; the top byte is set after.
#define GEMSTACK_WIDEN_BYTES 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1

// 4 pixels from each 16 bytes read; the reads stay within the row's 3 x pixels bytes.
__attribute__((target("ssse3"))) int Widen4(const std::uint8_t* in, std::uint32_t* out, int i,
                                            int pixels) {
    const __m128i bytes = _mm_setr_epi8(GEMSTACK_WIDEN_BYTES);
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    for (; i + 6 <= pixels; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_shuffle_epi8(v, bytes), opaque));
    }
    return i;
}

__attribute__((target("ssse3"))) void WidenSsse3(const std::uint8_t* in, std::uint32_t* out,
                                                 int pixels) {
    const int i = Widen4(in, out, 0, pixels);
    WidenScalar(in + 3 * i, out + i, pixels - i);
}

// 8 pixels from two reads of 16 bytes, 12 bytes apart, one in each half of the register.
__attribute__((target("avx2"))) void WidenAvx2(const std::uint8_t* in, std::uint32_t* out,
                                               int pixels) {
    const __m256i bytes = _mm256_setr_epi8(GEMSTACK_WIDEN_BYTES, GEMSTACK_WIDEN_BYTES);
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    int i = 0;
    for (; i + 10 <= pixels; i += 8) {
        const std::uint8_t* p = in + 3 * i;
        const __m256i v = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_or_si256(_mm256_shuffle_epi8(v, bytes), opaque));
    }
    i = Widen4(in, out, i, pixels);
    WidenScalar(in + 3 * i, out + i, pixels - i);
}
#undef GEMSTACK_WIDEN_BYTES
#endif

TWidenRow ChooseWiden() {
#if defined(GEMSTACK_WIDEN_SIMD)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return WidenAvx2;
    if (__builtin_cpu_supports("ssse3"))
        return WidenSsse3;
#endif
    return WidenScalar;
}

} // namespace

const TWidenRow WidenRow = ChooseWiden();

namespace {

// Back to 24 bits: the blends take the pictures of the image lists, 32-bit, in 24 bits.
void NarrowScalar(const std::uint32_t* in, std::uint8_t* out, int pixels, int i) {
    for (; i < pixels; ++i) {
        out[3 * i] = std::uint8_t(in[i]);
        out[3 * i + 1] = std::uint8_t(in[i] >> 8);
        out[3 * i + 2] = std::uint8_t(in[i] >> 16);
    }
}

#if defined(GEMSTACK_WIDEN_SIMD)
// 4 pixels into 12 bytes; each store writes 16, the last 4 overwritten by the next, and stays
// within the row's 3 x pixels bytes.
__attribute__((target("ssse3"))) void NarrowSsse3(const std::uint32_t* in, std::uint8_t* out,
                                                  int pixels) {
    const __m128i bytes = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int i = 0;
    for (; i + 6 <= pixels; i += 4)
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out + 3 * i),
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), bytes));
    NarrowScalar(in, out, pixels, i);
}
#endif

using TNarrowRow = void (*)(const std::uint32_t* in, std::uint8_t* out, int pixels);
TNarrowRow ChooseNarrow() {
#if defined(GEMSTACK_WIDEN_SIMD)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3"))
        return NarrowSsse3;
#endif
    return [](const std::uint32_t* in, std::uint8_t* out, int pixels) {
        NarrowScalar(in, out, pixels, 0);
    };
}
const TNarrowRow NarrowRow = ChooseNarrow();

// 5-5-5 pixels widened with their top bits repeated below, so that 31 becomes 255 and the
// colours of a 16-bit picture come back as they were drawn.
QImage Widen555(const QImage& src, QImage::Format to) {
    QImage out(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const std::uint16_t*>(src.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int r = (in[x] >> 10) & 31, g = (in[x] >> 5) & 31, b = in[x] & 31;
            o[x] = qRgb((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
        }
    }
    return to == QImage::Format_RGB32 ? out : out.convertToFormat(to);
}

} // namespace

QImage::Format QtFormat(TPixelFormat f) {
    switch (f) {
    case TPixelFormat::pf24bit:
        return QImage::Format_BGR888;
    case TPixelFormat::pf15bit:
        return QImage::Format_RGB555;
    case TPixelFormat::pfDevice:
        break;
    }
    return QImage::Format_RGB32;
}

QImage Convert(const QImage& src, QImage::Format to) {
    if (src.format() == QImage::Format_RGB555 && to != QImage::Format_RGB555)
        return Widen555(src, to);
    if (to == QImage::Format_BGR888 && src.format() == QImage::Format_RGB32) {
        QImage out(src.size(), to);
        if (out.isNull())
            return out;
        for (int y = 0; y < src.height(); ++y)
            NarrowRow(reinterpret_cast<const std::uint32_t*>(src.constScanLine(y)), out.scanLine(y),
                      src.width());
        return out;
    }
    return src.convertToFormat(to);
}

// White is every byte 0xff in the 24- and 32-bit formats: one memset instead of the toolkit's
// general fill, which takes the 24-bit format a pixel at a time.
void FillWhite(QImage& image) {
    if (image.isNull())
        return;
    if (image.format() == QImage::Format_BGR888 || image.format() == QImage::Format_RGB32)
        std::memset(image.bits(), 0xff, std::size_t(image.sizeInBytes()));
    else
        image.fill(Qt::white);
}

bool Is32(const QImage& image) {
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}
