// The signals that end a session's programs (a logout or shutdown, a closed terminal, Ctrl+C)
// turned into an event of the one thread: the handler only writes a byte to a pipe that the event
// loop watches, and the loop does the rest.
#include "platform/fd_watch.h"
#include "platform_private.h"
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The pipe lives as long as the process: a signal may come at any moment, also after the watch
// has gone, and the handler must find a descriptor it may write to.
int SignalPipe[2] = {-1, -1};

void WriteSignalByte(int sig) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    // A full pipe already holds bytes the loop will read: dropping this one loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
    errno = saved;
}

bool OpenSignalPipe() {
    return SignalPipe[0] >= 0 || ::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) == 0;
}

// The bytes in the pipe; the last signal's number, 0 for none.
int DrainSignalPipe() {
    int last = 0;
    unsigned char bytes[64];
    for (;;) {
        const ssize_t n = ::read(SignalPipe[0], bytes, sizeof bytes);
        if (n > 0) {
            last = bytes[n - 1];
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return last;
    }
}
} // namespace

struct TEndSignals::Impl {
    struct sigaction Earlier[std::size(kEndSignals)] = {};
    std::unique_ptr<TFdWatch> Watch;
};

TEndSignals::TEndSignals(std::function<void(int)> end)
    : End(std::move(end)), P(std::make_unique<Impl>()) {
    if (!OpenSignalPipe())
        return; // no pipe: the signals keep ending the program at once
    // A signal that came while no loop watched is old news.
    DrainSignalPipe();
    P->Watch = std::make_unique<TFdWatch>(SignalPipe[0], [this] {
        const int sig = DrainSignalPipe();
        if (sig == 0 || Ended)
            return;
        Ended = true;
        if (End)
            End(sig);
    });
    struct sigaction action = {};
    action.sa_handler = WriteSignalByte;
    sigemptyset(&action.sa_mask);
    // Blocking calls of the one thread (a file's lock, a read) go on after the handler.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
        sigaction(kEndSignals[i], &action, &P->Earlier[i]);
}

TEndSignals::~TEndSignals() {
    if (!P->Watch)
        return;
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
        sigaction(kEndSignals[i], &P->Earlier[i], nullptr);
}
