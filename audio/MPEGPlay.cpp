/*
 * Plays an audio file or a caller's stream through a decoder library loaded at run time.
 * InitPlayer has to succeed first; Open, Play, Pause, Stop and Close then drive one tune, and
 * DonePlayer gives the library back. After a library call its last error is fetched, and a
 * positive code is thrown as TMPEGError. The library's own thread reports the end of a tune
 * through the PlayFinished byte, which PosTimer polls on a timer and turns into OnPlayEnd. For
 * streams the library calls back into the static Do functions, which find their player in the
 * Sender argument.
 */
#include "audio/MPEGPlay.h"
#include <algorithm>
#include <array>
#include <atomic>

// The index is the error code, so the order is fixed: CodeMode, 2, gives "Incorrect mode" and
// CodeOutput, 5, gives "Output device failure".
const char* const ErrorTexts[6] = {
    "MPEG library not loaded", "Internal decoder error",       "Incorrect mode",
    "Input stream error",      "Input stream is non-seekable", "Output device failure",
};

std::string MPEGErrorText(int code) {
    if (code >= 0 && code < 6)
        return ErrorTexts[code];
    return "Unknown MPEG library error " + std::to_string(code);
}

namespace {

constexpr const char* LibraryName = "libmpegdll.so";
constexpr int ModeStream = 1, ModeFile = 0;
constexpr std::uint8_t CodeNotLoaded = 0, CodeMode = 2, CodeInput = 3, CodeOutput = 5;
// Lies outside the table of texts, so it is thrown with a text of its own.
constexpr std::uint8_t CodeNoStream = 254;

// The thread priority numbers of TPlayPriority, in its order.
constexpr std::array<int, 7> PriorityNumbers = {-15, -2, -1, 0, 1, 2, 15};

// Copies text with its terminator into a buffer of Size bytes; false when it does not fit.
template <std::size_t Size> bool CopyName(const std::string& text, std::array<char, Size>& buffer) {
    // A text as long as the buffer is refused too, since the terminator needs a byte: 512 bytes
    // hold at most 511 characters.
    if (text.size() >= Size)
        return false;
    std::copy(text.begin(), text.end(), buffer.begin());
    buffer[text.size()] = '\0';
    return true;
}

// A name the library lacks leaves the entry null; InitPlayer tests all the entries together
// afterwards.
template <typename T> void Resolve(TLibHandle lib, const char* name, T& entry) {
    entry = reinterpret_cast<T>(GetProcAddress(lib, name));
}

} // namespace

TMPEGPlayer::TMPEGPlayer(TComponent* AOwner) : TComponent(AOwner) {
    PlayFinished = 0;
    IsPlaying = false;
}

TMPEGPlayer::~TMPEGPlayer() {
    // The playback thread holds the address of PlayFinished: once the tune is closed it no
    // longer writes there. The library itself stays loaded, and keeps the address for a
    // Restart that a player after this one might make before its own first Play.
    if (LibraryHandle && IsOpen && DllClose)
        DllClose();
    PositionTimer.reset();
}

void TMPEGPlayer::Raise(int code) {
    // The exception carries its code in one byte, so 300 or -1 becomes 255 there, while the text
    // still names the full number.
    const auto byte = code >= 0 && code <= 255 ? static_cast<std::uint8_t>(code) : 255;
    throw TMPEGError(MPEGErrorText(code), byte);
}

// Testing the handle is enough before a call through an entry: InitPlayer keeps the handle only
// when every entry was found, and Unload clears both together.
void TMPEGPlayer::CheckLoaded() const {
    if (!LibraryHandle)
        Raise(CodeNotLoaded);
}

int TMPEGPlayer::CheckLastError() {
    // Without the entry the answer is 0, which CheckLibrary takes as no error.
    return DllLastError ? DllLastError() : 0;
}

