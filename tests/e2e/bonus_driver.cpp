// The real game's bonus window on a real desktop, for the flow "bonus" of e2e.py: the main window
// shows a game whose next drop completes every tally (the intro is left out). A line "drop" on
// the input drops the piece, and the bonus window opens over the glass; once a kind is chosen
// and its stones are gone, the program prints the glass's bottom rows and ends.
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

    // Eight lines, one of each kind, with every tally at 9: the drop into the empty column
    // completes them all. Two stones of kind 4 are left over.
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
        if (!std::getline(std::cin, line) || line != "drop") {
            app.Terminate();
            return;
        }
        input.setEnabled(false);
        // A window manager's move may have taken the activation for a moment, which pauses.
        if (GameOf(w.Record()).Mode() == TMode::Paused)
            GameOf(w.Record()).SetPaused(false);
        GameOf(w.Record()).DropPiece();
        for (const std::string& row : BottomRows(GameOf(w.Record()).State(), 5))
            std::cout << row << "\n";
        std::cout << "done" << std::endl;
        app.Terminate();
    });
    std::cout << "ready" << std::endl;
    return app.Run();
}
