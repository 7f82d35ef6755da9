// From a command to its picture with the tunes on and off: the game's Pause while a tune plays
// through a sound server of the bench's own (a PulseAudio daemon with a null sink, or PipeWire
// with WirePlumber and its PulseAudio server), against the same Pause with the sound switched
// off. The pause cuts the sounding tune off and starts "pause.mp3"; its picture, the paused glass,
// shows only when the window's handler returns. The command is the P key, sent to the window by
// the X server; the time runs from the send until the glass on the X server's screen is the
// paused glass. (The virtual pad of GEMSTACK_VIRTUAL_PAD closes the intro and starts the game; its
// own way to the game takes some 300 ms, which would hide what this bench looks for.) The two cases
// take turns in one game, the sound switch clicked between them. One run times them through
// PulseAudio and then through PipeWire, when it is installed, each on a stage of its own, and
// prints the medians and their ratio for each at the end.
//
// GEMSTACK_BENCH_SOUND=pulseaudio or pipewire times through that server alone.
// GEMSTACK_BENCH_BEFORE names a folder holding another libmpegdll.so (an earlier commit's build,
// say): the same game binary is timed with it too, right before it is timed with its own.
// GEMSTACK_BENCH_PAUSES sets how many pauses each case times (15).
// GEMSTACK_BENCH_TRACE=1 leaves the programs' stderr on the console.
#include "compare.h"
#include "spawn.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr const char* kGame = GEMSTACK_GAME;
constexpr const char* kGameDir = GEMSTACK_GAME_DIR;
constexpr int kMainWidth = 359, kMainHeight = 500;
// The glass where the pause message stands: paused, it holds the message on the background
// alone, whatever the game's stones.
constexpr int kGlassX = 15, kGlassY = 100, kGlassW = 168, kGlassH = 115;
// The toolbar's sound switch, in the window.
constexpr int kSoundX = 296, kSoundY = 15;
// Longer than this is no picture at all.
constexpr auto kGiveUp = 3s;

bool Quiet() {
    return std::getenv("GEMSTACK_BENCH_TRACE") == nullptr;
}

