// Gamepads through SDL's game-controller API (its joystick and event subsystems only: no SDL
// video, no signal handlers), SDL's library loaded only when the feed starts (pad/sdl_library.h):
// the pads plugged in at any time, their buttons turned into the
// input door's inputs by the pad's mapping (pad/pad_mapping.h) for what the target has open.
//
// Costs nothing while no pad is attached: the window watches WatchFd (an inotify descriptor on
// /dev/input, which tells of a device node coming or going) and runs no timer. The window's pad
// loads SDL only once a pad may be there (TSdlStart::WhenPadSeen): SDL's libraries and its start
// then cost neither the first window nor the memory of a game played by keyboard. Only while a pad
// is attached, or for a few seconds after a device node changed (udev opens it to users a moment
// later), does it pump every TInputFeed::kPumpMs; a button held in the name entry repeats on
// those pumps (TPadMapper::Tick). The tests of the whole program drive a virtual
// pad into it through a script of their own (pad/pad_script.h).
#pragma once
#include "input/input_feed.h"
#include "pad/pad_mapping.h"
#include "pad/sdl_library.h"
#include <cstdint>
#include <string>
#include <vector>

// When Start loads and starts SDL: at once, or only when dir holds a game controller's node
// (a joystick node, or an event node with a pad's buttons) at the start, or when any node comes
// or changes there later, or at StartSdl.
enum class TSdlStart { AtOnce, WhenPadSeen };

// Whether the device folder dir may hold a game controller now: a js* node, or an event* node
// whose key capabilities in classDir (sysfs's input class) have a joystick's or a gamepad's
// buttons, or one whose capabilities cannot be read. False for a folder that cannot be read.
bool MayHoldPad(const std::string& dir, const std::string& classDir = "/sys/class/input");

class TGamepad : public TInputFeed {
public:
    // dir: the folder of device nodes to watch for pads coming and going; load: where the start
    // takes SDL's functions from.
    explicit TGamepad(std::string dir = "/dev/input", TSdlLoader load = LoadSdl,
                      TSdlStart when = TSdlStart::AtOnce);
    ~TGamepad() override;
    TGamepad(const TGamepad&) = delete;
    TGamepad& operator=(const TGamepad&) = delete;

    // Loads SDL's library, starts its game-controller subsystem and takes the pads already
    // attached, their inputs for target and a pad in use pulled out its DeviceLost. False, with
    // one line on the standard error saying why, when the library is missing or SDL cannot start
    // the subsystem: the game then plays by keyboard, and the pad costs nothing. Once only.
    // WhenPadSeen with no pad in sight: only watches dir, true, and SDL starts later as said.
    bool Start(TInputTarget& target) override;
    // After a Start that waits for a pad: loads and starts SDL now, as Start would have. Whether
    // SDL is started; false before Start.
    bool StartSdl();
    bool Started() const { return IsStarted; }
    // SDL's functions, once started; null before.
    const TSdl* Sdl() const { return IsStarted ? S : nullptr; }
    // The pads opened now.
    std::size_t PadCount() const { return Pads.size(); }

    int WatchFd() const override { return InotifyFd; }
    void FdReady() override;
    bool NeedsPump() const override { return !Pads.empty() || SettlePumps > 0; }
    void Pump() override;
    // Takes SDL's events now and hands them on, as Pump does, without counting a pump of the
    // settling after a device node changed: for a virtual pad just moved in the process.
    void PumpEvents();

    // How many pumps follow a change in the device folder while no pad has appeared (3 s).
    static constexpr int kSettlePumps = 3000 / kPumpMs;

private:
    struct TPad {
        std::int32_t Id;
        void* Controller;
    };
    void Added(int deviceIndex);
    void Removed(std::int32_t id);
    // Opened, and still attached now that the events are pumped.
    bool InPlay(std::int32_t id) const;
    void Deliver(const std::vector<TPlayerInput>& inputs);
    TInputContext Ctx() const;
    void WatchDir();

    std::string Dir;
    TSdlLoader Load;
    TSdlStart When;
    bool TriedSdl = false;
    const TSdl* S = nullptr;
    bool IsStarted = false;
    bool TriedStart = false;
    bool SaidUnmapped = false;
    int InotifyFd = -1;
    int SettlePumps = 0;
    TInputTarget* Target = nullptr;
    std::vector<TPad> Pads;
    TPadMapper Mapper;
};
