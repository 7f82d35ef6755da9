// Bitmaps and canvases over QImage: load from the compiled-in resources by name, convert between
// pixel formats, direct row access, copies between canvases, pen lines.
#pragma once
#include "base/types.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QImage;
class TBitmap;

// A drawing surface. It does not own its pixels; a bitmap or a window picture does.
class TCanvas {
public:
    explicit TCanvas(QImage* image = nullptr) : Image(image) {}

    // Draws the bitmap with its top-left corner at (x, y). A bitmap marked Transparent leaves the
    // canvas unchanged wherever its pixel has the colour of its bottom-left pixel.
    void Draw(int x, int y, const TBitmap& bitmap);
    // Copies the rectangle src of the source canvas to the rectangle dst (same size) of this one.
    // Parts outside either surface are clipped.
    void CopyRect(const TRect& dst, const TCanvas& source, const TRect& src);
    // Copies the rectangle src of the source canvas with its top-left corner at (x, y), but for
    // the source's pixels of colour key, which leave the canvas's as they are; no pixel outside
    // clip changes.
    void CopyKeyed(int x, int y, const TCanvas& source, const TRect& src, TColor key,
                   const TRect& clip);
    // A one-pixel line in PenColor from (x1, y1) up to, but not including, (x2, y2).
    void Line(int x1, int y1, int x2, int y2);
    TColor Pixel(int x, int y) const; // 0 outside the surface
    void SetPixel(int x, int y, TColor c);

    TColor PenColor = 0;
    // Called with the changed rectangle after every drawing operation (windows present it); an
    // erase that finds the pixels the background's already changes nothing and is not reported.
    std::function<void(const TRect&)> OnChange;

    QImage* Surface() const { return Image; }
    // True when this surface was wholly copied from source, which is unchanged since, and is
    // marked wherever it was drawn on after: a copy of any part of source to the same place
    // then gives the same pixels as the copy of the whole would there.
    bool HoldsCopyOf(const TCanvas& source) const;
    // Names the pixels as they are now: two equal keys mean equal pixels, and any change of
    // them gives a new key. 0 for no surface.
    std::int64_t PixelsKey() const;
    int Width() const;
    int Height() const;

private:
    friend class TBitmap;
    friend class TImageList;
    void Changed(const TRect& r) const;
    // Moves the pixels of a clipped copy, without reporting it.
    void CopyPixels(int dx, int dy, const TCanvas& source, int sx, int sy, int w, int h);
    // A copy from the picture this surface was last wholly copied from, to the same place:
    // only what may differ from it is copied. False when that is not such a copy.
    bool CopyFromBase(int x, int y, const TCanvas& source, int w, int h);
    // Around every other change of the pixels: Begin before the first write, Drawn with the
    // rectangle written after the last.
    void BeginWrite();
    void Drawn(const TRect& r);
    // True when Widened holds this 24-bit surface's pixels as they are now.
    bool WidenedPixels() const;
    QImage* Image;
    // A 24-bit surface copied unchanged onto 32-bit ones again and again (the background) keeps
    // its pixels widened once, from its second copy on; any change of its pixels drops them.
    struct TWidened;
    mutable std::shared_ptr<TWidened> Widened;
    // A repaint copies the whole background and then draws a little over it, so most of a
    // surface that was wholly copied from a picture still holds what the copy wrote: tiles of it
    // are marked where anything was drawn since, and a copy from that picture to the same place
    // (the next repaint's background, an erase) moves only those. Any write that does not go
    // through this canvas changes the surface's cache key, and the marks are then dropped.
    struct TBase;
    std::shared_ptr<TBase> Base;
};

class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height, TPixelFormat format = TPixelFormat::pfDevice);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    ~TBitmap();
    // A black bitmap in the display's format whose memory is taken only where it is drawn on.
    static TBitmap Black(int width, int height);

    // Loads a picture of the program's resources by name ("field", "charset", "MAN", ...) in the
    // pixel format it is stored in. Throws Exception when there is no such resource.
    void LoadFromResourceName(const std::string& name);
    // New size; new pixels are white.
    void SetSize(int width, int height);
    int Width() const;
    int Height() const;
    TPixelFormat PixelFormat() const { return Format; }
    std::int64_t PixelsKey() const { return CanvasObj.PixelsKey(); }
    // Converts the pixels in place.
    void SetPixelFormat(TPixelFormat format);
    // Row y of the pixels; bytes per pixel follow the format (3, 2 or 4). y must be in range.
    std::uint8_t* ScanLine(int y);
    const std::uint8_t* ScanLine(int y) const;

    TCanvas& Canvas() { return CanvasObj; }
    const TCanvas& Canvas() const { return CanvasObj; }

    // Transparent drawing with the automatic colour: the bottom-left pixel's at drawing time.
    bool Transparent = false;

    QImage& Image() { return *Img; }
    const QImage& Image() const { return *Img; }
    void Assign(const QImage& image, TPixelFormat format);

private:
    std::unique_ptr<QImage> Img;
    TPixelFormat Format = TPixelFormat::pfDevice;
    TCanvas CanvasObj;
};

// The pixel format a picture of the resources is stored in.
TPixelFormat ResourcePixelFormat(const std::string& name);
