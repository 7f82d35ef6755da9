// The real game's main window for the flow of tests/e2e/keyboard_only.py: a game whose next drop
// completes every tally, as tests/e2e/bonus_driver.cpp lays it out (the intro is left out), and
// from there on the keyboard alone plays it. A line "glass" on the input prints the glass's
// bottom rows and "done"; the program ends as the game does, by Exit game.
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

    // Eight lines, one of each kind, with every tally at 9: the piece dropped into the empty
    // column completes them all. Two stones of kind 4 are left over. The piece waits for the
    // player's drop; the drop starts the fall timer again.
    GameOf(w.Record()).NewGame();
    w.FallTimer().SetEnabled(false);
    SetGlass(GameOf(w.Record()).Arrange(), {"4..4...", //
                                            "777888.", //
                                            "555666.", //
                                            "333444.", //
                                            "111222."});
    PlacePiece(GameOf(w.Record()).Arrange(), 7, 3, {5, 6, 7});
    for (int k = 1; k <= kKinds; ++k)
        GameOf(w.Record()).Arrange().Game.Tallies[k] = 9;
    w.Repaint();

    QObject guard;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &guard, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            input.setEnabled(false);
            return;
        }
        if (line == "glass") {
            for (const std::string& row : BottomRows(GameOf(w.Record()).State(), 5))
                std::cout << row << "\n";
            std::cout << "done" << std::endl;
        }
    });
    std::cout << "ready" << std::endl;
    return app.Run();
}
