// Pixels between the formats the bitmaps keep: the toolkit's format for each of the game's, whole
// pictures converted, and rows of 24-bit pixels widened to 32 bits. The platform's own: the
// canvases, the bitmaps and the window's presenting share it.
#pragma once
#include "base/types.h"
#include <QImage>
#include <cstdint>

// The toolkit's format for f: blue, green, red bytes for 24 bits, 5-5-5 for 15, 32-bit words for
// the display's.
QImage::Format QtFormat(TPixelFormat f);
// The picture in format to; 5-5-5 colours come back whole (31 as 255).
QImage Convert(const QImage& src, QImage::Format to);
// Every pixel white; a null image stays as it is.
void FillWhite(QImage& image);
// True for the formats whose pixels are 32-bit words of red, green and blue (RGB32, ARGB32).
bool Is32(const QImage& image);

// Writes pixels opaque 32-bit words from the 3 x pixels bytes (blue, green, red) at in; the
// processor's quickest way, chosen once at start.
using TWidenRow = void (*)(const std::uint8_t* in, std::uint32_t* out, int pixels);
extern const TWidenRow WidenRow;
