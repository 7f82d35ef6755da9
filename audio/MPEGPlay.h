// TMPEGPlayer: one open tune at a time behind the decoder library, which it loads at run time.
// It keeps the player's state (open, playing, paused, finished), turns every failure into a
// TMPEGError with a fixed text, can poll the position on a timer of its own, and can feed the
// library from six stream events instead of a file. Everything runs on the UI thread but the
// stream events, which the library may call from its playback thread.
#pragma once
#include "base/exceptions.h"
#include "mpegdll/mpegdll.h"
#include "platform/component.h"
#include "platform/library.h"
#include "platform/timer.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TMPEGError : public Exception {
public:
    TMPEGError(const std::string& message, std::uint8_t code)
        : Exception(message), ErrorCode(code) {}
    std::uint8_t ErrorCode;
};

// The texts of the codes that the library's "LastError" gives.
extern const char* const ErrorTexts[6];
// ErrorTexts[code] for 0 to 5; any other code gets a text that names its number.
std::string MPEGErrorText(int code);

enum class TPlayPriority { Idle, Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };
enum class TOutputDevice { wavemapper, pcmfile };

using TNotifyEvent = std::function<void(TComponent* Sender)>;
using TPosUpdateEvent = std::function<void(int Pos, int Len)>;
using TOpenStreamEvent = std::function<void(bool& Nonseekable, void*& Context)>;
using TCloseStreamEvent = std::function<void(void* Context)>;
using TRestartStreamEvent = std::function<void(void* Context, bool& res)>;
using TReadStreamEvent =
    std::function<void(void* Context, void* read_buffer, int nNumberOfBytesToRead,
                       int& nNumberOfBytesRead, bool& res)>;
using TSeekStreamEvent = std::function<void(void* Context, int numbytes, int MoveMethod, int& res)>;
using TGetStreamSizeEvent = std::function<void(void* Context, int& res)>;

class TMPEGPlayer : public TComponent {
public:
    explicit TMPEGPlayer(TComponent* AOwner);
    // Closes an open tune, so that the library's thread no longer writes PlayFinished, and
    // frees the position timer. The library stays loaded: only DonePlayer unloads it.
    ~TMPEGPlayer() override;
    TMPEGPlayer(const TMPEGPlayer&) = delete;
    TMPEGPlayer& operator=(const TMPEGPlayer&) = delete;

    // Every operation but InitPlayer, CheckLastError and PosTimer raises TMPEGError with code 0
    // before InitPlayer has succeeded or after DonePlayer (Stop: code 2 first).
    // Loads PathToDLL/libmpegdll.so (the bare name when PathToDLL is empty), finds its 19
    // exports and starts it; raises when any of that fails, and stays unloaded.
    void InitPlayer();
    void DonePlayer();
    // Opens StreamName, or the stream when FromStream is set; with AutoPlay also plays.
    // An empty StreamName raises code 254, one of over 511 characters code 3.
    void Open();
    // Resumes a paused tune, starts an opened one (opening it first when needed) or plays it
    // again; does nothing while playing. An OutFilename of over 259 characters raises code 5.
    // The library opens the sound device after Play has returned: without one the tune
    // finishes at once, and while there is still none the next Play raises code 5 at once.
    void Play();
    // True pauses, False resumes; outside playing, True raises code 2 and False only clears
    // the paused flag.
    void Pause(bool Value);
    // Code 2 when not playing or when the tune has finished.
    void Stop();
    // Plays the open tune again; code 2 when none is open.
    void Restart();
    void Close();
    int GetPlayerMode(); // 3 while a tune sounds
    int GetCurrentPos();
    int GetLength();
    // The library's "LastError", or 0 while that export is not there.
    int CheckLastError();
    // The position timer's tick: reports the position and sees the end of the tune.
    virtual void PosTimer(TComponent* Sender);