bool Installed(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

enum class TServer { PulseAudio, PipeWire };

const char* NameOf(TServer server) {
    return server == TServer::PulseAudio ? "PulseAudio" : "PipeWire";
}

// Waits up to 10 s for the condition.
template <typename F> bool WaitFor(F done) {
    for (int i = 0; i < 200 && !done(); ++i)
        std::this_thread::sleep_for(50ms);
    return done();
}

// The X server, the session bus, the sound server and the game with its pad, for one server's
// cases. The game loads the decoder library from library, a folder, when one is given; else its
// own, from beside it.
class Stage {
public:
    Stage(TServer server, const fs::path& library) : Library(library) {
        Root = fs::temp_directory_path() /
               ("gemstack-tunes-" + std::to_string(getpid()) + "-" + std::to_string(++Stages));
        fs::create_directories(Root / "play");
        for (const auto& entry : fs::directory_iterator(kGameDir)) {
            const fs::path name = entry.path().filename();
            if (entry.path().extension() != ".so" && name != "gemstack" && name != "top10.gx")
                fs::create_symlink(entry.path(), Root / "play" / name);
        }
        StartX();
        StartBus();
        if (server == TServer::PipeWire)
            StartPipeWire();
        else
            StartPulseAudio();
        StartGame();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage() {
        if (Pad >= 0)
            close(Pad);
        Stop(Game);
        if (Display)
            XCloseDisplay(Display);
        for (auto it = Sound.rbegin(); it != Sound.rend(); ++it)
            Stop(*it);
        Stop(Bus);
        Stop(X);
        std::error_code ec;
        fs::remove_all(Root, ec);
    }

    // Switches the tunes on or off by the toolbar's switch, and gives a switched-on tune a
    // moment to sound.
    void SetSound(bool on) {
        if (on == SoundOn)
            return;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(Display, Main, DefaultRootWindow(Display), 0, 0, &x, &y, &child);
        const std::string at = std::to_string(x + kSoundX) + " " + std::to_string(y + kSoundY);
        // Away again after the click, so that no hint stands over the window.
        const std::string command = std::string("DISPLAY=") + Env["DISPLAY"] + " '" +
                                    XDOTOOL_PROGRAM + "' mousemove --sync " + at +
                                    " click 1 sleep 0.1 mousemove --sync 1020 760";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("xdotool failed");
        SoundOn = on;
        std::this_thread::sleep_for(400ms);
    }

    // Pauses the running game and returns the time from the command to the paused glass on
    // the screen, in seconds; then lets the game go on.
    double TimePause() {
        if (!WaitUntil([&] { return !GlassIsPaused(); }, kGiveUp))
            throw std::runtime_error("the game does not run");
        const Clock::time_point start = Clock::now();
        PressP();
        const bool shown = WaitUntil([&] { return GlassIsPaused(); }, kGiveUp);
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        if (!shown)
            throw std::runtime_error("the pause did not show within 3 s");
        std::this_thread::sleep_for(100ms);
        PressP();
        if (!WaitUntil([&] { return !GlassIsPaused(); }, kGiveUp))
            throw std::runtime_error("the game did not go on");
        std::this_thread::sleep_for(300ms);
        return took;
    }

private:
    template <typename F> static bool WaitUntil(F done, Clock::duration limit) {
        const Clock::time_point until = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > until)
                return false;
            std::this_thread::sleep_for(200us);
        }
        return true;
    }

    std::vector<char> Glass() {
        XImage* image =
            XGetImage(Display, Main, kGlassX, kGlassY, kGlassW, kGlassH, AllPlanes, ZPixmap);
        if (!image)
            throw std::runtime_error("cannot read the window");
        std::vector<char> pixels(image->data, image->data + image->bytes_per_line * image->height);
        XDestroyImage(image);
        return pixels;
    }
    bool GlassIsPaused() { return Glass() == PausedGlass; }

    // A press and a release of P, stamped apart from the last ones so that the window takes no
    // repeat of a held key for them.
    void PressP() {
        XKeyEvent key{};
        key.display = Display;
        key.window = Main;
        key.root = DefaultRootWindow(Display);
        key.same_screen = True;
        key.keycode = XKeysymToKeycode(Display, XK_p);
        for (const int type : {KeyPress, KeyRelease}) {
            key.type = type;
            key.time = static_cast<Time>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             Clock::now().time_since_epoch())
                                             .count()) +
                       (type == KeyRelease ? 1 : 0);
            XEvent e{};
            e.xkey = key;
            XSendEvent(Display, Main, True, KeyPressMask | KeyReleaseMask, &e);
        }
        XFlush(Display);
    }

    void Send(const std::string& line) {
        const std::string text = line + "\n";
        if (write(Pad, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("the pad's FIFO took no line");
    }

    // The next window of the given size that maps; 0 after 20 s.
    Window NextMap(int width, int height) {
        const Clock::time_point deadline = Clock::now() + 20s;
        while (Clock::now() < deadline) {
            while (XPending(Display)) {
                XEvent e;
                XNextEvent(Display, &e);
                XWindowAttributes a{};
                if (e.type == MapNotify && XGetWindowAttributes(Display, e.xmap.window, &a) &&
                    (width == 0 || (a.width == width && a.height == height)))
                    return e.xmap.window;
            }
            pollfd p{ConnectionNumber(Display), POLLIN, 0};
            poll(&p, 1, 100);
            if (waitpid(Game, nullptr, WNOHANG) == Game) {
                Game = -1;
                throw std::runtime_error("the game ended before it showed its window");
            }
        }
        return 0;
    }

    void StartGame() {
        const fs::path fifo = Root / "pad";
        if (mkfifo(fifo.c_str(), 0600) != 0)
            throw std::runtime_error("no FIFO");
        auto env = Env;
        env["GEMSTACK_VIRTUAL_PAD"] = fifo.string();
        // Searched before the game's own folder.
        if (!Library.empty())
            env["LD_LIBRARY_PATH"] = Library.string();
        Game = Spawn({kGame}, Root / "play", env, Quiet());
        if (!NextMap(0, 0))
            throw std::runtime_error("the game showed no intro within 20 s");
        CheckLibrary();
        // The game opens the FIFO at its start; until then there is no reader.
        WaitFor([&] { return (Pad = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; });
        if (Pad < 0)
            throw std::runtime_error("the game does not read the pad's FIFO");
        Send("plug");
        std::this_thread::sleep_for(300ms);
        Send("tap x"); // any button closes the intro
        Main = NextMap(kMainWidth, kMainHeight);
        if (!Main)
            throw std::runtime_error("the main window did not show");
        std::this_thread::sleep_for(500ms);
        Send("tap back"); // a new game
        std::this_thread::sleep_for(500ms);
        // The paused glass, once the first pause has settled.
        PressP();
        std::this_thread::sleep_for(1s);
        PausedGlass = Glass();
        PressP();
        std::this_thread::sleep_for(500ms);
        if (GlassIsPaused())
            throw std::runtime_error("the game did not go on after its first pause");
    }

    // The game has loaded the decoder library it was meant to.
    void CheckLibrary() {
        const fs::path want =
            fs::canonical((Library.empty() ? fs::path(kGameDir) : Library) / "libmpegdll.so");
        std::ifstream maps("/proc/" + std::to_string(Game) + "/maps");
        std::string line;
        while (std::getline(maps, line)) {
            const auto at = line.find('/');
            if (at != std::string::npos && line.ends_with("/libmpegdll.so")) {
                if (fs::path(line.substr(at)) != want)
                    throw std::runtime_error("the game loaded " + line.substr(at) + ", not " +
                                             want.string());
                return;
            }
        }
        throw std::runtime_error("the game loaded no decoder library");
    }

    void StartX() {
        Env["DISPLAY"] = StartXvfb(Root, X);
        Env["QT_QPA_PLATFORM"] = "xcb";
        Display = XOpenDisplay(Env["DISPLAY"].c_str());
        if (!Display)
            throw std::runtime_error("cannot open the display");
        XSelectInput(Display, DefaultRootWindow(Display), SubstructureNotifyMask);
        XSync(Display, False);
    }

    void StartBus() {
        const fs::path socket = Root / "bus";
        Bus = Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                     "--address=unix:path=" + socket.string()},
                    Root, {}, true);
        if (!WaitFor([&] { return fs::exists(socket); }))
            throw std::runtime_error("the session bus did not start");
        Env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + socket.string();
    }

    // The client side of a sound server in the bench's runtime folder.
    std::map<std::string, std::string> SoundEnv(const fs::path& socket) {
        const fs::path runtime = Root / "runtime", home = Root / "home";
        fs::create_directories(runtime);
        fs::create_directories(home / ".config" / "pulse");
        fs::permissions(runtime, fs::perms::owner_all);
        std::ofstream(home / ".config" / "pulse" / "client.conf") << "autospawn = no\n";
        return {{"XDG_RUNTIME_DIR", runtime.string()},
                {"HOME", home.string()},
                {"XDG_CONFIG_HOME", (home / ".config").string()},
                {"PULSE_SERVER", "unix:" + socket.string()}};
    }

    bool Answers(const std::map<std::string, std::string>& env) {
        std::string command;
        for (const auto& [name, value] : env)
            command += name + "='" + value + "' ";
        command += "pactl info >/dev/null 2>&1";
        return WaitFor([&] { return std::system(command.c_str()) == 0; });
    }

    void StartPulseAudio() {
        const fs::path socket = Root / "runtime" / "native";
        auto env = SoundEnv(socket);
        Sound.push_back(Spawn({"pulseaudio", "-n", "--daemonize=no", "--system=no",
                               "--exit-idle-time=-1", "--use-pid-file=no",
                               "--load=module-native-protocol-unix socket=" + socket.string(),
                               "--load=module-null-sink sink_name=bench"},
                              Root, env, Quiet()));
        if (!Answers(env))
            throw std::runtime_error("the PulseAudio daemon did not start");
        Env.insert(env.begin(), env.end());
    }

    void StartPipeWire() {
        const fs::path socket = Root / "runtime" / "pulse" / "native";
        auto env = SoundEnv(socket);
        env["DBUS_SESSION_BUS_ADDRESS"] = Env["DBUS_SESSION_BUS_ADDRESS"];
        for (const char* program : {"pipewire", "wireplumber", "pipewire-pulse"}) {
            Sound.push_back(Spawn({program}, Root, env, Quiet()));
            if (std::string(program) == "pipewire" &&
                !WaitFor([&] { return fs::exists(Root / "runtime" / "pipewire-0"); }))
                throw std::runtime_error("PipeWire did not start");
        }
        std::string command;
        for (const auto& [name, value] : env)
            command += name + "='" + value + "' ";
        if (!Answers(env) ||
            std::system((command + "pactl load-module module-null-sink sink_name=bench "
                                   ">/dev/null")
                            .c_str()) != 0)
            throw std::runtime_error("PipeWire's PulseAudio server did not start");
        Env.insert(env.begin(), env.end());
    }

    static inline int Stages = 0;
    fs::path Library;
    fs::path Root;
    ::Display* Display = nullptr;
    pid_t X = -1, Bus = -1, Game = -1;
    std::vector<pid_t> Sound;
    std::map<std::string, std::string> Env;
    Window Main = 0;
    int Pad = -1;
    bool SoundOn = true;
    std::vector<char> PausedGlass;
};

