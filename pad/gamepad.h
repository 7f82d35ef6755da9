// Gamepads through SDL's game-controller API (its joystick and event subsystems only: no SDL
// video, no signal handlers): the pads plugged in at any time, their buttons turned into the
// input door's inputs by the pad's mapping (pad/pad_mapping.h) for what the window has open.
//
// Costs nothing while no pad is attached: the window watches WatchFd (an inotify descriptor on
// /dev/input, which tells of a device node coming or going) and runs no timer; only while a pad
// is attached, or for a few seconds after a device node changed (udev opens it to users a moment
// later), does it pump every TInputFeed::kPumpMs.
//
// For tests of the whole program: with GEMSTACK_VIRTUAL_PAD naming a FIFO at the start, a virtual
// pad is driven by the lines written into it, one command a line, each pumped on its own:
//   plug | unplug                 attach or pull out the virtual pad
//   press B | release B | tap B   B one of SDL's button names: a b x y back start dpup dpdown
//                                 dpleft dpright rightshoulder ...
//   stick V                       the left stick's x axis at V (-32768 .. 32767)
// The FIFO is watched with the device folder through WatchFd and read at every pump; one line is
// carried out a pump, and the pumping goes on while lines wait.
#pragma once
#include "input/input_feed.h"
#include "pad/pad_mapping.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TVirtualPad;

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

    int WatchFd() const override { return EpollFd >= 0 ? EpollFd : InotifyFd; }
    void FdReady() override;
    bool NeedsPump() const override {
        return !Pads.empty() || SettlePumps > 0 || ScriptText.find('\n') != std::string::npos;
    }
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
    void PumpEvents();
    void OpenScript(const char* path);
    void ReadScript();
    void RunScriptLine(std::string_view line);
    TPadContext Ctx() const;

    std::string Dir;
    bool IsStarted = false;
    bool TriedStart = false;
    bool SaidUnmapped = false;
    int InotifyFd = -1;
    int SettlePumps = 0;
    int ScriptFd = -1;
    int EpollFd = -1; // the device folder's watch and the script's FIFO, as one descriptor
    std::string ScriptText;
    std::unique_ptr<TVirtualPad> ScriptPad;
    std::vector<TPad> Pads;
    TPadMapper Mapper;
};
