/*
 * Sets up the game's window for the driver programs and runs a line-based dialogue with the flow
 * that controls them. The constructor creates the window and either starts the devices or lays out
 * a prepared game; Run then feeds input lines to the driver's handler from within the
 * application's loop. A window that could not be created cuts the constructor short, and Run
 * checks for that again before it starts.
 */
#include "tests/e2e/driver_support.h"
#include "base/product.h"
#include "tests/support/game_access.h"
#include <QObject>
#include <QSocketNotifier>
#include <iostream>
#include <unistd.h>

const TPicture kOneDropShort = {"4..4...", //
                                "777888.", //
                                "555666.", //
                                "333444.", //
                                "111222."};

void ArrangeOneDropShort(TGameWindow& w, const TPicture& glass) {
    TGameplay& game = GameOf(w.Record());
    w.FallTimer().SetEnabled(false);
    SetGlass(game.Arrange(), glass);
    PlacePiece(game.Arrange(), 7, 3, {5, 6, 7});
    for (int k = 1; k <= kKinds; ++k)
        game.Arrange().Game.Tallies[k] = 9;
    // The stones were set directly in the game's state, so the window has to be redrawn.
    w.Repaint();
}

void PrintBottomRows(TGameWindow& w) {
    for (const std::string& row : BottomRows(GameOf(w.Record()).State(), 5))
        std::cout << row << "\n";
    // The flush sends the rows out too; a flow reading through a pipe could otherwise wait for
    // them.
    std::cout << "done" << std::endl;
}

TDriver::TDriver(int& argc, char** argv, TStart start) : App(argc, argv, kAppId) {
    App.Title = "Gemstack";
    App.ErrorReportHook = [](const std::string& m) { std::cerr << "error report: " << m << "\n"; };
    Window.Create();
    if (!Window.Created())
        return;
    Window.Intro().launcher.SetEnabled(false);
    Window.Intro().pusher.SetEnabled(false);
    Window.BonusWindow().Create();
    Window.CentreOnScreen();
    Window.Show();
    if (start == TStart::Devices) {
        Window.StartDevices();
    } else {
        GameOf(Window.Record()).NewGame();
        ArrangeOneDropShort(Window);
    }
}

int TDriver::Run(const std::function<bool(const std::string&)>& onLine,
                 const std::function<void()>& onEnd) {
    if (!Window.Created())
        return 1;
    QObject guard;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &guard, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            // An input at its end stays readable, so the notifier would otherwise fire again and
            // again.
            input.setEnabled(false);
            if (onEnd)
                onEnd();
            return;
        }
        // A line's answer may run a loop of its own (the bonus window's), which must not take
        // the next line in.
        input.setEnabled(false);
        input.setEnabled(onLine(line));
    });
    std::cout << "ready" << std::endl;
    return App.Run();
}