void TMPEGPlayer::CheckLibrary() {
    LastErrorCode = CheckLastError();
    if (LastErrorCode > 0)
        Raise(LastErrorCode);
}

// std::atomic_ref needs a mutable object, hence the const_cast; nothing is written here. A plain
// read would race with the other thread.
bool TMPEGPlayer::Finished() const {
    // Written by the library's playback thread.
    return std::atomic_ref<unsigned char>(const_cast<unsigned char&>(PlayFinished)).load() != 0;
}

// The entries point into the library's code and are dead once it is freed, so they are cleared
// along with the handle that guards them.
void TMPEGPlayer::Unload() {
    FreeLibrary(LibraryHandle);
    LibraryHandle = nullptr;
    DllInit = nullptr;
    DllDeinit = nullptr;
    DllOpen = nullptr;
    DllPause = nullptr;
    DllStop = nullptr;
    DllPlay = nullptr;
    DllRestart = nullptr;
    DllSetPriority = nullptr;
    DllSetOutputDevice = nullptr;
    DllClose = nullptr;
    DllGetFrequency = nullptr;
    DllGetBitrate = nullptr;
    DllGetLayer = nullptr;
    DllGetPlayerMode = nullptr;
    DllGetCurrentPos = nullptr;
    DllGetLength = nullptr;
    DllResetPlayerMode = nullptr;
    DllSeek = nullptr;
    DllLastError = nullptr;
}

void TMPEGPlayer::InitPlayer() {
    std::string path = PathToDLL;
    // An empty PathToDLL leaves the bare library name; "lib" becomes "lib/libmpegdll.so".
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += LibraryName;
    LibraryHandle = LoadLibrary(path);
    if (!LibraryHandle)
        throw TMPEGError("Can't load MPEG library", CodeNotLoaded);

    Resolve(LibraryHandle, "init", DllInit);
    Resolve(LibraryHandle, "deinit", DllDeinit);
    Resolve(LibraryHandle, "Open", DllOpen);
    Resolve(LibraryHandle, "Pause", DllPause);
    Resolve(LibraryHandle, "Restart", DllRestart);
    Resolve(LibraryHandle, "Stop", DllStop);
    Resolve(LibraryHandle, "SetPriority", DllSetPriority);
    Resolve(LibraryHandle, "SetOutputDevice", DllSetOutputDevice);
    Resolve(LibraryHandle, "Play", DllPlay);
    Resolve(LibraryHandle, "Close", DllClose);
    Resolve(LibraryHandle, "GetFrequency", DllGetFrequency);
    Resolve(LibraryHandle, "GetBitrate", DllGetBitrate);
    Resolve(LibraryHandle, "GetLayer", DllGetLayer);
    Resolve(LibraryHandle, "GetPlayerMode", DllGetPlayerMode);
    Resolve(LibraryHandle, "GetCurrentPos", DllGetCurrentPos);
    Resolve(LibraryHandle, "GetLength", DllGetLength);
    Resolve(LibraryHandle, "ResetPlayerMode", DllResetPlayerMode);
    Resolve(LibraryHandle, "Seek", DllSeek);
    Resolve(LibraryHandle, "LastError", DllLastError);
    // One missing entry rejects the whole library, so the other methods need not test the entries
    // one by one.
    if (!DllInit || !DllDeinit || !DllOpen || !DllPause || !DllRestart || !DllStop ||
        !DllSetPriority || !DllSetOutputDevice || !DllPlay || !DllClose || !DllGetFrequency ||
        !DllGetBitrate || !DllGetLayer || !DllGetPlayerMode || !DllGetCurrentPos || !DllGetLength ||
        !DllResetPlayerMode || !DllSeek || !DllLastError) {
        Unload();
        Raise(CodeNotLoaded);
    }

    // Only the low byte of the result counts: 1 is a success, but 0x100 is a failure.
    if ((DllInit() & 0xFF) == 0) {
        // The error has to be read before Unload, which clears DllLastError; afterwards the answer
        // would be 0.
        LastErrorCode = CheckLastError();
        Unload();
        Raise(LastErrorCode);
    }

    // The timer is created switched off, and StartTimer enables it when a tune starts. An interval
    // of 0 tells StartTimer to leave it off for good.
    PositionTimer = std::make_unique<TTimer>(FTimerFreq, false);
    PositionTimer->OnTimer = [this] { PosTimer(this); };
    // The interval is fixed here: later changes of TimerFreq or UseTimer do not reach it.
    if (!UseTimer)
        PositionTimer->SetInterval(0);
    TrackLength = 0;
}

