/*
 * Maps characters to glyph numbers, adds up glyph widths and loads those widths from a file of
 * two-byte records. A character's place in Charset ties these together, since the glyph number it
 * gives is also the index into the metrics. ReadGlyphMetrics has to fill the metrics before
 * TextWidth can measure with them.
 */
#include "ui/charset.h"
#include "base/data_file.h"
#include "base/exceptions.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

const char Charset[96] = "abcdefghijklmnopqrstuvwxyz"
                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                         "1234567890"
                         "-=\\~!@#$%^&*()_+|/:;?<>,.[]{}"
                         "`\"' ";

int GlyphNumber(char c) {
    // The length leaves out the string's closing zero, so a zero character gives 0; 'a' gives 1,
    // 'A' 27 and the space 95.
    const void* p = std::memchr(Charset, c, kCharsetLength);
    return p ? int(static_cast<const char*>(p) - Charset) + 1 : 0;
}

int TextWidth(const TGlyphMetrics& metrics, const std::string& text) {
    int width = 0;
    for (char c : text)
        width += metrics[GlyphNumber(c)].Width;
    return width;
}

namespace {
std::string Where(const std::string& path) {
    std::error_code ec;
    const auto dir = std::filesystem::current_path(ec);
    return "\"" + path + "\" in " + (ec ? std::string("the current folder") : dir.string());
}
} // namespace

void ReadGlyphMetrics(TGlyphMetrics& metrics, const std::string& path) {
    std::FILE* f = OpenRegularFileForReading(path);
    if (!f) {
        // Taken before Where runs, as its library calls may change errno.
        const std::string reason = OpenErrorText(errno);
        throw EInOutError(reason + ": " + Where(path));
    }
    metrics = {};
    for (int n = 1; n <= kCharsetLength; ++n) {
        unsigned char rec[2];
        if (std::fread(rec, 1, 2, f) != 2) {
            std::fclose(f);
            throw EInOutError("Read beyond end of file: " + Where(path));
        }
        metrics[n] = {rec[0], rec[1]};
    }
    // Closed before the width check, whose throw would otherwise leave the file open.
    std::fclose(f);
    // Glyphs lie edge to edge in the strip: wider ones would be copied from beyond its end.
    if (TextWidth(metrics, Charset) > kStripWidth)
        throw EInOutError("Glyph widths run past the end of the font strip: " + Where(path));
}
