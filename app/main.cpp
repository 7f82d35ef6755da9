#include "app/game_window.h"
#include "base/product.h"
#include "platform/application.h"
#include "replay/replay_rules.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

constexpr const char* kUsage = "usage: gemstack [--replay FILE]\n";

} // namespace

int main(int argc, char** argv) {
    // The desktop knows the windows by the desktop entry's id.
    TApplication app(argc, argv, kAppId, TGameWindow::StartPictures());
    app.Title = "Gemstack";
    std::error_code ec;
    app.HelpFile = (std::filesystem::current_path(ec) / "Gemstack.html").string();

    // The one option: a replay to watch instead of a game to play.
    std::optional<std::string> replayPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--replay") == 0) {
            const char* why = i + 1 >= argc ? "no file follows it"
                              : replayPath  ? "only one replay can be watched at a time"
                                            : nullptr;
            if (why) {
                std::fprintf(stderr, "gemstack: --replay: %s\n%s", why, kUsage);
                return 2;
            }
            replayPath = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "gemstack: %s: not an option of the game\n%s", argv[i], kUsage);
            return 2;
        }
    }
    std::optional<TReplay> replay;
    if (replayPath) {
        std::string why;
        replay = OpenReplay(*replayPath, why);
        if (!replay) {
            std::fprintf(stderr, "gemstack: %s\n", why.c_str());
            app.ShowException(why);
            return 1;
        }
    }

    TGameWindow window;
    window.KeepReplays();
    // Watched at once, the replay lies over a game not yet begun; the top ten is read when the
    // player leaves it for a game or the list.
    if (replay)
        window.WatchAtStart(*replay);
    window.Create();
    if (!window.Created())
        return 1; // the error report has told the player what is missing

    // The main window stays hidden until the intro window closes; it is centred when it shows.
    window.CentreOnScreen();

    if (replay) {
        // A replay is watched at once, without the intro.
        window.BonusWindow().Create();
        window.Show();
        window.StartWatching();
        window.StartDevices();
        return app.Run();
    }

    Tintroduc& intro = window.Intro();
    intro.CentreOnScreen();
    intro.GrabScreenBeneath(); // what the fade-in blends over, taken before the window paints
    intro.Create();
    intro.Show();

    window.BonusWindow().Create();
    window.StartDevices();

    return app.Run();
}
