// Drawing a picture blended with the background under it, or washed towards grey.
#pragma once
#include "platform/bitmap.h"

// Draws picture at (left, top) of dest, mixed alpha percent with what background holds at the
// same place. The picture is turned to 24 bits on the way.
void BlendDraw(TCanvas& dest, const TCanvas& background, int left, int top, TBitmap& picture,
               int alpha);
// The same blend drawn at another place, at of dest: into a picture of a part of the window.
void BlendDraw(TCanvas& dest, TPoint at, const TCanvas& background, int left, int top,
               TBitmap& picture, int alpha);
// Draws picture at (x, y), each pixel washed amount percent towards its grey.
void DrawGreyed(TCanvas& canvas, int x, int y, TBitmap& picture, int amount);
