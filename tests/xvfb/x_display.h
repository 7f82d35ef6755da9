// What the tests on a real X server use: screenshots of the whole screen with ImageMagick's
// import, real input with xdotool, the program's windows as the server lists them, and waits
// that keep this process's own windows alive.
#pragma once
#include "base/types.h"
#include "platform/bitmap.h"
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace xtest {

// The screen's desktop: Xvfb is started with a white root window, so anything else is a window.
constexpr TColor kDesktop = RGB(255, 255, 255);

// Runs a shell command and returns its standard output.
std::string Run(const std::string& command);

// Takes a screenshot of the whole screen, keeps it as SHOT_DIR/<name>.png and returns it.
QImage Shot(const std::string& name);
TColor At(const QImage& shot, int x, int y);

void Click(int x, int y, int button = 1);
void Key(const std::string& name);

// How many mapped windows have the name given.
int VisibleWindowCount(const std::string& name);

// Handles this process's events and sleeps in short steps until pred holds or the time is up.
bool WaitFor(const std::function<bool()>& pred, double seconds = 15.0);
// Keeps this process's windows alive for the time given.
void Pause(double seconds);

// The screen, with the client area's origin at origin, shows the picture over its rectangle r.
::testing::AssertionResult ScreenShows(const QImage& shot, TPoint origin, const TCanvas& picture,
                                       TRect r);

// Points of the intro window (client coordinates) inside and outside the outline that
// "intromask.gx" traces: a polygon of seven points from (68, 2) round to (2, 66).
extern const std::vector<TPoint> kInsideOutline;
extern const std::vector<TPoint> kOutsideOutline;

} // namespace xtest
