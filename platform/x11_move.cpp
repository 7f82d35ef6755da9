// The window manager's move of an X11 window, asked for from the point where the button went
// down, and called off when the button's release comes to the program after all: a window
// manager that takes the request only after the click has ended would begin the move then and
// hold it until the next click, which it would swallow.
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

// True when the window manager on the root says it moves windows on request.
bool MovesOnRequest(xcb_connection_t* c, xcb_window_t root, xcb_atom_t moveResize) {
    const xcb_atom_t supported = Atom(c, "_NET_SUPPORTED");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 1024), nullptr);
    bool found = false;
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int n = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < n && !found; ++i)
            found = atoms[i] == moveResize;
    }
    std::free(reply);
    return found;
}
} // namespace

namespace {
constexpr std::uint32_t kMove = 8, kCancel = 11;

// Asks the window manager on the root for the action on the window from (x, y).
void SendMoveResize(xcb_connection_t* c, xcb_window_t root, xcb_window_t window,
                    xcb_atom_t moveResize, std::uint32_t action, int x, int y) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = moveResize;
    constexpr std::uint32_t kLeftButton = 1, kFromProgram = 1;
    message.data.data32[0] = std::uint32_t(x);
    message.data.data32[1] = std::uint32_t(y);
    message.data.data32[2] = action;
    message.data.data32[3] = kLeftButton;
    message.data.data32[4] = kFromProgram;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}
} // namespace

// Does nothing off X11.
void X11CancelMove(QWindow* window) {
    auto* app = qGuiApp;
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !window)
        return;
    const xcb_atom_t moveResize = Atom(c, "_NET_WM_MOVERESIZE");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (moveResize != XCB_ATOM_NONE)
        SendMoveResize(c, root, xcb_window_t(window->winId()), moveResize, kCancel, 0, 0);
}

// False off X11 and where no window manager moves windows on request.
bool X11StartMove(QWindow* window, int rootX, int rootY) {
    auto* app = qGuiApp;
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !window)
        return false;
    const auto id = xcb_window_t(window->winId());
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    if (!geometry)
        return false;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    const xcb_atom_t moveResize = Atom(c, "_NET_WM_MOVERESIZE");
    if (moveResize == XCB_ATOM_NONE || !MovesOnRequest(c, root, moveResize))
        return false;
    // The button's implicit grab is the program's until it lets go: the mover takes it then.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    SendMoveResize(c, root, id, moveResize, kMove, rootX, rootY);
    return true;
}
