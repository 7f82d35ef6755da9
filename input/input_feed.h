// A feeder of the input door that the toolkit's own events do not wake (a gamepad): what the
// window's event loop must do for it, and nothing more. While it has nothing to watch and needs
// no pump, it costs the idle window no wakeup at all.
#pragma once

class TInputFeed {
public:
    // How often a feed that needs pumping is pumped: within one frame of a button's release.
    static constexpr int kPumpMs = 16;

    virtual ~TInputFeed() = default;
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
