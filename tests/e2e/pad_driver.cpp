// The real game's window with its devices, for the flow "pad_alone" of devices.py: the main
// window at the start prompt (the intro left out), its gamepad and the virtual pad that
// GEMSTACK_VIRTUAL_PAD names started as the program starts them. The pad plays; lines on the
// input only arrange and read:
//   arrange   the game the pad started is put one drop short of the bonus: lines of every kind
//             and two stones of kind 8 left over, every tally at 9; answers "arranged", or
//             "no game" when none runs
//   mode      the game's mode (ModeName)
//   rows      the glass's bottom five rows, then "done"
// The end of the input ends the program.
#include "tests/e2e/driver_support.h"
#include "tests/support/game_access.h"
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    TDriver d(argc, argv, TDriver::TStart::Devices);
    return d.Run(
        [&](const std::string& line) {
            TGameplay& game = GameOf(d.Window.Record());
            if (line == "mode") {
                std::cout << ModeName(game.Mode()) << std::endl;
            } else if (line == "rows") {
                PrintBottomRows(d.Window);
            } else if (line == "arrange") {
                if (game.Mode() == TMode::Paused) // the activation taken for a moment pauses
                    game.SetPaused(false);
                if (game.Mode() != TMode::Running) {
                    std::cout << "no game" << std::endl;
                    return true;
                }
                // As the bonus flow's driver has it, with kinds 4 and 8 swapped: the drop into
                // the empty column completes every tally, and the frame moved left once from
                // where the bonus window opens comes to kind 8.
                ArrangeOneDropShort(d.Window, {"8..8...", //
                                               "777444.", //
                                               "555666.", //
                                               "333888.", //
                                               "111222."});
                std::cout << "arranged" << std::endl;
            }
            return true;
        },
        [&] { d.App.Terminate(); });
}
