#include "app/game_window.h"
#include "base/product.h"
#include "platform/application.h"
#include "replay/replay_rules.h"
#include "ui/charset.h"
#include "ui/cursors.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kUsage =
    "usage: gemstack [--replay FILE | FILE | -- FILE | --race FILE | --help | --version]\n";
constexpr const char* kHelp =
    "Without a file, a game to play. With one, the game recorded in it to watch:\n"
    "  --replay FILE, FILE   watch the replay in FILE\n"
    "  -- FILE               the same, for a name that begins with \"-\"\n"
    "  --race FILE           play a game on the stones of the replay in FILE, against it\n"
    "  --help                show this and end\n"
    "  --version             show the game's version and end\n";

// What the command line asks for.
struct TCommand {
    enum TWhat { Play, Watch, Race, Help, Version } What = Play;
    std::string File;
};

std::optional<TCommand> Refuse(std::string_view arg, const char* why) {
    std::fprintf(stderr, "gemstack: %.*s: %s\n%s", int(arg.size()), arg.data(), why, kUsage);
    return std::nullopt;
}

// Reads the whole command line, the toolkit's options being none of the game's: a name that Qt
// would take for one of its own (-reverse, -style) is a file after --replay or --. Nothing when
// the line is refused, which has been said on the error stream.
std::optional<TCommand> ReadCommandLine(int argc, char** argv) {
    TCommand c;
    bool onlyFiles = false; // after "--"
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::string_view file = arg;
        if (!onlyFiles && arg == "--") {
            if (i + 1 == argc)
                return Refuse(arg, "no file follows it");
            onlyFiles = true;
            continue;
        }
        if (!onlyFiles && (arg == "--help" || arg == "--version")) {
            if (argc != 2)
                return Refuse(arg, "it comes alone");
            c.What = arg == "--help" ? TCommand::Help : TCommand::Version;
            return c;
        }
        bool race = false;
        if (!onlyFiles && (arg == "--replay" || arg == "--race")) {
            if (i + 1 == argc)
                return Refuse(arg, "no file follows it");
            race = arg == "--race";
            file = argv[++i];
        } else if (!onlyFiles && arg.starts_with('-')) {
            return Refuse(arg, "not an option of the game");
        }
        if (c.What != TCommand::Play)
            return Refuse(file, race || c.What == TCommand::Race
                                    ? "only one replay can be raced at a time, and none watched"
                                    : "only one replay can be watched at a time");
        c.What = race ? TCommand::Race : TCommand::Watch;
        c.File = file;
    }
    return c;
}

} // namespace

int main(int argc, char** argv) {
    // The command line is read before the toolkit starts: --help and --version need no display,
    // and no argument is the toolkit's.
    const std::optional<TCommand> command = ReadCommandLine(argc, argv);
    if (!command)
        return 2;
    if (command->What == TCommand::Help) {
        std::printf("%s%s", kUsage, kHelp);
        return 0;
    }
    if (command->What == TCommand::Version) {
        std::printf("%s %s\n", kProductName, kProductVersion);
        return 0;
    }

    // The toolkit sees the program's name alone. The desktop knows the windows by the desktop
    // entry's id.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    TApplication app(toolkitArgc, toolkitArgv, kAppId, TGameWindow::StartPictures());
    app.Title = "Gemstack";
    std::error_code ec;
    app.HelpFile = (std::filesystem::current_path(ec) / "Gemstack.html").string();

    std::optional<TReplay> replay;
    if (command->What != TCommand::Play) {
        std::string why;
        replay = OpenReplay(command->File, why);
        if (!replay) {
            std::fprintf(stderr, "gemstack: %s\n", why.c_str());
            app.ShowException(why);
            return 1;
        }
    }

    TGameWindow window;
    window.KeepReplays();
    // Watched at once, the replay lies over a game not yet begun; the top ten is read when the
    // player leaves it for a game or the list. The replay moves to the player: it is held once.
    const bool watch = command->What == TCommand::Watch;
    if (watch)
        window.WatchAtStart(std::move(*replay));
    // The intro's first picture needs nothing of the main window's: its window shows before the
    // main window is made. The font's metrics, without which the main window cannot be made, are
    // read first, so that a report of them missing shows alone.
    if (command->What == TCommand::Play) {
        bool fontRead = false;
        TApplication::Guard([&fontRead] {
            TGlyphMetrics metrics;
            ReadGlyphMetrics(metrics, "charset.gx");
            fontRead = true;
        });
        if (!fontRead)
            return 1;
        RegisterGameCursors(); // the intro's arrow among them
        Tintroduc& intro = window.Intro();
        intro.CentreOnScreen();
        intro.GrabScreenBeneath(); // what the fade-in blends over, taken before the window paints
        intro.Create();
        intro.Show();
    }
    window.Create();
    if (!window.Created())
        return 1; // the error report has told the player what is missing

    // The main window stays hidden until the intro window closes; it is centred when it shows.
    window.CentreOnScreen();

    if (watch) {
        // A replay is watched at once, without the intro.
        window.BonusWindow().Create();
        window.Show();
        window.StartWatching();
        window.StartDevices();
        return app.Run();
    }
    if (replay) {
        // A race begins at once too: the rival's file is read already.
        window.BonusWindow().Create();
        window.Show();
        std::uint32_t checksum = 0;
        try {
            checksum = ReadReplaySummary(command->File).Checksum;
        } catch (const std::exception&) {
        }
        window.ReplayPlayer().Race(*replay, checksum);
        replay.reset();
        window.StartDevices();
        return app.Run();
    }

    window.BonusWindow().Create();
    window.StartDevices();

    return app.Run();
}
