// A scripted stand-in for the decoder library, loaded by the player like the real one. It logs
// every call with its arguments, answers with scripted results and error codes, and lets the
// test end a tune and reach the stream callbacks that the player handed over. Built a second
// time without "Seek" to stand for a library that lacks an export.
#include "mpegdll/mpegdll.h"
#include <algorithm>
#include <map>
#include <string>

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct TOutcome {
    int Result = 0;
    int Error = 0;
};

struct TScript {
    std::string Log;
    std::map<std::string, TOutcome> Outcomes;
    int Last = 0;
    unsigned char* EndByte = nullptr;
    void* Callbacks[6] = {};
    void* Context = nullptr;
};

TScript& S() {
    static TScript script;
    return script;
}

// Logs the call; its result and LastError come from the script of its first word.
int Call(const std::string& entry, int result = 0) {
    S().Log += entry + ";";
    const auto it = S().Outcomes.find(entry.substr(0, entry.find(' ')));
    S().Last = it == S().Outcomes.end() ? 0 : it->second.Error;
    return it == S().Outcomes.end() ? result : it->second.Result;
}

std::string Quoted(const char* text) {
    return text ? std::string(1, '\'').append(text).append(1, '\'') : "null";
}

} // namespace

STANDIN_EXPORT int init() {
    return Call("init", 1);
}
STANDIN_EXPORT int deinit() {
    return Call("deinit");
}
STANDIN_EXPORT int Open(const char* name, int mode, TMpegOpenStream open, TMpegCloseStream close,
                        TMpegRestartStream restart, TMpegReadStream read, TMpegSeekStream seek,
                        TMpegStreamSize size, void* context) {
    void* callbacks[6] = {reinterpret_cast<void*>(open),    reinterpret_cast<void*>(close),
                          reinterpret_cast<void*>(restart), reinterpret_cast<void*>(read),
                          reinterpret_cast<void*>(seek),    reinterpret_cast<void*>(size)};
    std::copy(callbacks, callbacks + 6, S().Callbacks);
    S().Context = context;
    return Call("Open " + Quoted(name) + " " + std::to_string(mode));
}
STANDIN_EXPORT int Pause(int resume) {
    return Call("Pause " + std::to_string(resume));
}
STANDIN_EXPORT int Stop() {
    return Call("Stop");
}
STANDIN_EXPORT int Play(int start, int end, unsigned char* finished) {
    S().EndByte = finished;
    if (finished)
        *finished = 0;
    return Call("Play " + std::to_string(start) + " " + std::to_string(end));
}
STANDIN_EXPORT int Restart() {
    return Call("Restart");
}
STANDIN_EXPORT int SetPriority(int level) {
    return Call("SetPriority " + std::to_string(level));
}
STANDIN_EXPORT int SetOutputDevice(int device, const char* name) {
    return Call("SetOutputDevice " + std::to_string(device) + " " + Quoted(name));
}
STANDIN_EXPORT int Close() {
    return Call("Close");
}
STANDIN_EXPORT int GetFrequency() {
    return Call("GetFrequency");
}
STANDIN_EXPORT int GetBitrate() {
    return Call("GetBitrate");
}
STANDIN_EXPORT int GetLayer() {
    return Call("GetLayer");
}
STANDIN_EXPORT int GetPlayerMode() {
    return Call("GetPlayerMode");
}
STANDIN_EXPORT int GetCurrentPos() {
    return Call("GetCurrentPos");
}
STANDIN_EXPORT int GetLength() {
    return Call("GetLength");
}
STANDIN_EXPORT int ResetPlayerMode() {
    return Call("ResetPlayerMode");
}
#ifndef STANDIN_WITHOUT_SEEK
STANDIN_EXPORT int Seek(int pos) {
    return Call("Seek " + std::to_string(pos));
}
#endif
STANDIN_EXPORT int LastError() {
    return S().Last;
}

// The script.
STANDIN_EXPORT void Script_Reset() {
    S() = TScript();
}
// From now on the entry gives result, and LastError gives error after it.
STANDIN_EXPORT void Script_Set(const char* entry, int result, int error) {
    S().Outcomes[entry] = {result, error};
}
// The calls since the last reset or take, each followed by ';'.
STANDIN_EXPORT const char* Script_TakeLog() {
    static std::string taken;
    taken = S().Log;
    S().Log.clear();
    return taken.c_str();
}
// The tune handed to the last "Play" reaches its end.
STANDIN_EXPORT void Script_Finish() {
    if (S().EndByte)
        *S().EndByte = 1;
}
// The callbacks and the context of the last "Open", in the order open, close, restart, read,
// seek, size.
STANDIN_EXPORT void* Script_Callback(int index) {
    return S().Callbacks[index];
}
STANDIN_EXPORT void* Script_Context() {
    return S().Context;
}
