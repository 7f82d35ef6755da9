// A part of a window drawn into a picture of its own, kept with a note of what it was drawn
// from: a repaint copies it whole, and draws it again only when that note changes.
#pragma once
#include "base/types.h"
#include "platform/bitmap.h"
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

// A note of what a drawing is made from, for TKeptPicture: the numbers, then the text.
std::string DrawnFrom(std::initializer_list<std::int64_t> numbers, std::string_view text = {});

class TKeptPicture {
public:
    // Copies the drawing described by from onto canvas at where, drawing it first through draw
    // when the picture holds another one. draw writes every pixel it means to show, on a canvas
    // of where's size whose (0, 0) stands for where's top-left corner.
    void Show(TCanvas& canvas, const TRect& where, const std::string& from,
              const std::function<void(TCanvas&)>& draw);

private:
    TBitmap Picture;
    std::string From;
    bool Held = false;
};
