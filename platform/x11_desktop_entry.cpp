// The desktop entry an X11 window belongs to. The window's class names it for the desktops that
// match by class, but GNOME's shell takes a GTK program's _GTK_APPLICATION_ID and KWin a KDE
// program's _KDE_NET_WM_DESKTOP_FILE first, and through XWayland KWin records no entry at all
// without the latter. Both are set before the window is mapped, where the desktop reads them.
#include "platform_private.h"
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}
} // namespace

// Does nothing off X11, or without a desktop entry's id.
void X11SetDesktopEntry(QWindow* window) {
    const QByteArray id = QGuiApplication::desktopFileName().toUtf8();
    auto* app = qGuiApp;
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !window || id.isEmpty())
        return;
    // Asked once: each is a round trip.
    static const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    static const xcb_atom_t gtk = Atom(c, "_GTK_APPLICATION_ID");
    static const xcb_atom_t kde = Atom(c, "_KDE_NET_WM_DESKTOP_FILE");
    for (xcb_atom_t property : {gtk, kde})
        if (property != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), property,
                                utf8, 8, std::uint32_t(id.size()), id.constData());
}