void BM_PauseToPicture(benchmark::State& state, Stage& stage, bool soundOn) {
    for (auto _ : state) {
        try {
            stage.SetSound(soundOn);
            state.SetIterationTime(stage.TimePause());
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
}

// One server with one decoder library: the name its cases carry and what the summary calls it.
struct TStageCase {
    TServer Server;
    fs::path Library; // empty: the game's own
    std::string Name;
    std::string Label;
};

std::vector<TStageCase> StageCases() {
    const char* only = std::getenv("GEMSTACK_BENCH_SOUND");
    const char* before = std::getenv("GEMSTACK_BENCH_BEFORE");
    std::vector<TServer> servers;
    if (!only || std::string(only) != "pipewire")
        servers.push_back(TServer::PulseAudio);
    if (!only || std::string(only) == "pipewire") {
        if (Installed("pipewire") && Installed("wireplumber") && Installed("pipewire-pulse"))
            servers.push_back(TServer::PipeWire);
        else
            std::printf("PipeWire is not installed: timed through PulseAudio only\n");
    }
    std::vector<TStageCase> cases;
    for (const TServer server : servers) {
        const std::string name = NameOf(server);
        if (before && *before)
            cases.push_back({server, fs::absolute(before), name + "/before",
                             name + " with the library of " + std::string(before)});
        cases.push_back({server, {}, name, name});
    }
    return cases;
}

} // namespace

int main(int argc, char** argv) {
    if (!InitializeTakingTurns(argc, argv))
        return 1;
    const char* pauses = std::getenv("GEMSTACK_BENCH_PAUSES");
    const int repetitions = pauses ? std::max(1, std::atoi(pauses)) : 15;
    TAggregateKeeper median("median");
    std::vector<std::string> summary;
    int failures = 0;
    for (const TStageCase& c : StageCases()) {
        std::unique_ptr<Stage> stage;
        try {
            stage = std::make_unique<Stage>(c.Server, c.Library);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", c.Label.c_str(), e.what());
            ++failures;
            continue;
        }
        const std::string on = "BM_PauseToPicture/" + c.Name + "/sound_on",
                          off = "BM_PauseToPicture/" + c.Name + "/sound_off";
        for (const bool soundOn : {true, false})
            benchmark::RegisterBenchmark(
                (soundOn ? on : off).c_str(),
                [&stage, soundOn](benchmark::State& s) { BM_PauseToPicture(s, *stage, soundOn); })
                ->UseManualTime()
                ->Iterations(1)
                ->Repetitions(repetitions)
                ->ComputeStatistics("max",
                                    [](const std::vector<double>& v) {
                                        return *std::max_element(v.begin(), v.end());
                                    })
                ->ReportAggregatesOnly(true)
                ->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks(&median);
        benchmark::ClearRegisteredBenchmarks();
        stage.reset();
        const double onMs = median.Times[on], offMs = median.Times[off];
        if (onMs > 0 && offMs > 0) {
            char line[300];
            std::snprintf(line, sizeof line,
                          "pause to picture (median) through %s: sound on %.1f ms, off %.1f ms: "
                          "%.2f times",
                          c.Label.c_str(), onMs, offMs, onMs / offMs);
            summary.push_back(line);
        }
    }
    benchmark::Shutdown();
    for (const std::string& line : summary)
        std::printf("%s\n", line.c_str());
    if (!summary.empty())
        std::printf("a frame is 16.7 ms\n");
    return failures > 0 ? 1 : 0;
}