    // Properties that only store.
    bool Seekable = false; // kept; nothing reads it
    bool FromStream = false;
    bool UseTimer = false;
    bool AutoPlay = false;
    std::string PathToDLL;
    std::string OutFilename; // set it before OutputDevice
    int StartPos = 0;
    int EndPos = 0;

    // Properties whose setters do more.
    TPlayPriority PlayerPriority() const;
    // Also hands the level to a loaded library.
    void SetPlayerPriority(TPlayPriority Value);
    int TimerFreq() const { return FTimerFreq; }
    // 0 also clears UseTimer.
    void SetTimerFreq(int Value);
    TOutputDevice OutputDevice() const;
    // pcmfile takes only while OutFilename is non-empty; otherwise the sound goes to the
    // wave mapper.
    void SetOutputDevice(TOutputDevice Value);
    const std::string& StreamName() const { return FStreamName; }
    // Closes an open tune, even for the same name.
    void SetStreamName(const std::string& Value);
    int PlayedXTimes() const { return FPlayedXTimes; }

    TPosUpdateEvent OnPosUpdate;
    TNotifyEvent OnPlayEnd;
    // The stream events: they may run on the library's playback thread.
    TOpenStreamEvent OnOpenStream;
    TCloseStreamEvent OnCloseStream;
    TRestartStreamEvent OnRestartStream;
    TGetStreamSizeEvent OnGetStreamSize;
    TSeekStreamEvent OnSeekStream;
    TReadStreamEvent OnReadStream;

protected:
    // The callbacks handed to the library in stream mode; the context is the component.
    static void DoOpenStream(void* Sender, unsigned char* Nonseekable, void** Context);
    static void DoCloseStream(void* Sender, void* Context);
    static void DoRestartStream(void* Sender, void* Context, unsigned char* res);
    static void DoReadStream(void* Sender, void* Context, void* read_buffer,
                             int nNumberOfBytesToRead, int* nNumberOfBytesRead, unsigned char* res);
    static void DoSeekStream(void* Sender, void* Context, int numbytes, int MoveMethod, int* res);
    static void DoGetStreamSize(void* Sender, void* Context, int* res);

    // Raises TMPEGError with the text of the code.
    [[noreturn]] static void Raise(int code);
    void CheckLoaded() const;
    // After a library call: raises the code that "LastError" gives, if any.
    void CheckLibrary();
    void StartTimer();
    void Unload();
    bool Finished() const;

    // The fields; F-prefixed ones are the storage of the property of the same name.
    TLibHandle LibraryHandle = nullptr;
    std::string FStreamName;
    int DeviceCode = 0;
    bool IsOpen = false;
    bool IsPlaying = false;
    bool IsPaused = false;
    // Handed to the library's "Play", which writes it from its playback thread.
    unsigned char PlayFinished = 0;
    int PriorityLevel = 0;
    int FTimerFreq = 0;
    int FPlayedXTimes = 0;
    std::unique_ptr<TTimer> PositionTimer;
    int TrackLength = 0;

    TMpegInit DllInit = nullptr;
    TMpegDeinit DllDeinit = nullptr;
    TMpegOpen DllOpen = nullptr;
    TMpegPause DllPause = nullptr;
    TMpegCall DllStop = nullptr;
    TMpegPlay DllPlay = nullptr;
    TMpegCall DllRestart = nullptr;
    TMpegSetPriority DllSetPriority = nullptr;
    TMpegSetOutputDevice DllSetOutputDevice = nullptr;
    TMpegCall DllClose = nullptr;
    TMpegCall DllGetFrequency = nullptr;
    TMpegCall DllGetBitrate = nullptr;
    TMpegCall DllGetLayer = nullptr;
    TMpegCall DllGetPlayerMode = nullptr;
    TMpegCall DllGetCurrentPos = nullptr;
    TMpegCall DllGetLength = nullptr;
    TMpegCall DllResetPlayerMode = nullptr;
    TMpegSeek DllSeek = nullptr;
    TMpegCall DllLastError = nullptr;

    int LastErrorCode = 0;
};
