// The window manager's move of an X11 window, asked for from the point where the button went
// down (the toolkit's own asks from where the pointer is now), and its end, told by the program:
// a window manager that takes the request only after the click has ended, or that misses the
// button's release, would hold the move until the next click, and swallow it.
#include "platform_private.h"
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {
// Asks the window manager for the action of _NET_WM_MOVERESIZE on the window from (x, y);
// false off X11.
bool MoveResize(QWindow* window, std::uint32_t action, int x, int y) {
    xcb_connection_t* c = X11Connection();
    if (!c || !window)
        return false;
    // Asked once: it is a round trip.
    static const xcb_atom_t moveResize = X11InternAtom(c, "_NET_WM_MOVERESIZE");
    if (moveResize == XCB_ATOM_NONE)
        return false;
    // The button's implicit grab is the program's until it lets go: the mover takes it then.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = moveResize;
    constexpr std::uint32_t kLeftButton = 1, kFromProgram = 1;
    message.data.data32[0] = std::uint32_t(x);
    message.data.data32[1] = std::uint32_t(y);
    message.data.data32[2] = action;
    message.data.data32[3] = kLeftButton;
    message.data.data32[4] = kFromProgram;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    return true;
}
} // namespace

// False off X11.
bool X11StartMove(QWindow* window, int rootX, int rootY) {
    constexpr std::uint32_t kMove = 8;
    return MoveResize(window, kMove, rootX, rootY);
}

// Does nothing off X11.
void X11CancelMove(QWindow* window) {
    constexpr std::uint32_t kCancel = 11;
    MoveResize(window, kCancel, 0, 0);
}
