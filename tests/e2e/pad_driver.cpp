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
#include "app/game_window.h"
#include "base/product.h"
#include "tests/support/game_access.h"
#include "tests/support/glass_picture.h"
#include <QObject>
#include <QSocketNotifier>
#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    TApplication app(argc, argv, kAppId);
    app.Title = "Gemstack";
    // No decoder library beside this program: no tunes, and nothing to report.
    app.ErrorReportHook = [](const std::string& m) { std::cerr << "error report: " << m << "\n"; };

    TGameWindow w;
    w.Create();
    if (!w.Created())
        return 1;
    w.Intro().launcher.SetEnabled(false);
    w.Intro().pusher.SetEnabled(false);
    w.BonusWindow().Create();
    w.CentreOnScreen();
    w.Show();
    w.StartDevices();

    QObject guard;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &guard, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            app.Terminate();
            return;
        }
        TGameplay& game = GameOf(w.Record());
        if (line == "mode") {
            std::cout << ModeName(game.Mode()) << std::endl;
        } else if (line == "rows") {
            for (const std::string& row : BottomRows(game.State(), 5))
                std::cout << row << "\n";
            std::cout << "done" << std::endl;
        } else if (line == "arrange") {
            if (game.Mode() == TMode::Paused) // the activation taken for a moment pauses
                game.SetPaused(false);
            if (game.Mode() != TMode::Running) {
                std::cout << "no game" << std::endl;
                return;
            }
            // As the bonus flow's driver has it, with kinds 4 and 8 swapped: the drop into the
            // empty column completes every tally, and the frame moved left once from where the
            // bonus window opens comes to kind 8.
            w.FallTimer().SetEnabled(false);
            SetGlass(game.Arrange(), {"8..8...", //
                                      "777444.", //
                                      "555666.", //
                                      "333888.", //
                                      "111222."});
            PlacePiece(game.Arrange(), 7, 3, {5, 6, 7});
            for (int k = 1; k <= kKinds; ++k)
                game.Arrange().Game.Tallies[k] = 9;
            w.Repaint();
            std::cout << "arranged" << std::endl;
        }
    });
    std::cout << "ready" << std::endl;
    return app.Run();
}
