// Time as the game sees it: blocking waits and the time of day. A service handed to what needs
// it, so that tests and replays put their own in place.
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
