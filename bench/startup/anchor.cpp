// The yardstick for the game's start-up: a bare frameless 359 x 500 Qt window that loads the
// decoder library as the game does (by its bare name, through the run path), starts it before
// the window is made, shows the window and 200 ms later plays "intro.mp3" from the current
// folder, as the intro does. Nothing else: what the game takes beyond this is its own cost.
#include "mpegdll/mpegdll.h"
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <dlfcn.h>

namespace {
template <typename F> F Export(void* lib, const char* name) {
    return reinterpret_cast<F>(dlsym(lib, name));
}
} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM") && std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    void* lib = dlopen("libmpegdll.so", RTLD_NOW | RTLD_LOCAL);
    auto init = lib ? Export<TMpegInit>(lib, "init") : nullptr;
    if (init)
        init();
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(359, 500);
    window.show();
    static unsigned char ended = 0;
    QTimer::singleShot(200, [lib] {
        auto open = lib ? Export<TMpegOpen>(lib, "Open") : nullptr;
        auto play = lib ? Export<TMpegPlay>(lib, "Play") : nullptr;
        auto priority = lib ? Export<TMpegSetPriority>(lib, "SetPriority") : nullptr;
        auto device = lib ? Export<TMpegSetOutputDevice>(lib, "SetOutputDevice") : nullptr;
        static char outName[MPEG_OUTNAME_SIZE] = {};
        if (open && play && priority && device &&
            open("intro.mp3", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) ==
                0) {
            priority(0);
            device(MPEG_DEVICE_WAVEMAPPER, outName);
            play(0, 0, &ended);
        }
    });
    return QApplication::exec();
}
