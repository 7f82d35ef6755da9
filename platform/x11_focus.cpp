// The keyboard's focus on X11. A window manager that moves a window, or any program that grabs
// the keyboard for a moment, makes the server tell the focused window that its focus went to
// the grab and came back: no other program became active, and the toolkit would report a
// deactivation (which pauses a running game) all the same. Those focus events are dropped here,
// as GTK does; a real change of focus during or after the grab still arrives. A mover may also
// take the focus as an ordinary change (GNOME's through XWayland) and not give it back: which
// window the window manager names active tells then whether another program became active.
#include "platform_private.h"
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>
#include <xcb/xcb.h>

namespace {
class GrabFocusFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const int kind = event->response_type & ~0x80;
        if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT)
            return false;
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        return focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB;
    }
};
} // namespace

namespace {
xcb_atom_t ActiveWindowAtom(xcb_connection_t* c) {
    static const xcb_atom_t atom = X11InternAtom(c, "_NET_ACTIVE_WINDOW");
    return atom;
}

xcb_window_t Root(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Hands each change of the active window on the root to the watcher, once the event is handled.
class ActiveWindowFilter : public QAbstractNativeEventFilter {
public:
    std::function<void()> Changed;
    xcb_atom_t Atom = XCB_ATOM_NONE;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (property->atom == Atom && Changed)
            QTimer::singleShot(0, qGuiApp, Changed);
        return false;
    }
};
} // namespace

// Does nothing off X11.
void X11WatchActiveWindow(std::function<void()> changed) {
    xcb_connection_t* c = X11Connection();
    if (!c)
        return;
    static ActiveWindowFilter filter;
    const bool first = !filter.Changed;
    filter.Changed = std::move(changed);
    filter.Atom = ActiveWindowAtom(c);
    if (!first)
        return;
    // The root's property changes, added to those the toolkit asks for.
    const xcb_window_t root = Root(c);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
    const std::uint32_t mask =
        (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    qGuiApp->installNativeEventFilter(&filter);
}

// 0 off X11, or where the window manager names none.
std::uintptr_t X11ActiveWindow() {
    xcb_connection_t* c = X11Connection();
    if (!c)
        return 0;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, Root(c), ActiveWindowAtom(c), XCB_ATOM_WINDOW, 0, 1), nullptr);
    std::uintptr_t window = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        window = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return window;
}

// Does nothing off X11.
void X11IgnoreGrabFocus() {
    auto* app = qGuiApp;
    if (!app || !app->nativeInterface<QNativeInterface::QX11Application>())
        return;
    static GrabFocusFilter filter;
    app->installNativeEventFilter(&filter);
}
