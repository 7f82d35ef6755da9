// The desktop entry an X11 window belongs to. The window's class names it for the desktops that
// match by class, but GNOME's shell takes a GTK program's _GTK_APPLICATION_ID and KWin a KDE
// program's _KDE_NET_WM_DESKTOP_FILE first, and through XWayland KWin records no entry at all
// without the latter. Both are set before the window is mapped, where the desktop reads them.
#include "platform_private.h"
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {
// The atoms of the names, asked together: one wait for the server.
template <std::size_t N>
std::array<xcb_atom_t, N> Atoms(xcb_connection_t* c, const std::array<const char*, N>& names) {
    std::array<xcb_intern_atom_cookie_t, N> asked;
    for (std::size_t i = 0; i < N; ++i)
        asked[i] = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, N> atoms;
    for (std::size_t i = 0; i < N; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, asked[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    return atoms;
}
} // namespace

// Does nothing off X11, or without a desktop entry's id.
void X11SetDesktopEntry(QWindow* window) {
    const QByteArray id = QGuiApplication::desktopFileName().toUtf8();
    xcb_connection_t* c = X11Connection();
    if (!c || !window || id.isEmpty())
        return;
    // Asked once, before the first window maps.
    static const auto [utf8, gtk, kde] =
        Atoms<3>(c, {"UTF8_STRING", "_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"});
    for (xcb_atom_t property : {gtk, kde})
        if (property != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), property,
                                utf8, 8, std::uint32_t(id.size()), id.constData());
}
