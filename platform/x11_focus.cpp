// The keyboard's focus on X11. A window manager that moves a window, or any program that grabs
// the keyboard for a moment, makes the server tell the focused window that its focus went to
// the grab and came back: no other program became active, and the toolkit would report a
// deactivation (which pauses a running game) all the same. Those focus events are dropped here,
// as GTK does; a real change of focus during or after the grab still arrives.
#include "platform_private.h"
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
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

// Does nothing off X11.
void X11IgnoreGrabFocus() {
    auto* app = qGuiApp;
    if (!app || !app->nativeInterface<QNativeInterface::QX11Application>())
        return;
    static GrabFocusFilter filter;
    app->installNativeEventFilter(&filter);
}
