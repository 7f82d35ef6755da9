// The pixels of the X11 screen beneath a window, in one request on the toolkit's own connection,
// written straight into a 32-bit picture: the intro takes them before its first window shows, so
// the toolkit's general way (a pixmap of the area, a copy, two conversions) would delay it.
#include "platform_private.h"
#include <QGuiApplication>
#include <QImage>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
// X last: its names clash with the toolkit's.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace {
// The bits per pixel of an image of the given depth on this server; 0 when it has none.
int BitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    return 0;
}
} // namespace

// (left, top) is in the screen's own pixels; at a scale of n each pixel of the picture is the
// top-left one of an n x n block there, the one that the window shows in its place when it
// shows the picture at that scale. False, with the picture untouched, when the screen's pixels
// are not 32-bit words in this machine's byte order, or the area does not lie within the
// screen: the caller then asks the toolkit.
bool X11GrabScreen(int left, int top, int scale, QImage& into) {
    auto* app = qGuiApp;
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!c || !display || into.isNull() ||
        (into.format() != QImage::Format_RGB32 && into.format() != QImage::Format_ARGB32))
        return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return false;
    auto screens = xcb_setup_roots_iterator(setup);
    for (int n = DefaultScreen(display); n > 0 && screens.rem; --n)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return false;
    const xcb_screen_t* screen = screens.data;
    const int w = into.width() * scale, h = into.height() * scale;
    if (scale < 1 || w > 32767 || h > 32767 || screen->root_depth != 24 ||
        BitsPerPixel(setup, 24) != 32 || left < 0 || top < 0 ||
        left + w > screen->width_in_pixels || top + h > screen->height_in_pixels)
        return false;
    xcb_generic_error_t* error = nullptr;
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                          std::int16_t(left), std::int16_t(top), std::uint16_t(w),
                                          std::uint16_t(h), ~0u),
                            &error),
        &std::free);
    std::free(error); // a screen resized since the connection began: the toolkit's way then
    if (!reply || reply->depth != 24 ||
        xcb_get_image_data_length(reply.get()) < std::int64_t(w) * h * 4)
        return false;
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply.get()));
    for (int y = 0; y < into.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(into.scanLine(y));
        const std::uint32_t* from = pixels + std::size_t(y) * std::size_t(scale) * std::size_t(w);
        for (int x = 0; x < into.width(); ++x) // the unused top byte of a 24-bit pixel: opaque
            row[x] = from[std::size_t(x) * std::size_t(scale)] | 0xff000000u;
    }
    return true;
}
