// For tests of the whole program: with GEMSTACK_VIRTUAL_PAD naming a FIFO at the start, a virtual
// pad is driven by the lines written into it, one command a line:
//   plug | unplug                 attach or pull out the virtual pad
//   press B | release B | tap B   B one of SDL's button names: a b x y back start dpup dpdown
//                                 dpleft dpright rightshoulder ...
//   stick V                       the left stick's x axis at V (-32768 .. 32767)
// The script is a feed of its own beside the gamepad: the window watches the FIFO and pumps the
// script while lines wait; one line is carried out a pump, and the gamepad is pumped at once
// after it (and between a tap's press and release), so that it takes the virtual pad's doings
// and hands them to its own target as any pad's.
#pragma once
#include "input/input_feed.h"
#include <memory>
#include <string>
#include <string_view>

class TGamepad;
class TVirtualPad;

class TPadScript : public TInputFeed {
public:
    // path: the FIFO; pad: the gamepad that takes the virtual pad, which outlives the script.
    TPadScript(std::string path, TGamepad& pad);
    ~TPadScript() override;
    TPadScript(const TPadScript&) = delete;
    TPadScript& operator=(const TPadScript&) = delete;

    // The script GEMSTACK_VIRTUAL_PAD names, or null when it is not set (or empty).
    static std::unique_ptr<TPadScript> FromEnvironment(TGamepad& pad);

    // Opens the FIFO. False, with one line on the standard error, when the path is no FIFO or
    // the gamepad has not started SDL (the virtual pad needs it); target goes unused, the pad's
    // inputs going to the gamepad's own. Once only.
    bool Start(TInputTarget& target) override;
    int WatchFd() const override { return Fd; }
    // Reads what was written and carries out the first line waiting.
    void FdReady() override { Pump(); }
    // While a whole line waits.
    bool NeedsPump() const override { return Text.find('\n') != std::string::npos; }
    void Pump() override;

private:
    void RunLine(std::string_view line);

    std::string Path;
    TGamepad& Pad;
    bool TriedStart = false;
    int Fd = -1;
    std::string Text; // read, not yet carried out
    std::unique_ptr<TVirtualPad> Virtual;
};
