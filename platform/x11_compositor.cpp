// Whether a compositing manager runs on the X11 screen: it owns the screen's _NET_WM_CM_Sn
// selection while it runs. Its windows are then blended over the desktop by it, and a snapshot
// of the screen beneath a window shows no live desktop.
#include "platform_private.h"
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <string>
// Xlib last: its macros clash with the toolkit's names.
#include <X11/Xlib.h>

bool X11ScreenComposited() {
    auto* app = qGuiApp;
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    // The selection's name is asked of the server once: the start-up asks twice (the intro's
    // creation, its snapshot), and each answer is a round trip.
    static const Atom selection = XInternAtom(
        display, ("_NET_WM_CM_S" + std::to_string(DefaultScreen(display))).c_str(), False);
    return XGetSelectionOwner(display, selection) != None;
}
