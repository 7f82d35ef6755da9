#include "pixel_convert.h"
#include "platform_private.h"
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Each pixel twice, four pixels at a time: the compiler does not always see that the rows do
// not overlap, and a pixel at a time takes twice as long at a scale of 2.
void DoubleRow(std::uint32_t* out, const std::uint32_t* in, int pixels) {
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= pixels; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_unpacklo_epi32(v, v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x + 4), _mm_unpackhi_epi32(v, v));
    }
#endif
    for (; x < pixels; ++x)
        out[2 * x] = out[2 * x + 1] = in[x];
}

} // namespace

// The window's pixels on the screen are n x n device pixels for each pixel of its picture, at a
// whole-number scale n: each picture pixel is written n times along a row, and that row n times.
// False, with nothing drawn, where the painter does not paint straight into 32-bit pixels at
// such a scale: the toolkit's own drawing then does the same, more slowly.
bool PresentScaled(QPainter& painter, const QImage& picture, const QRect& r) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || !Is32(picture) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.opacity() != 1.0)
        return false;
    auto& target = *static_cast<QImage*>(device);
    const QImage::Format f = target.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
        f != QImage::Format_ARGB32_Premultiplied) // an opaque pixel has the same bits in all three
        return false;
    const QTransform t = painter.deviceTransform();
    const qreal n = t.m11();
    if (t.type() > QTransform::TxScale || n != t.m22() || n < 1 || n > 8 || n != int(n) ||
        t.dx() != int(t.dx()) || t.dy() != int(t.dy()))
        return false;
    const int scale = int(n), ox = int(t.dx()), oy = int(t.dy());
    const QRect from = r & picture.rect();
    const QRect to = QRect(ox + from.x() * scale, oy + from.y() * scale, from.width() * scale,
                           from.height() * scale);
    if (from.isEmpty() || !target.rect().contains(to))
        return false;
    const qsizetype inStride = picture.bytesPerLine(), outStride = target.bytesPerLine();
    const std::uint8_t* in = picture.constBits() + from.y() * inStride + 4 * from.x();
    std::uint8_t* out = target.bits() + to.y() * outStride + 4 * to.x();
    const int w = from.width();
    if (scale == 1 && inStride == outStride && qsizetype(w) * 4 == inStride) {
        // Whole rows on both sides: one copy, which the library makes with the processor's
        // string moves, writing whole lines without reading them first as a row's copy does.
        std::memcpy(out, in, std::size_t(inStride) * std::size_t(from.height()));
        return true;
    }
    for (int row = 0; row < from.height(); ++row, in += inStride) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(in);
        auto* dst = reinterpret_cast<std::uint32_t*>(out);
        if (scale == 1)
            std::memcpy(dst, src, std::size_t(w) * 4);
        else if (scale == 2)
            DoubleRow(dst, src, w);
        else
            for (int x = 0; x < w; ++x)
                std::fill_n(dst + scale * x, scale, src[x]);
        out += outStride;
        for (int k = 1; k < scale; ++k, out += outStride)
            std::memcpy(out, out - outStride, std::size_t(w) * std::size_t(scale) * 4);
    }
    return true;
}
