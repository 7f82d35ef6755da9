// What the driver programs of the end-to-end flows share: the real game's main window shown as
// the game shows it (the intro left out), a game laid out one drop short of the bonus window,
// and the talk with the flow, a line at a time on the standard input and output.
#pragma once
#include "app/game_window.h"
#include "tests/support/glass_picture.h"
#include <functional>
#include <string>

// Eight lines, one of each kind, each short of its stone in the empty last column; two stones
// of kind 4 are left over.
extern const TPicture kOneDropShort;

// Lays the window's running game out as glass with the piece 5, 6, 7 over the empty column and
// every tally at 9: the drop completes them all. The fall timer stops, so the piece waits for
// the player's drop (which starts it again).
void ArrangeOneDropShort(TGameWindow& w, const TPicture& glass = kOneDropShort);

// Writes the glass's bottom five rows, a line each, then "done".
void PrintBottomRows(TGameWindow& w);

// A driver's application, titled as the game's, and its main window, created with the intro's
// launcher and pusher stopped and its bonus window created, centred and shown. Errors go to the
// standard error: no decoder library stands beside a driver, so no tunes, and nothing to report.
class TDriver {
public:
    // What the window starts with: a new game one drop short of the bonus (kOneDropShort), or
    // the devices, as the program starts them.
    enum class TStart { OneDropShort, Devices };

    TDriver(int& argc, char** argv, TStart start);
    // Says "ready" and runs the application's loop, handing each line of the standard input to
    // onLine, which answers whether to read on. At the end of the input the reading stops and
    // onEnd, when given, runs. Returns what the loop returns, or 1 at once when the window
    // could not be created.
    int Run(const std::function<bool(const std::string&)>& onLine,
            const std::function<void()>& onEnd = {});

    TApplication App;
    TGameWindow Window;
};
