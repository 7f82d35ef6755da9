#include "pad/pad_script.h"
#include "pad/gamepad.h"
#include "pad/virtual_pad.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TPadScript::TPadScript(std::string path, TGamepad& pad) : Path(std::move(path)), Pad(pad) {}

TPadScript::~TPadScript() {
    // The virtual pad goes before the gamepad closes SDL.
    Virtual.reset();
    if (Fd >= 0)
        close(Fd);
}

std::unique_ptr<TPadScript> TPadScript::FromEnvironment(TGamepad& pad) {
    const char* path = std::getenv("GEMSTACK_VIRTUAL_PAD");
    if (!path || !*path)
        return nullptr;
    return std::make_unique<TPadScript>(path, pad);
}

bool TPadScript::Start(TInputTarget&) {
    if (TriedStart)
        return Fd >= 0;
    TriedStart = true;
    // The virtual pad is SDL's: SDL starts now, whether or not a pad was seen.
    if (!Pad.StartSdl()) {
        std::fprintf(stderr, "gemstack: GEMSTACK_VIRTUAL_PAD: no gamepads to drive\n");
        return false;
    }
    // Read and write: with no writer left the FIFO would read as ended, and be readable for ever.
    Fd = open(Path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (Fd < 0 || fstat(Fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
        std::fprintf(stderr, "gemstack: GEMSTACK_VIRTUAL_PAD: %s is no FIFO to read\n",
                     Path.c_str());
        if (Fd >= 0)
            close(Fd);
        Fd = -1;
        return false;
    }
    return true;
}

void TPadScript::Pump() {
    if (Fd < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(Fd, buffer, sizeof buffer);
        if (n > 0)
            Text.append(buffer, std::size_t(n));
        else if (!(n < 0 && errno == EINTR))
            break;
    }
    // One line a pump, as a player presses, so that the window takes each input (opens or
    // closes a question) before the next; taken off the front first, since its input may open a
    // modal window whose loop pumps again.
    const std::size_t end = Text.find('\n');
    if (end == std::string::npos)
        return;
    const std::string line = Text.substr(0, end);
    Text.erase(0, end + 1);
    RunLine(line);
}

void TPadScript::RunLine(std::string_view line) {
    const std::size_t space = line.find(' ');
    const std::string_view command = line.substr(0, space);
    const std::string arg(space == std::string_view::npos ? "" : line.substr(space + 1));
    const SDL_GameControllerButton button =
        Pad.Sdl() ? Pad.Sdl()->GameControllerGetButtonFromString(arg.c_str())
                  : SDL_CONTROLLER_BUTTON_INVALID;
    if (command == "plug") {
        if (!Virtual)
            Virtual = std::make_unique<TVirtualPad>(Pad.Sdl());
    } else if (command == "unplug") {
        Virtual.reset();
    } else if (Virtual && command == "stick") {
        Virtual->SetAxis(SDL_CONTROLLER_AXIS_LEFTX,
                         Sint16(std::clamp(std::atoi(arg.c_str()), -32768, 32767)));
    } else if (Virtual && button != SDL_CONTROLLER_BUTTON_INVALID &&
               (command == "press" || command == "release" || command == "tap")) {
        Virtual->Set(button, command != "release");
        if (command == "tap") {
            Pad.PumpEvents();
            Virtual->Set(button, false);
        }
    } else if (!line.empty()) {
        std::fprintf(stderr, "gemstack: GEMSTACK_VIRTUAL_PAD: \"%.*s\" is not done\n",
                     int(line.size()), line.data());
    }
    Pad.PumpEvents();
}
