// Held keys on X11. The server repeats a held key as release/press pairs, and the toolkit marks
// only those releases as repeats whose press has already arrived; the rest would count as real
// releases. With XKB's detectable auto-repeat the server sends repeated presses alone and one
// release when the key really goes up.
#include "platform/keys.h"
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
// Xlib last: its macros clash with the toolkit's names.
#include <X11/XKBlib.h>

bool UseDetectableAutoRepeat() {
    auto* app = qGuiApp;
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return false; // not on X11
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    return supported == True;
}