// The tune is closed before deinit, and the code is unmapped last, because both calls still run in
// it. Close also clears IsPlaying, so a late timer tick switches itself off instead of calling a
// cleared entry.
void TMPEGPlayer::DonePlayer() {
    CheckLoaded();
    if (IsOpen)
        Close();
    if (DllDeinit)
        DllDeinit();
    Unload();
}

void TMPEGPlayer::Open() {
    CheckLoaded();
    if (IsOpen)
        Close();
    IsOpen = false;
    if (FromStream) {
        // The last argument comes back as Sender in each callback, which is how the static
        // functions reach this player.
        DllOpen(nullptr, ModeStream, DoOpenStream, DoCloseStream, DoRestartStream, DoReadStream,
                DoSeekStream, DoGetStreamSize, this);
        LastErrorCode = CheckLastError();
    } else {
        if (FStreamName.empty())
            throw TMPEGError("Can't play non-specified stream", CodeNoStream);
        // A cut name could open another file: refuse it instead.
        std::array<char, 512> name;
        if (!CopyName(FStreamName, name))
            Raise(CodeInput);
        DllOpen(name.data(), ModeFile, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr);
        LastErrorCode = CheckLastError();
    }
    // Both branches leave their result in LastErrorCode. A failure throws before IsOpen is set, so
    // the player stays closed.
    if (LastErrorCode > 0)
        Raise(LastErrorCode);
    IsOpen = true;
    // The count is one ahead of the starts: 1 means not yet played, and the first Play makes it 2,
    // which sends later ones to Restart.
    FPlayedXTimes = 1;
    // Kept for PosTimer, which compares each position with it without asking the library again.
    TrackLength = GetLength();
    if (AutoPlay)
        Play();
}

// The order of the cases matters: a paused tune still counts as playing, so the pause is tested
// first, or Play would return without resuming it.
void TMPEGPlayer::Play() {
    CheckLoaded();
    if (IsPaused) {
        Pause(false);
        return;
    }
    if (IsPlaying)
        return;
    if (!IsOpen) {
        Open();
        if (!IsOpen)
            return;
    }
    if (FPlayedXTimes > 1) {
        Restart();
        return;
    }
    DllSetPriority(PriorityLevel);
    CheckLibrary();
    std::array<char, 260> outName;
    // A path of 260 characters or more is refused as an output failure rather than cut to name
    // another file.
    if (!CopyName(OutFilename, outName))
        Raise(CodeOutput);
    DllSetOutputDevice(DeviceCode, outName.data());
    CheckLibrary();
    // StartPos and EndPos reach the library only here. Restart does not pass them, so a new range
    // takes effect after the tune is closed and opened again.
    const int result = DllPlay(StartPos, EndPos, &PlayFinished);
    LastErrorCode = CheckLastError();
    if (LastErrorCode > 0 || result != 0)
        Raise(LastErrorCode);
    IsPlaying = true;
    ++FPlayedXTimes;
    StartTimer();
}

void TMPEGPlayer::StartTimer() {
    if (UseTimer && PositionTimer && PositionTimer->Interval() != 0) {
        PositionTimer->SetEnabled(true);
        // The first position is reported at once, not after a full interval.
        PosTimer(this);
    }
}

