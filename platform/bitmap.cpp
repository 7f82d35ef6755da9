#include "platform/bitmap.h"
#include "base/exceptions.h"
#include "pixel_convert.h"
#include "resource_image.h"
#include <QFile>
#include <QImage>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>

TBitmap::TBitmap() : Img(std::make_unique<QImage>()), CanvasObj(Img.get()) {}

TBitmap::TBitmap(int width, int height, TPixelFormat format)
    : Img(std::make_unique<QImage>(width, height, QtFormat(format))), Format(format),
      CanvasObj(Img.get()) {
    FillWhite(*Img);
}

TBitmap TBitmap::Black(int width, int height) {
    // Fresh memory from the system reads as zeros, which is black in the display's format, and
    // takes no room until it is written: a window's picture costs nothing before it is drawn.
    TBitmap bitmap;
    const qsizetype rowBytes = qsizetype(width) * 4;
    void* pixels = std::calloc(std::size_t(rowBytes) * std::size_t(height), 1);
    if (!pixels)
        throw std::bad_alloc();
    *bitmap.Img = QImage(static_cast<uchar*>(pixels), width, height, rowBytes, QImage::Format_RGB32,
                         std::free, pixels);
    bitmap.Format = TPixelFormat::pfDevice;
    return bitmap;
}

TBitmap::TBitmap(const TBitmap& other)
    : Img(std::make_unique<QImage>(*other.Img)), Format(other.Format), CanvasObj(Img.get()) {
    Transparent = other.Transparent;
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
    if (this != &other) {
        *Img = *other.Img;
        Format = other.Format;
        Transparent = other.Transparent;
    }
    return *this;
}

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const QImage& image, TPixelFormat format) {
    *Img = Convert(image, QtFormat(format));
    Format = format;
}

void TBitmap::LoadFromResourceName(const std::string& name) {
    // Small decoded pictures are kept: the status panel switches fonts at every redraw. Large
    // ones are decoded again when asked for, so that a picture nobody holds takes no memory.
    constexpr qsizetype kKeptBytes = 64 * 1024;
    static std::map<std::string, QImage> cache;
    const std::string key = Lower(name);
    auto it = cache.find(key);
    QImage image;
    if (it != cache.end()) {
        image = it->second;
    } else {
        const QString base = QStringLiteral(":/skin/") + QString::fromStdString(key);
        for (const char* ext : {".bmp", ".png"})
            if (image.isNull() && QFile::exists(base + QString::fromLatin1(ext)))
                image = ReadResourceImage(base + QString::fromLatin1(ext));
        if (image.isNull())
            throw Exception("Resource " + name + " not found");
        image = image.convertToFormat(QtFormat(ResourcePixelFormat(name)));
        if (image.sizeInBytes() <= kKeptBytes)
            cache.emplace(key, image);
    }
    *Img = image;
    Format = ResourcePixelFormat(name);
}

void TBitmap::SetSize(int width, int height) {
    QImage image(width, height, QtFormat(Format));
    FillWhite(image);
    *Img = image;
}

int TBitmap::Width() const {
    return Img->width();
}
int TBitmap::Height() const {
    return Img->height();
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == Format)
        return;
    *Img = Convert(*Img, QtFormat(format));
    Format = format;
}

std::uint8_t* TBitmap::ScanLine(int y) {
    return Img->scanLine(y);
}
const std::uint8_t* TBitmap::ScanLine(int y) const {
    return Img->constScanLine(y);
}
