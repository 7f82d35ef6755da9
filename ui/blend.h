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
// The same blend, made in work, a picture the caller keeps: a fade, which blends one picture again
// and again at new weights, hands the same work picture each time, and its pixels are then made
// once. Nothing of it is kept for later blends; work holds the result drawn.
void BlendDraw(TCanvas& dest, const TCanvas& background, int left, int top, TBitmap& picture,
               int alpha, TBitmap& work);
// Draws picture at (x, y), each pixel washed amount percent towards its grey.
void DrawGreyed(TCanvas& canvas, int x, int y, TBitmap& picture, int amount);
