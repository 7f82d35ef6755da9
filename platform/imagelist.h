// Image lists: equal-sized pictures kept in order, drawn whole or through their masks.
#pragma once
#include "platform/bitmap.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TImageList {
public:
    enum class TDrawingStyle { dsNormal, dsSelected };

    TImageList(int width, int height);
    ~TImageList();

    // Fills the list from a picture of the resources that holds the images side by side.
    void LoadStrip(const std::string& resourceFile);
    int Width() const { return W; }
    int Height() const { return H; }
    int Count() const;
    // Changes whenever the images do (loaded, inserted, deleted): a picture drawn from them is
    // still right while it stays.
    std::uint64_t Version() const { return Changes; }

    TDrawingStyle DrawingStyle = TDrawingStyle::dsNormal;
    TColor BkColor = 0; // what shows where an image has no mask (a bitmap's background)

    // Draws image index at (x, y) in the current drawing style: dsNormal through the image's mask,
    // dsSelected as a faded ball: half of the image blended into what is on the canvas.
    // An index out of range draws nothing.
    void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;
    // True when Draw in the normal style writes every pixel of the image's rectangle, whatever
    // lay there: an image with no pixel outside its mask. False for an index out of range.
    bool Covers(int index) const;
    // The image drawn on a bitmap of the list's image size, background BkColor.
    void GetBitmap(int index, TBitmap& bitmap) const;
    void Delete(int index);
    void Insert(int index, const TBitmap& bitmap);

private:
    int W, H;
    std::uint64_t Changes = 0;
    struct Images;
    std::unique_ptr<Images> Items;
};
