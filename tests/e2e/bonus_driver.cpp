// The real game's bonus window on a real desktop, for the flow "bonus" of e2e.py: the main window
// shows a game whose next drop completes every tally (the intro is left out). A line "drop" on
// the input drops the piece, and the bonus window opens over the glass; once a kind is chosen
// and its stones are gone, the program prints the glass's bottom rows and ends.
#include "tests/e2e/driver_support.h"
#include "tests/support/game_access.h"
#include <string>

int main(int argc, char** argv) {
    TDriver d(argc, argv, TDriver::TStart::OneDropShort);
    return d.Run(
        [&](const std::string& line) {
            if (line == "drop") {
                TGameplay& game = GameOf(d.Window.Record());
                // A window manager's move may have taken the activation for a moment, which
                // pauses.
                if (game.Mode() == TMode::Paused)
                    game.SetPaused(false);
                game.DropPiece();
                PrintBottomRows(d.Window);
            }
            d.App.Terminate();
            return false;
        },
        [&] { d.App.Terminate(); });
}
