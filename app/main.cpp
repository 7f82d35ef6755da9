#include "app/game_window.h"
#include "base/product.h"
#include "platform/application.h"
#include <filesystem>

int main(int argc, char** argv) {
    // The desktop knows the windows by the desktop entry's id.
    TApplication app(argc, argv, kAppId);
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
