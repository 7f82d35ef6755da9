// The X server's screens as the toolkit will see them, read on a connection of our own before it
// starts: it fixes each screen's scale as it starts, and the scale must fit the screen.
#include "screen_scale.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
// Xlib last: its macros clash with other names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

// Xft.dpi from the resources a desktop's settings put on the root window; 0 when not set.
double ResourceDpi(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (!resources)
        return 0;
    for (const char* line = resources; line && *line;) {
        if (std::strncmp(line, "Xft.dpi:", 8) == 0)
            return std::max(0.0, std::strtod(line + 8, nullptr));
        line = std::strchr(line, '\n');
        if (line)
            ++line;
    }
    return 0;
}

// The desktop's free area (_NET_WORKAREA of the first desktop), or the whole root window where a
// window manager tells none.
TRect WorkArea(Display* display, Window root) {
    const TRect whole = Bounds(0, 0, DisplayWidth(display, DefaultScreen(display)),
                               DisplayHeight(display, DefaultScreen(display)));
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom workArea = XInternAtom(display, "_NET_WORKAREA", True);
    if (workArea == None || XGetWindowProperty(display, root, workArea, 0, 4, False, XA_CARDINAL,
                                               &type, &format, &count, &after, &data) != Success)
        return whole;
    TRect area = whole;
    if (type == XA_CARDINAL && format == 32 && count >= 4) {
        const long* v = reinterpret_cast<const long*>(data);
        area = Bounds(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
    }
    if (data)
        XFree(data);
    return area;
}

TRect Intersection(const TRect& a, const TRect& b) {
    TRect r = Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                   std::min(a.Bottom, b.Bottom));
    return r.Width() > 0 && r.Height() > 0 ? r : a;
}

} // namespace

bool X11ReadScreenFacts(const char* displayName, TXScreenFacts& facts) {
    Display* display = XOpenDisplay(displayName);
    if (!display)
        return false;
    facts.Dpi = ResourceDpi(display);
    facts.Screens.clear();
    const Window root = DefaultRootWindow(display);
    int event = 0, error = 0, major = 0, minor = 0;
    if (XRRQueryExtension(display, &event, &error) && XRRQueryVersion(display, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 5))) {
        const TRect work = WorkArea(display, root);
        int count = 0;
        XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
        for (int i = 0; i < count; ++i) {
            char* name = XGetAtomName(display, monitors[i].name);
            TScreenArea s{name ? name : "",
                          Intersection(Bounds(monitors[i].x, monitors[i].y, monitors[i].width,
                                              monitors[i].height),
                                       work)};
            if (name)
                XFree(name);
            if (monitors[i].primary)
                facts.Screens.insert(facts.Screens.begin(), s);
            else
                facts.Screens.push_back(s);
        }
        if (monitors)
            XRRFreeMonitors(monitors);
    }
    XCloseDisplay(display);
    return !facts.Screens.empty();
}
