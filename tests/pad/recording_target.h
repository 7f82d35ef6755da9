// The window as the pad's tests play it: what is open is set by the test, the inputs and the
// devices lost are kept, and an input may run a step of the test (a modal window's loop).
#pragma once
#include "input/input_feed.h"
#include <functional>
#include <vector>

struct TRecordingTarget : TInputTarget {
    TInputContext Ctx;
    std::vector<TPlayerInput> Inputs;
    int Lost = 0;
    // Run after each input is kept.
    std::function<void(const TPlayerInput&)> OnAct;

    TInputContext Context() const override { return Ctx; }
    void Act(const TPlayerInput& input) override {
        Inputs.push_back(input);
        if (OnAct)
            OnAct(input);
    }
    void DeviceLost() override { ++Lost; }
};
