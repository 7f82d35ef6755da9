// The decoder library on arbitrary bytes, as a file and as a stream, decoding to a WAV file.
#include "mpegdll/mpegdll.h"
#include "platform/library.h"
#include "tests/fuzz/fuzz_file.h"
#include <chrono>
#include <cstring>
#include <thread>

namespace {

struct TLib {
    TMpegInit Init;
    TMpegOpen Open;
    TMpegSetOutputDevice SetOutputDevice;
    TMpegPlay Play;
    TMpegCall Close, GetPlayerMode, GetLength, LastError;
};
// Filled once by LLVMFuzzerInitialize and shared by all inputs that follow.
TLib Lib;

// A view of the fuzz input, which it doesn't own. Pos never exceeds Size: ReadStream relies on it,
// since its subtraction is unsigned and would wrap.
struct TSource {
    const std::uint8_t* Data;
    std::size_t Size, Pos;
};

void OpenStream(void* ctx, unsigned char* nonseekable, void** handle) {
    *nonseekable = 0;
    *handle = ctx;
}
void CloseStream(void*, void*) {}
void RestartStream(void* ctx, void*, unsigned char* result) {
    static_cast<TSource*>(ctx)->Pos = 0;
    *result = 1;
}
void ReadStream(void* ctx, void*, void* buffer, int wanted, int* read, unsigned char* result) {
    auto* s = static_cast<TSource*>(ctx);
    // A negative request counts as 0 and a long one is cut to what is left: with Size 10 and Pos
    // 8, a request for 5 yields 2 bytes.
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(wanted, 0)), s->Size - s->Pos);
    std::memcpy(buffer, s->Data + s->Pos, n);
    s->Pos += n;
    *read = int(n);
    *result = 1;
}
void SeekStream(void* ctx, void*, int distance, int method, int* result) {
    auto* s = static_cast<TSource*>(ctx);
    // Method 0 counts from the start, 1 from the position, anything else from the end. The sum is
    // taken in long long, so a large distance cannot overflow an int.
    const long long base = method == 0 ? 0 : method == 1 ? (long long)s->Pos : (long long)s->Size;
    const long long to = base + distance;
    // Size itself is a valid target, after which reads yield 0 bytes; a refused seek leaves Pos as
    // it was.
    if (to < 0 || to > (long long)s->Size) {
        *result = -1;
        return;
    }
    s->Pos = std::size_t(to);
    *result = int(to);
}
void StreamSize(void* ctx, void*, int* result) {
    *result = int(static_cast<TSource*>(ctx)->Size);
}

void PlayToEnd(const std::string& wav) {
    Lib.SetOutputDevice(MPEG_DEVICE_PCMFILE, wav.c_str());
    unsigned char finished = 0;
    if (Lib.Play(0, 0, &finished) == 0 && Lib.LastError() == 0) {
        // Random bytes decode to little; the bound keeps a stuck player from hiding.
        for (int i = 0; i < 20000 && Lib.GetPlayerMode() == MPEG_MODE_PLAYING; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    // The length is asked for even when playing failed, and its value is ignored; the call itself
    // is what gets exercised.
    Lib.GetLength();
    Lib.Close();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TLibHandle h = LoadLibrary("libmpegdll.so");
    if (!h)
        __builtin_trap();
    // Aggregate initialisation goes by position, so these lines must keep the order of TLib's
    // members.
    Lib = {reinterpret_cast<TMpegInit>(GetProcAddress(h, "init")),
           reinterpret_cast<TMpegOpen>(GetProcAddress(h, "Open")),
           reinterpret_cast<TMpegSetOutputDevice>(GetProcAddress(h, "SetOutputDevice")),
           reinterpret_cast<TMpegPlay>(GetProcAddress(h, "Play")),
           reinterpret_cast<TMpegCall>(GetProcAddress(h, "Close")),
           reinterpret_cast<TMpegCall>(GetProcAddress(h, "GetPlayerMode")),
           reinterpret_cast<TMpegCall>(GetProcAddress(h, "GetLength")),
           reinterpret_cast<TMpegCall>(GetProcAddress(h, "LastError"))};
    // Only the low byte of the result counts, so 256 would be taken as a failure.
    if ((Lib.Init() & 0xff) == 0)
        __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string wav = "/tmp/gemstack-fuzz-" + std::to_string(getpid()) + ".wav";
    const std::string path = FuzzFile(data, size, "tune.mp3");
    Lib.Open(path.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (Lib.LastError() == 0)
        PlayToEnd(wav);
    // The library gets a pointer to this local as the callbacks' context; PlayToEnd closes the
    // stream before source goes out of scope.
    TSource source{data, size, 0};
    Lib.Open(nullptr, 1, OpenStream, CloseStream, RestartStream, ReadStream, SeekStream, StreamSize,
             &source);
    if (Lib.LastError() == 0)
        PlayToEnd(wav);
    return 0;
}
