// The library's 19 exports with C linkage: thin calls into the one player, each leaving its
// outcome for "LastError".
#include "mpegdll/engine.h"
#include "mpegdll/mpegdll.h"
#include <atomic>

#define MPEGDLL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Built on the first call and destroyed at process exit, where the destructor stops playback and
// joins its thread.
TEngine& Engine() {
    static TEngine engine;
    return engine;
}

// One code for the whole process, not one per thread: read it before the next export overwrites
// it.
std::atomic<int> LastCode{MPEG_OK};

int Outcome(int code) {
    LastCode = code;
    return code;
}

// A query succeeds whatever it gives.
int Query(int value) {
    LastCode = MPEG_OK;
    return value;
}

} // namespace

MPEGDLL_EXPORT int init() {
    // Success is 1 here, while the other calls return MPEG_OK, which is 0.
    return Outcome(Engine().Init()) == MPEG_OK ? 1 : 0;
}

MPEGDLL_EXPORT int deinit() {
    // Joins the playback thread and drops the end byte's pointer, so the caller may free that byte
    // afterwards.
    Engine().Deinit();
    return Outcome(MPEG_OK);
}

MPEGDLL_EXPORT int Open(const char* name, int mode, TMpegOpenStream open, TMpegCloseStream close,
                        TMpegRestartStream restart, TMpegReadStream read, TMpegSeekStream seek,
                        TMpegStreamSize size, void* context) {
    // Filled by position, so the order must match TStreamCallbacks. Mode 0 ignores the callbacks.
    const TStreamCallbacks callbacks{open, close, restart, read, seek, size};
    return Outcome(Engine().Open(name, mode, callbacks, context));
}

MPEGDLL_EXPORT int Pause(int resume) {
    return Outcome(Engine().Pause(resume != 0));
}
MPEGDLL_EXPORT int Stop() {
    return Outcome(Engine().Stop());
}
// Positions are milliseconds; an endPos of 0 or less plays to the end. The playback thread sets
// finished to 1 when the tune ends, but not after Stop, so the byte must outlive playback.
MPEGDLL_EXPORT int Play(int startPos, int endPos, unsigned char* finished) {
    return Outcome(Engine().Play(startPos, endPos, finished));
}
MPEGDLL_EXPORT int Restart() {
    return Outcome(Engine().Restart());
}
MPEGDLL_EXPORT int SetPriority(int level) {
    return Outcome(Engine().SetPriority(level));
}
MPEGDLL_EXPORT int SetOutputDevice(int device, const char* filename) {
    return Outcome(Engine().SetOutputDevice(device, filename));
}
MPEGDLL_EXPORT int Close() {
    return Outcome(Engine().Close());
}
MPEGDLL_EXPORT int GetFrequency() {
    return Query(Engine().Frequency());
}
MPEGDLL_EXPORT int GetBitrate() {
    return Query(Engine().Bitrate());
}
MPEGDLL_EXPORT int GetLayer() {
    return Query(Engine().Layer());
}
MPEGDLL_EXPORT int GetPlayerMode() {
    return Query(Engine().PlayerMode());
}
MPEGDLL_EXPORT int GetCurrentPos() {
    return Query(Engine().CurrentPos());
}
MPEGDLL_EXPORT int GetLength() {
    return Query(Engine().Length());
}
MPEGDLL_EXPORT int ResetPlayerMode() {
    return Outcome(Engine().ResetPlayerMode());
}
// During playback MPEG_OK means only that the seek is queued; the thread performs it between
// blocks.
MPEGDLL_EXPORT int Seek(int pos) {
    return Outcome(Engine().Seek(pos));
}
MPEGDLL_EXPORT int LastError() {
    return LastCode.load();
}
