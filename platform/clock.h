// The clock in force for the windows: the real one, which presents the windows' drawing before
// it blocks, unless a test has set another.
#pragma once
#include "base/clock.h"

// The clock in force: the real one unless a test has set another.
TClock& Clock();
// nullptr puts the real clock back.
void SetClock(TClock* clock);

// Pushes every window's pending drawing to the screen at once.
void PresentAll();
