#include "pad/gamepad.h"
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <linux/input-event-codes.h>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

static_assert(int(TPadButton::A) == SDL_CONTROLLER_BUTTON_A);
static_assert(int(TPadButton::Start) == SDL_CONTROLLER_BUTTON_START);
static_assert(int(TPadButton::RightShoulder) == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
static_assert(int(TPadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(int(TPadButton::Touchpad) == SDL_CONTROLLER_BUTTON_TOUCHPAD);
static_assert(int(TPadButton::StickLeft) == SDL_CONTROLLER_BUTTON_MAX);

namespace {

// SDL's messages, on one line.
std::string OneLine(const char* text) {
    std::string s = text ? text : "";
    std::replace_if(
        s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return s.empty() ? "no reason given" : s;
}

// A steady clock's milliseconds, for a held button's repeats.
std::uint64_t NowMs() {
    using namespace std::chrono;
    return std::uint64_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Whether the key capabilities of sysfs (hexadecimal words of the machine's long, the highest
// first) hold a button from BTN_JOYSTICK up to BTN_DIGI, the joysticks' and the gamepads'.
bool HasPadButtons(const std::string& capabilities) {
    std::istringstream in(capabilities);
    std::vector<unsigned long> words;
    for (std::string w; in >> w;)
        words.push_back(std::stoul(w, nullptr, 16));
    constexpr unsigned kBits = sizeof(unsigned long) * 8;
    for (unsigned bit = BTN_JOYSTICK; bit < BTN_DIGI; ++bit) {
        const std::size_t word = bit / kBits; // counted from the last word
        if (word < words.size() && (words[words.size() - 1 - word] >> (bit % kBits) & 1))
            return true;
    }
    return false;
}

} // namespace

bool MayHoldPad(const std::string& dir, const std::string& classDir) {
    DIR* d = opendir(dir.c_str());
    if (!d)
        return false;
    bool pad = false;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.rfind("js", 0) == 0) {
            pad = true;
        } else if (name.rfind("event", 0) == 0) {
            std::ifstream caps(classDir + "/" + name + "/device/capabilities/key");
            std::string line;
            try {
                pad = !std::getline(caps, line) || HasPadButtons(line);
            } catch (const std::exception&) {
                pad = true; // not what sysfs writes: SDL is to judge
            }
        }
        if (pad)
            break;
    }
    closedir(d);
    return pad;
}

TGamepad::TGamepad(std::string dir, TSdlLoader load, TSdlStart when)
    : Dir(std::move(dir)), Load(load), When(when) {}

TGamepad::~TGamepad() {
    if (InotifyFd >= 0)
        close(InotifyFd);
    if (!IsStarted)
        return;
    for (const TPad& p : Pads)
        S->GameControllerClose(static_cast<SDL_GameController*>(p.Controller));
    S->QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    S->Quit();
}

bool TGamepad::Start(TInputTarget& target) {
    if (TriedStart)
        return IsStarted || (When == TSdlStart::WhenPadSeen && !TriedSdl);
    TriedStart = true;
    Target = &target;
    if (When == TSdlStart::WhenPadSeen && !MayHoldPad(Dir)) {
        WatchDir();
        return true;
    }
    return StartSdl();
}

bool TGamepad::StartSdl() {
    if (!Target || TriedSdl)
        return IsStarted;
    TriedSdl = true;
    std::string why;
    S = Load(why);
    if (!S) {
        std::fprintf(stderr, "gemstack: no gamepads, the game plays by keyboard: %s\n",
                     OneLine(why.c_str()).c_str());
        return false;
    }
    // The window handles the signals; SDL would take SIGINT and SIGTERM for a quit event.
    S->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // There is no SDL window to have the focus: a pad's events always come.
    S->SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Without a udev daemon (a container, a small system) SDL's udev monitor would never tell of
    // a pad plugged in later; SDL then watches the device folder itself. A player's own setting
    // of these stays.
    if (access("/run/udev/control", F_OK) != 0) {
        setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 0);
        setenv("SDL_HIDAPI_JOYSTICK_DISABLE_UDEV", "1", 0);
    }
    if (S->InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "gemstack: no gamepads, the game plays by keyboard: %s\n",
                     OneLine(S->GetError()).c_str());
        return false;
    }
    IsStarted = true;
    WatchDir();
    Pump(); // the pads attached already
    return true;
}

void TGamepad::WatchDir() {
    if (InotifyFd >= 0)
        return;
    // Without the folder (a container, a machine without input devices) nothing is watched:
    // pads still work if attached at the start, and virtual ones whenever pumped. Nodes coming,
    // going and opened to users (their modes and ACLs); not reads and writes, which every move
    // of the mouse makes.
    InotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (InotifyFd >= 0 &&
        inotify_add_watch(InotifyFd, Dir.c_str(),
                          IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM) < 0) {
        close(InotifyFd);
        InotifyFd = -1;
    }
}

void TGamepad::FdReady() {
    if (InotifyFd < 0)
        return;
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    for (;;) {
        const ssize_t n = read(InotifyFd, buffer, sizeof buffer);
        if (n > 0) {
            changed = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: all read
    }
    if (changed)
        SettlePumps = kSettlePumps;
    // A node came or changed before SDL started: a pad may have come, and SDL is to look.
    if (!IsStarted && !(changed && StartSdl()))
        return;
    Pump();
}

TInputContext TGamepad::Ctx() const {
    return Target->Context();
}

void TGamepad::Deliver(const std::vector<TPlayerInput>& inputs) {
    for (const TPlayerInput& in : inputs)
        Target->Act(in);
}

void TGamepad::Pump() {
    if (!IsStarted)
        return;
    if (SettlePumps > 0)
        --SettlePumps;
    PumpEvents();
    // A held button's repeats come on the pumps: while a pad is attached they run anyway.
    if (!Pads.empty())
        Deliver(Mapper.Tick(NowMs(), Ctx()));
}

void TGamepad::PumpEvents() {
    if (!IsStarted)
        return;
    S->PumpEvents();
    // One event at a time: an input may open a modal window whose loop pumps again, and the
    // events after it then belong to that window.
    SDL_Event e;
    while (S->PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Added(e.cdevice.which); // a device index
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            Removed(e.cdevice.which); // an instance id
            break;
        case SDL_JOYDEVICEADDED:
            if (!S->IsGameController(e.jdevice.which) && !SaidUnmapped) {
                SaidUnmapped = true;
                const char* name = S->JoystickNameForIndex(e.jdevice.which);
                std::fprintf(stderr, "gemstack: the pad \"%s\" has no known button mapping\n",
                             OneLine(name).c_str());
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            Deliver(Mapper.Pressed(e.cbutton.which, TPadButton(e.cbutton.button), Ctx(), NowMs()));
            break;
        case SDL_CONTROLLERBUTTONUP:
            // A pad pulled out lets go of its buttons and its stick before it is gone.
            if (!InPlay(e.cbutton.which))
                break;
            Deliver(Mapper.Released(e.cbutton.which, TPadButton(e.cbutton.button), Ctx()));
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX && InPlay(e.caxis.which))
                Deliver(Mapper.StickMoved(e.caxis.which, e.caxis.value, Ctx()));
            break;
        default:
            break; // the joysticks' own events, which the controllers' are made from
        }
    }
}

bool TGamepad::InPlay(std::int32_t id) const {
    auto it = std::find_if(Pads.begin(), Pads.end(), [id](const TPad& p) { return p.Id == id; });
    return it != Pads.end() &&
           S->GameControllerGetAttached(static_cast<SDL_GameController*>(it->Controller));
}

void TGamepad::Added(int deviceIndex) {
    const SDL_JoystickID id = S->JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || std::any_of(Pads.begin(), Pads.end(), [id](const TPad& p) { return p.Id == id; }))
        return; // gone again, or opened already
    SDL_GameController* c = S->GameControllerOpen(deviceIndex);
    if (!c)
        return;
    Pads.push_back({id, c});
    SettlePumps = 0;
    Mapper.Forget(id);
    // Where the stick rests now; opening also sends axis motion, which this makes harmless.
    Mapper.StickMoved(id, S->GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX), Ctx());
}

void TGamepad::Removed(std::int32_t id) {
    auto it = std::find_if(Pads.begin(), Pads.end(), [id](const TPad& p) { return p.Id == id; });
    if (it == Pads.end())
        return;
    S->GameControllerClose(static_cast<SDL_GameController*>(it->Controller));
    Pads.erase(it);
    Mapper.Forget(id);
    Target->DeviceLost();
}
