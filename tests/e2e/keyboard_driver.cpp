// The real game's main window for the flow of tests/e2e/keyboard_only.py: a game whose next drop
// completes every tally, as tests/e2e/bonus_driver.cpp lays it out (the intro is left out), and
// from there on the keyboard alone plays it. A line "glass" on the input prints the glass's
// bottom rows and "done"; the program ends as the game does, by Exit game.
#include "tests/e2e/driver_support.h"
#include <string>

int main(int argc, char** argv) {
    TDriver d(argc, argv, TDriver::TStart::OneDropShort);
    return d.Run([&](const std::string& line) {
        if (line == "glass")
            PrintBottomRows(d.Window);
        return true;
    });
}
