// Gamepads through SDL's game-controller API (its joystick and event subsystems only: no SDL
// video, no signal handlers): the pads plugged in at any time, their buttons turned into the
// input door's inputs by the pad's mapping (pad/pad_mapping.h) for what the window has open.
//
// Costs nothing while no pad is attached: the window watches WatchFd (an inotify descriptor on
// /dev/input, which tells of a device node coming or going) and runs no timer; only while a pad
// is attached, or for a few seconds after a device node changed (udev opens it to users a moment
// later), does it pump every TInputFeed::kPumpMs.
#pragma once
#include "input/input_feed.h"
#include "pad/pad_mapping.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TGamepad : public TInputFeed {
public:
    // dir: the folder of device nodes to watch for pads coming and going.
    explicit TGamepad(std::string dir = "/dev/input");
    ~TGamepad() override;
    TGamepad(const TGamepad&) = delete;
    TGamepad& operator=(const TGamepad&) = delete;

    // What is open, asked at each button's press and release.
    std::function<TPadContext()> Context;
    // An input for the door; it may open a modal window whose loop pumps the pad again.
    std::function<void(const TPlayerInput&)> OnInput;
    // A pad in use was pulled out: a running game pauses, as on the loss of the focus.
    std::function<void()> OnPadLost;

    // Starts SDL's game-controller subsystem and takes the pads already attached. False, with
    // one line on the standard error saying why, when SDL cannot start it: the game then plays
    // by keyboard, and the pad costs nothing. Once only.
    bool Start();
    bool Started() const { return IsStarted; }
    // The pads opened now.
    std::size_t PadCount() const { return Pads.size(); }

    int WatchFd() const override { return InotifyFd; }
    void FdReady() override;
    bool NeedsPump() const override { return !Pads.empty() || SettlePumps > 0; }
    void Pump() override;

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
    TPadContext Ctx() const;

    std::string Dir;
    bool IsStarted = false;
    bool TriedStart = false;
    bool SaidUnmapped = false;
    int InotifyFd = -1;
    int SettlePumps = 0;
    std::vector<TPad> Pads;
    TPadMapper Mapper;
};
