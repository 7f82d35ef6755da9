// Held keys on X11. The server repeats a held key as release/press pairs, and the toolkit marks
// only those releases as repeats whose press has already arrived; the rest would count as real
// releases. With XKB's detectable auto-repeat the server sends repeated presses alone and one
// release when the key really goes up, and the toolkit marks none of those presses: TKeyRepeats
// (platform/keys.h) tells them apart by their time stamps, within the server's delay.
#include "platform/keys.h"
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
// Xlib last: its macros clash with the toolkit's names.
#include <X11/XKBlib.h>

namespace {

Display* X11Display() {
    auto* app = qGuiApp;
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

} // namespace

bool UseDetectableAutoRepeat() {
    Display* display = X11Display();
    if (!display)
        return false; // not on X11
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    return supported == True;
}

std::uint32_t AutoRepeatDelayMs() {
    Display* display = X11Display();
    unsigned delay = 0, interval = 0;
    if (!display || !XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval))
        return 0;
    return delay;
}