void TMPEGPlayer::Restart() {
    CheckLoaded();
    if (!IsOpen)
        Raise(CodeMode);
    // Cleared before the library starts: the 1 left by the last end would make PosTimer stop the
    // new run at once, and clearing it later could wipe out the end of a very short tune.
    std::atomic_ref<unsigned char>(PlayFinished).store(0);
    DllRestart();
    CheckLibrary();
    IsPlaying = true;
    ++FPlayedXTimes;
    StartTimer();
}

void TMPEGPlayer::Pause(bool Value) {
    CheckLoaded();
    // With nothing playing, or a tune already at its end, resuming quietly drops the pause, while
    // pausing is an error.
    if (!IsPlaying || Finished()) {
        IsPaused = false;
        if (Value)
            Raise(CodeMode);
        return;
    }
    // The library's argument runs the other way round: 0 pauses and 1 resumes.
    DllPause(Value ? 0 : 1);
    CheckLibrary();
    IsPaused = Value;
}

void TMPEGPlayer::Stop() {
    // The state comes before the library here, unlike everywhere else.
    if (!IsPlaying || Finished())
        Raise(CodeMode);
    CheckLoaded();
    DllStop();
    CheckLibrary();
    // The tune stays open and its count is kept, so the next Play goes through Restart. The timer
    // is not touched here; PosTimer turns it off at its next tick.
    IsPlaying = false;
    IsPaused = false;
}

void TMPEGPlayer::Close() {
    CheckLoaded();
    // Cleared before the call, so that a failing close still leaves a closed player.
    IsOpen = false;
    IsPaused = false;
    IsPlaying = false;
    // The next Open sets the count to 1, so the tune then starts through DllPlay with the current
    // priority, device and range.
    FPlayedXTimes = 0;
    DllClose();
    CheckLibrary();
}

// The value is fetched before the check, and a library error throws instead of returning it; the
// two getters below work alike.
int TMPEGPlayer::GetPlayerMode() {
    CheckLoaded();
    const int mode = DllGetPlayerMode();
    CheckLibrary();
    return mode;
}

int TMPEGPlayer::GetCurrentPos() {
    CheckLoaded();
    const int pos = DllGetCurrentPos();
    CheckLibrary();
    return pos;
}

int TMPEGPlayer::GetLength() {
    CheckLoaded();
    const int length = DllGetLength();
    CheckLibrary();
    return length;
}

void TMPEGPlayer::PosTimer(TComponent*) {
    // Stop and Close leave the timer running, and this is where it ends.
    if (!IsOpen || !IsPlaying) {
        if (PositionTimer)
            PositionTimer->SetEnabled(false);
        return;
    }
    int pos = GetCurrentPos();
    const int len = TrackLength;
    // A position past the end is reported as 0: 105 in a track of 100 gives 0.
    if (pos > len)
        pos = 0;
    if (OnPosUpdate)
        OnPosUpdate(pos, len);
    if (Finished()) {
        if (PositionTimer)
            PositionTimer->SetEnabled(false);
        // Cleared before OnPlayEnd, so that a handler calling Play starts the tune again instead
        // of finding it still playing.
        IsPlaying = false;
        if (OnPlayEnd) {
            // Reset before the handler runs, since a reset afterwards could erase the end of a
            // tune the handler has started. Without a handler the byte stays set until Restart
            // clears it.
            std::atomic_ref<unsigned char>(PlayFinished).store(0);
            OnPlayEnd(this);
        }
    }
}

// The place of the number in the table is the enum's value: -1 stands at index 2. A number not in
// the table reads as Normal.
TPlayPriority TMPEGPlayer::PlayerPriority() const {
    const auto it = std::find(PriorityNumbers.begin(), PriorityNumbers.end(), PriorityLevel);
    if (it == PriorityNumbers.end())
        return TPlayPriority::Normal;
    return static_cast<TPlayPriority>(it - PriorityNumbers.begin());
}

