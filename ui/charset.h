// The characters of the bitmap font and the glyph metrics read from "charset.gx".
#pragma once
#include <array>
#include <cstdint>
#include <string>

// The 95 characters in the order of their glyphs in the strip; glyph n is Charset[n - 1].
extern const char Charset[96];
constexpr int kCharsetLength = 95;

// The glyph number 1..95 of a character, or 0 for a character the font does not have.
int GlyphNumber(char c);

struct TGlyphRecord {
    std::uint8_t Width = 0;  // also the advance
    std::uint8_t Height = 0; // counted from the top of the strip
};
// Records 1..95 belong to the glyphs; record 0 stays zero.
using TGlyphMetrics = std::array<TGlyphRecord, kCharsetLength + 1>;

// The width of a text in pixels: the sum of its glyphs' widths; characters without a glyph add
// nothing.
int TextWidth(const TGlyphMetrics& metrics, const std::string& text);

// Width in pixels of the glyph strips the metrics describe.
constexpr int kStripWidth = 740;

// Reads the first 95 records of the file into metrics (zeroed first). Throws EInOutError
// naming the file: "File not found" when it cannot be opened (a named pipe or a folder in its
// place is refused at once), "Read beyond end of file" when it holds fewer than 95 records (the
// records before the failure are kept), and "Glyph widths run past the end of the font strip"
// when the widths add up to more than kStripWidth.
void ReadGlyphMetrics(TGlyphMetrics& metrics, const std::string& path);
