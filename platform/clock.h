// Time as the game sees it: blocking waits and the time of day. Tests put their own in place.
#pragma once
#include <cstdint>

class TClock {
public:
    virtual ~TClock() = default;
    // Presents what the windows have drawn, then blocks the thread without handling events.
    virtual void Sleep(int ms) = 0;
    // Milliseconds since midnight, UTC.
    virtual std::uint32_t TimeOfDayMs() = 0;
};

// The clock in force: the real one unless a test has set another.
TClock& Clock();
// nullptr puts the real clock back.
void SetClock(TClock* clock);

// Pushes every window's pending drawing to the screen at once.
void PresentAll();
