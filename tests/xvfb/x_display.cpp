#include "tests/xvfb/x_display.h"
#include "platform/application.h"
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>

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
    pclose(p);
    return out;
}

QImage Shot(const std::string& name) {
    const std::string path = std::string(SHOT_DIR) + "/" + name + ".png";
    Run("import -window root '" + path + "'");
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

TColor At(const QImage& shot, int x, int y) {
    if (x < 0 || y < 0 || x >= shot.width() || y >= shot.height())
        return 0xff000000u; // no colour of the screen
    return TColor(shot.pixel(x, y) & 0xffffffu);
}

void Click(int x, int y, int button) {
    Run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 click " +
        std::to_string(button));
}

void Key(const std::string& name) {
    Run("xdotool key " + name);
}

std::vector<TXWindow> VisibleWindows(long pid, const std::string& name) {
    const std::string search = pid ? "--pid " + std::to_string(pid) : "--name '^" + name + "$'";
    std::vector<TXWindow> found;
    std::istringstream ids(Run("xdotool search --onlyvisible " + search + " 2>/dev/null"));
    std::string id;
    while (ids >> id) {
        TXWindow w;
        w.Id = id;
        std::istringstream geometry(Run("xdotool getwindowgeometry --shell " + id));
        std::string line;
        while (std::getline(geometry, line)) {
            const auto eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            const std::string key = line.substr(0, eq);
            const int value = std::atoi(line.c_str() + eq + 1);
            if (key == "X")
                w.X = value;
            else if (key == "Y")
                w.Y = value;
            else if (key == "WIDTH")
                w.Width = value;
            else if (key == "HEIGHT")
                w.Height = value;
        }
        w.Name = Run("xdotool getwindowname " + id);
        while (!w.Name.empty() && w.Name.back() == '\n')
            w.Name.pop_back();
        found.push_back(w);
    }
    return found;
}

std::string FocusWindow() {
    std::string id = Run("xdotool getwindowfocus");
    while (!id.empty() && id.back() == '\n')
        id.pop_back();
    return id;
}

bool WaitFor(const std::function<bool()>& pred, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        Application->ProcessMessages();
        QGuiApplication::sync();
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

const std::vector<TPoint> kInsideOutline{{160, 144}, {70, 5},    {250, 5}, {314, 70},
                                         {314, 150}, {160, 282}, {5, 150}, {5, 70}};
const std::vector<TPoint> kOutsideOutline{{0, 0},   {319, 0},  {0, 288},   {319, 288},
                                          {160, 0}, {160, 1},  {1, 100},   {318, 100},
                                          {30, 20}, {290, 20}, {100, 250}, {220, 250}};

} // namespace xtest
