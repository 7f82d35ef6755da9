// A feeder of the input door that the toolkit's own events do not wake (a gamepad): what the
// window tells it, where its inputs go, and what the window's event loop must do for it, and
// nothing more. While it has nothing to watch and needs no pump, it costs the idle window no
// wakeup at all.
#pragma once
#include "input/player_input.h"
#include <cstddef>

// What the window tells a feed about what is open. NameLength and MaxNameLength matter only in
// the name entry: the characters typed so far, and how many the name may hold.
struct TInputContext {
    TInputScene Scene = TInputScene::Play;
    std::size_t NameLength = 0;
    std::size_t MaxNameLength = 0;
    // On the top-ten list: no game runs under it, so what starts one at the start prompt starts
    // one here too.
    bool NoGame = false;
    // One of the game's own windows has the focus. While another program's (or the help's) has
    // it, a device's presses are dropped, not kept for later.
    bool Focused = true;
};

// Where a feed's inputs go: the window, in the program.
class TInputTarget {
public:
    virtual ~TInputTarget() = default;
    // What is open now; asked at each of the device's events that means something.
    virtual TInputContext Context() const = 0;
    // An input for the door; it may open a modal window whose loop pumps the feeds again.
    virtual void Act(const TPlayerInput& input) = 0;
    // A device in use went away: a running game pauses, as when the focus goes.
    virtual void DeviceLost() = 0;
};

class TInputFeed {
public:
    // How often a feed that needs pumping is pumped: within one frame of a button's release.
    static constexpr int kPumpMs = 16;

    virtual ~TInputFeed() = default;
    // Starts the device, its inputs for target, which outlives the feed. False, with one line
    // on the standard error saying why, when it cannot start: the game then plays without it,
    // and the feed is neither watched nor pumped. Once only; a second call answers the first.
    virtual bool Start(TInputTarget& target) = 0;
    // A descriptor the loop watches for reading, or -1 when there is none; it stays the same
    // from the feed's start to its end.
    virtual int WatchFd() const = 0;
    // The descriptor is readable: the feed reads it (it never blocks) and takes what it means.
    virtual void FdReady() = 0;
    // Whether the loop must call Pump every kPumpMs now. Asked again after each FdReady and Pump.
    virtual bool NeedsPump() const = 0;
    // Takes what the device has to say and hands it on; never blocks.
    virtual void Pump() = 0;
};
