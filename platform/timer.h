// Message-driven timers: ticks arrive through the event loop, never on another thread.
#pragma once
#include <functional>
#include <memory>

class TTimer {
public:
    TTimer(int intervalMs = 1000, bool enabled = true);
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    int Interval() const { return IntervalMs; }
    // A running timer restarts with the new interval; 0 stops the ticks.
    void SetInterval(int ms);
    bool Enabled() const { return IsEnabled; }
    void SetEnabled(bool on);
    // Runs the handler now, as a tick would (tests use it; errors go to the error report).
    void Fire();

    std::function<void()> OnTimer;

private:
    void Apply();
    int IntervalMs;
    bool IsEnabled;
    struct Impl;
    std::unique_ptr<Impl> P;
};
