/*
 * Drives and observes a real X server through command-line tools, each started by Run, which
 * blocks until its command ends. Input functions only send events; this process handles them when
 * WaitFor next pumps its queue. A test therefore sends input, then calls WaitFor with a condition
 * or Pause, and reads the screen through Shot and At.
 */
#include "tests/xvfb/x_display.h"
#include "platform/application.h"
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#ifndef SHOT_DIR
#error "SHOT_DIR must name the folder for the screenshots"
#endif

namespace xtest {

std::string Run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        throw std::runtime_error("cannot run " + command);
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    // Waits for the command to exit, so a file it writes is finished when Run returns. The exit
    // status is dropped: a failing command yields just what it printed.
    pclose(p);
    return out;
}

QImage Shot(const std::string& name) {
    // Tests on servers of their own run side by side and take shots of the same names: each is
    // read from a file of this process's, then put in place whole under its name to look at.
    const std::string path = std::string(SHOT_DIR) + "/" + name + ".png";
    const std::string own = path + "." + std::to_string(::getpid()) + ".png";
    Run("import -window root '" + own + "'");
    QImage shot = QImage(QString::fromStdString(own)).convertToFormat(QImage::Format_RGB32);
    std::rename(own.c_str(), path.c_str());
    return shot;
}

TColor At(const QImage& shot, int x, int y) {
    // An image that failed to load is null, with width and height 0, so every point of it lands
    // here.
    if (x < 0 || y < 0 || x >= shot.width() || y >= shot.height())
        return 0xff000000u; // no colour of the screen
    // Drops the alpha byte, so no pixel read can equal the value above, whose top byte is set.
    return TColor(shot.pixel(x, y) & 0xffffffu);
}

void Click(int x, int y, int button) {
    Run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 click " +
        std::to_string(button));
}

void Key(const std::string& name) {
    Run("xdotool key " + name);
}

int VisibleWindowCount(const std::string& name) {
    // The name is matched as a pattern; the anchors keep longer titles out of the count.
    std::istringstream ids(Run("xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null"));
    int count = 0;
    for (std::string id; ids >> id;)
        ++count;
    return count;
}

bool WaitFor(const std::function<bool()>& pred, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        Application->ProcessMessages();
        // Flushes this process's drawing to the server before pred may take a screenshot.
        QGuiApplication::sync();
        if (pred())
            return true;
        // Checked after pred, so pred runs at least once, and a slow one can overrun the limit.
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void Pause(double seconds) {
    WaitFor([] { return false; }, seconds);
}

::testing::AssertionResult ScreenShows(const QImage& shot, TPoint origin, const TCanvas& picture,
                                       TRect r) {
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (At(shot, origin.X + x, origin.Y + y) != picture.Pixel(x, y))
                return ::testing::AssertionFailure()
                       << "window pixel (" << x << ", " << y << ") is " << std::hex
                       << At(shot, origin.X + x, origin.Y + y) << " on the screen, "
                       << picture.Pixel(x, y) << " in the picture";
    return ::testing::AssertionSuccess();
}

const std::vector<TPoint> kInsideOutline{{160, 144}, {70, 5},    {250, 5}, {314, 70},
                                         {314, 150}, {160, 282}, {5, 150}, {5, 70}};
// The cut corner's edge from (68, 2) to (2, 66) passes x = 30 at about y = 39, so (30, 20) lies
// outside.
const std::vector<TPoint> kOutsideOutline{{0, 0},   {319, 0},  {0, 288},   {319, 288},
                                          {160, 0}, {160, 1},  {1, 100},   {318, 100},
                                          {30, 20}, {290, 20}, {100, 250}, {220, 250}};

} // namespace xtest