// Without a library the number is only stored, and Play hands it over before the first start.
void TMPEGPlayer::SetPlayerPriority(TPlayPriority Value) {
    PriorityLevel = PriorityNumbers[static_cast<std::size_t>(Value)];
    if (LibraryHandle) {
        DllSetPriority(PriorityLevel);
        CheckLibrary();
    }
}

// Zero switches UseTimer off, but a later non-zero value does not switch it on again.
void TMPEGPlayer::SetTimerFreq(int Value) {
    FTimerFreq = Value;
    if (Value == 0)
        UseTimer = false;
}

TOutputDevice TMPEGPlayer::OutputDevice() const {
    return DeviceCode != 0 ? TOutputDevice::pcmfile : TOutputDevice::wavemapper;
}

// OutFilename has to be set before pcmfile is chosen; with an empty name the choice falls back to
// the wave mapper without an error.
void TMPEGPlayer::SetOutputDevice(TOutputDevice Value) {
    DeviceCode = Value == TOutputDevice::pcmfile && !OutFilename.empty() ? MPEG_DEVICE_PCMFILE
                                                                         : MPEG_DEVICE_WAVEMAPPER;
}

// The open tune is closed even when the name is the same. The name is stored first, so it holds
// even if Close throws.
void TMPEGPlayer::SetStreamName(const std::string& Value) {
    FStreamName = Value;
    if (IsOpen)
        Close();
}

void TMPEGPlayer::DoOpenStream(void* Sender, unsigned char* Nonseekable, void** Context) {
    auto* self = static_cast<TMPEGPlayer*>(Sender);
    if (!self->OnOpenStream) {
        *Context = nullptr;
        return;
    }
    // The library passes a byte and the handler takes a bool, so the value is carried over and
    // written back after the call.
    bool nonseekable = *Nonseekable != 0;
    self->OnOpenStream(nonseekable, *Context);
    *Nonseekable = nonseekable ? 1 : 0;
}

void TMPEGPlayer::DoCloseStream(void* Sender, void* Context) {
    auto* self = static_cast<TMPEGPlayer*>(Sender);
    if (self->OnCloseStream)
        self->OnCloseStream(Context);
}

// Without a handler the restart is reported as failed. With one, the result starts from the
// library's own value, which stands if the handler leaves it alone.
void TMPEGPlayer::DoRestartStream(void* Sender, void* Context, unsigned char* res) {
    auto* self = static_cast<TMPEGPlayer*>(Sender);
    bool result = false;
    if (self->OnRestartStream) {
        result = *res != 0;
        self->OnRestartStream(Context, result);
    }
    *res = result ? 1 : 0;
}

// Without a handler the read fails and the byte count is left untouched.
void TMPEGPlayer::DoReadStream(void* Sender, void* Context, void* read_buffer,
                               int nNumberOfBytesToRead, int* nNumberOfBytesRead,
                               unsigned char* res) {
    auto* self = static_cast<TMPEGPlayer*>(Sender);
    bool result = false;
    if (self->OnReadStream) {
        result = *res != 0;
        self->OnReadStream(Context, read_buffer, nNumberOfBytesToRead, *nNumberOfBytesRead, result);
    }
    *res = result ? 1 : 0;
}

// The handler writes its answer straight into res; without one, -1 stands for failure, as it does
// for the stream size below.
void TMPEGPlayer::DoSeekStream(void* Sender, void* Context, int numbytes, int MoveMethod,
                               int* res) {
    auto* self = static_cast<TMPEGPlayer*>(Sender);
    if (self->OnSeekStream)
        self->OnSeekStream(Context, numbytes, MoveMethod, *res);
    else
        *res = -1;
}

void TMPEGPlayer::DoGetStreamSize(void* Sender, void* Context, int* res) {
    auto* self = static_cast<TMPEGPlayer*>(Sender);
    if (self->OnGetStreamSize)
        self->OnGetStreamSize(Context, *res);
    else
        *res = -1;
}
