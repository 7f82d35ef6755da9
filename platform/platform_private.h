// The platform's own functions that one of its files defines and others call, declared once:
// the defining file includes this too, so that the compiler holds both to one signature. Not
// among the platform's headers: nothing outside the platform (but its tests) can include it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

class QCursor;
class QImage;
class QPainter;
class QRect;
class QWindow;

// application.cpp: the cursor registered under id at the whole scale given, its picture and hot
// spot scaled by nearest neighbour; the arrow for one never registered.
QCursor PlatformCursor(int id, int scale);
// application.cpp: a cursor's picture at a whole scale, each pixel an n x n block.
QImage ScaledCursorPicture(const QImage& picture, int scale);

// end_signals.cpp: while one lives, SIGTERM, SIGHUP and SIGINT do not end the process at once:
// the first of them runs end, given its number, on the event loop's thread as the loop turns; the
// later ones do nothing. Its end gives the signals back the handling they had before.
class TEndSignals {
public:
    explicit TEndSignals(std::function<void(int signal)> end);
    ~TEndSignals();
    TEndSignals(const TEndSignals&) = delete;
    TEndSignals& operator=(const TEndSignals&) = delete;

private:
    std::function<void(int)> End;
    bool Ended = false;
    struct Impl;
    std::unique_ptr<Impl> P;
};

// form.cpp: asked when the application loses the activation; true, the deactivation then held
// back, while the system moves one of the program's windows.
bool HoldApplicationDeactivation();

// present_scaled.cpp: draws the part r of a 32-bit picture through the painter, each pixel as an
// n x n block at its whole-number scale n; false, with nothing drawn, where it cannot.
bool PresentScaled(QPainter& painter, const QImage& picture, const QRect& r);

// x11_connection.cpp: the toolkit's connection to the X server; null off X11.
struct xcb_connection_t;
xcb_connection_t* X11Connection();
// x11_connection.cpp: the atom of name, asked of the server (a round trip: callers keep it);
// none (0) when the server gives none.
std::uint32_t X11InternAtom(xcb_connection_t* c, const char* name);

// x11_compositor.cpp: true while a compositing manager runs on the X11 screen.
bool X11ScreenComposited();

// x11_desktop_entry.cpp: names the program's desktop entry on the window (nothing off X11).
void X11SetDesktopEntry(QWindow* window);

// x11_move.cpp: asks the window manager to move the window from the press at (rootX, rootY),
// the screen's own pixels; false off X11.
bool X11StartMove(QWindow* window, int rootX, int rootY);
// x11_move.cpp: tells the window manager that a move asked for is over (nothing off X11).
void X11CancelMove(QWindow* window);

// x11_focus.cpp: from now on drops the focus events of the keyboard's grabs (nothing off X11).
void X11IgnoreGrabFocus();
// x11_focus.cpp: from now on calls changed, from the event loop, whenever the window manager
// names another window active; a later call replaces it (nothing off X11).
void X11WatchActiveWindow(std::function<void()> changed);
// x11_focus.cpp: the window the window manager names active; 0 where none, or off X11.
std::uintptr_t X11ActiveWindow();

// x11_grab.cpp: the screen's pixels from (left, top) at scale into the 32-bit picture; false,
// with the picture untouched, where they cannot be had so.
bool X11GrabScreen(int left, int top, int scale, QImage& into);
