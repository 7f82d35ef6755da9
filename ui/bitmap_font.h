// The game's bitmap font in one colour: a strip of glyphs and the metrics that cut it. The game
// has two: the dark strip for the glass and the light one for the status panel.
#pragma once
#include "base/types.h"
#include "platform/bitmap.h"
#include "ui/charset.h"
#include <string>

class TBitmapFont {
public:
    // The metrics are shared by both strips and read once at start-up.
    TBitmapFont(const TGlyphMetrics& metrics, std::string stripResource);
    // Loads the strip from the resources; throws as the bitmap does when it is missing.
    void Load();
    // Draws the text with its left end at x, or its right end just before x, and its top at y;
    // returns its width. Only pixels inside clip change; the width is still the whole text's.
    int DrawText(int x, int y, TCanvas& canvas, const std::string& text, bool rightAligned) const;
    int DrawText(int x, int y, TCanvas& canvas, const std::string& text, bool rightAligned,
                 const TRect& clip) const;
    int Width(const std::string& text) const { return TextWidth(Metrics, text); }

    TBitmap Strip;

private:
    const TGlyphMetrics& Metrics;
    std::string Resource;
};
