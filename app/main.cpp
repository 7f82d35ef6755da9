#include "app/game_window.h"
#include "platform/application.h"
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    // Window placement and shapes behave as designed on X11; Wayland sessions offer it too.
    if (!std::getenv("QT_QPA_PLATFORM") && std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);

    TApplication app(argc, argv);
    app.Title = "Gemstack";
    std::error_code ec;
    app.HelpFile = (std::filesystem::current_path(ec) / "Gemstack.html").string();

    TGameWindow window;
    window.Create();
    if (!window.Created)
        return 1; // the error report has told the player what is missing

    // The main window stays hidden until the intro window closes; it is centred when it shows.
    window.CentreOnScreen();

    Tintroduc& intro = window.Intro;
    intro.CentreOnScreen();
    intro.GrabScreenBeneath(); // what the fade-in blends over, taken before the window paints
    intro.Create();
    intro.Show();

    window.BonusWindow.Create();

    return app.Run();
}
