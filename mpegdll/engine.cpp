#include "mpegdll/engine.h"
#include "base/product.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mpg123.h>
#include <mutex>
#include <optional>
#include <out123.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The desktop's sound output: PulseAudio (also PipeWire's Pulse server), else ALSA.
constexpr const char* LiveDrivers = "pulse,alsa";
constexpr int Encoding = MPG123_ENC_SIGNED_16;
constexpr int SampleBytes = 2;

// The thread priority levels of the caller's world as nice values: idle is the lowest we
// have, time-critical the highest.
int NiceOf(int level) {
    if (level <= -15)
        return 19;
    if (level <= -2)
        return 10;
    if (level == -1)
        return 5;
    if (level == 0)
        return 0;
    if (level == 1)
        return -5;
    if (level < 15)
        return -10;
    return -20;
}

// Raising the priority needs a privilege the program usually lacks; then the tune plays at
// the normal one.
void ApplyPriority(pid_t tid, int level) {
    if (tid != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceOf(level));
}

void StoreEndByte(unsigned char* endByte, unsigned char value) {
    if (endByte)
        std::atomic_ref<unsigned char>(*endByte).store(value);
}

// libasound parses its configuration on first use and keeps it until the process ends. The
// ALSA output module is unloaded again after every attempt to open the device, and libasound
// with it when nothing else holds it: each failed attempt then lost the parsed configuration,
// some 140 KB. Held loaded from the first attempt on, it parses once.
void HoldSoundLibrary() {
    static void* const held = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    (void)held;
}

} // namespace

// Mixers list the stream under the client's name, which the output module takes from its
// instance name, and under the application's id and icon, which the sound server's client
// library takes from PULSE_PROP_* variables as it connects; the id also keeps the stream's volume
// apart from other players of this output library. The variables are set only while a device
// opens, so that programs the game starts (a browser, a mail program) keep their own; a value the
// user set stays. Devices may open on several threads at once: the first opening sets the
// variables, always on the caller's thread, and the last one to end takes them away, on its own.
class TStreamIdentity {
public:
    TStreamIdentity() {
        const std::lock_guard lock(Guard);
        if (Holders++ > 0)
            return;
        Set("PULSE_PROP_application.id", kAppId);
        Set("PULSE_PROP_application.icon_name", kAppId);
        // Half a second of sound in the server's hands, about what PulseAudio grants by itself:
        // PipeWire's short default lets a busy moment of the machine break a tune up.
        Set("PULSE_LATENCY_MSEC", "500");
    }
    ~TStreamIdentity() {
        const std::lock_guard lock(Guard);
        if (--Holders > 0)
            return;
        for (const char* name : Ours)
            unsetenv(name);
        Ours.clear();
    }
    TStreamIdentity(const TStreamIdentity&) = delete;
    TStreamIdentity& operator=(const TStreamIdentity&) = delete;

private:
    static void Set(const char* name, const char* value) {
        if (!getenv(name) && setenv(name, value, 0) == 0)
            Ours.push_back(name);
    }
    static inline std::mutex Guard;
    static inline int Holders = 0;               // guarded by Guard
    static inline std::vector<const char*> Ours; // guarded by Guard
};

namespace {

// Opens the output, a WAV file of the name or the desktop's sound device, and starts it for the
// format. A sound device's opening waits for the sound server: PipeWire's answers only once the
// new stream is ready, some 100 ms on.
int OpenOutput(bool file, const std::string& name, long rate, int channels,
               out123_handle** device) {
    if (!file)
        HoldSoundLibrary();
    out123_handle* ao = out123_new();
    if (!ao)
        return MPEG_ERR_OUTPUT;
    out123_param_int(ao, OUT123_ADD_FLAGS, OUT123_QUIET);
    out123_param_string(ao, OUT123_NAME, kProductName);
    if (out123_open(ao, file ? "wav" : LiveDrivers, file ? name.c_str() : nullptr) != 0 ||
        out123_start(ao, rate, channels, Encoding) != 0) {
        out123_del(ao);
        return MPEG_ERR_OUTPUT;
    }
    *device = ao;
    return MPEG_OK;
}

// The exact length of a file in samples, from a scan of every frame; -1 when it cannot be had.
// The scan runs on a handle of its own: the playing decoder then reads the file just as the
// mpg123 player does, and a damaged file decodes to the same samples.
off_t ScannedLength(const char* name) {
    int err = MPG123_OK;
    mpg123_handle* scanner = mpg123_new(nullptr, &err);
    if (!scanner)
        return -1;
    mpg123_param(scanner, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    off_t length = -1;
    if (mpg123_open(scanner, name) == MPG123_OK && mpg123_scan(scanner) == MPG123_OK)
        length = mpg123_length(scanner);
    mpg123_delete(scanner);
    return length;
}

} // namespace

TEngine::~TEngine() {
    CloseTune();
    ReapStopped(true);
}

int TEngine::Init() {
    Initialised = true;
    return MPEG_OK;
}

void TEngine::Deinit() {
    CloseTune();
    // The library may be unloaded next: no thread of it may run on.
    ReapStopped(true);
    EndByte = nullptr;
    PlaybackError = MPEG_OK;
    DeviceMissing = false;
    Initialised = false;
}

int TEngine::Open(const char* name, int mode, const TStreamCallbacks& callbacks, void* context) {
    if (!Initialised)
        return MPEG_ERR_MODE;
    CloseTune();
    PlaybackError = MPEG_OK;
    if (mode == 0 ? (!name || !*name) : (mode != 1 || !callbacks.Complete()))
        return MPEG_ERR_INPUT;
    // A named pipe would block the opening until a writer came, a device read forever.
    struct stat info {};
    if (mode == 0 && (stat(name, &info) != 0 || !S_ISREG(info.st_mode)))
        return MPEG_ERR_INPUT;

    int err = MPG123_OK;
    Decoder = mpg123_new(nullptr, &err);
    if (!Decoder)
        return MPEG_ERR_INTERNAL;
    mpg123_param(Decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // One sample encoding for every tune, so the output device never has to change it.
    mpg123_format_none(Decoder);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(Decoder, rates[i], MPG123_MONO | MPG123_STEREO, Encoding);

    bool opened = false;
    if (mode == 0) {
        Seekable = true;
        opened = mpg123_open(Decoder, name) == MPG123_OK;
    } else {
        Stream = std::make_unique<TStreamSource>(callbacks, context);
        Seekable = !Stream->Nonseekable();
        if (!Seekable)
            mpg123_param(Decoder, MPG123_ADD_FLAGS, MPG123_SEEKBUFFER | MPG123_NO_PEEK_END, 0);
        const long size = Stream->Size();
        opened = mpg123_replace_reader_handle(Decoder, TStreamSource::Read, TStreamSource::Seek,
                                              nullptr) == MPG123_OK &&
                 mpg123_open_handle(Decoder, Stream.get()) == MPG123_OK;
        if (opened && size > 0)
            mpg123_set_filesize(Decoder, size);
    }
    int encoding = 0;
    // No first frame: not an MPEG audio stream.
    if (!opened || mpg123_getformat(Decoder, &Rate, &Channels, &encoding) != MPG123_OK ||
        Rate <= 0 || Channels <= 0) {
        CloseTune();
        return MPEG_ERR_INPUT;
    }
    mpg123_frameinfo2 frame{};
    if (mpg123_info(Decoder, &frame) == MPG123_OK) {
        TuneLayer = frame.layer;
        TuneBitrate = frame.bitrate;
    }
    // A LAME tag gives the exact length; other files are scanned, and streams estimated.
    long encoderDelay = -1;
    double unused = 0;
    mpg123_getstate(Decoder, MPG123_ENC_DELAY, &encoderDelay, &unused);
    off_t length = mode == 0 && encoderDelay < 0 ? ScannedLength(name) : -1;
    if (length < 0)
        length = mpg123_length(Decoder);
    LengthFrames = length > 0 ? length : 0;
    PlayedFrames = 0;
    Fresh = true;
    Mode = MPEG_MODE_OPENED;
    return MPEG_OK;
}

int TEngine::Close() {
    if (!Initialised)
        return MPEG_ERR_MODE;
    CloseTune();
    return TakePlaybackError();
}

int TEngine::TakePlaybackError() {
    return PlaybackError.exchange(MPEG_OK);
}

void TEngine::CloseTune() {
    StopPlayback();
    if (Decoder)
        mpg123_delete(Decoder);
    Decoder = nullptr;
    Stream.reset();
    Rate = 0;
    Channels = 0;
    TuneLayer = 0;
    TuneBitrate = 0;
    LengthFrames = 0;
    PlayedFrames = 0;
    StartFrame = 0;
    EndFrame = 0;
    Mode = MPEG_MODE_CLOSED;
}

int TEngine::SetPriority(int level) {
    if (!Initialised)
        return MPEG_ERR_MODE;
    PriorityLevel = level;
    if (Current)
        ApplyPriority(Current->Tid.load(), level);
    return MPEG_OK;
}

int TEngine::SetOutputDevice(int device, const char* filename) {
    if (!Initialised)
        return MPEG_ERR_MODE;
    if (device == MPEG_DEVICE_WAVEMAPPER) {
        DeviceCode = device;
        OutName.clear();
        return MPEG_OK;
    }
    if (device != MPEG_DEVICE_PCMFILE || !filename)
        return MPEG_ERR_OUTPUT;
    // The name must end inside its buffer.
    const size_t length = strnlen(filename, MPEG_OUTNAME_SIZE);
    if (length == 0 || length == MPEG_OUTNAME_SIZE)
        return MPEG_ERR_OUTPUT;
    DeviceCode = device;
    OutName.assign(filename, length);
    return MPEG_OK;
}

std::int64_t TEngine::MsToFrames(int ms) const {
    return ms > 0 ? static_cast<std::int64_t>(ms) * Rate / 1000 : 0;
}

int TEngine::Play(int startMs, int endMs, unsigned char* endByte) {
    if (!Initialised || !Decoder)
        return MPEG_ERR_MODE;
    StopPlayback();
    if (int err = Rewind(MsToFrames(startMs)))
        return err;
    const std::int64_t endFrame = MsToFrames(endMs);
    if (int err = StartPlayback(endFrame, endByte))
        return err;
    StartFrame = MsToFrames(startMs);
    EndFrame = endFrame;
    EndByte = endByte;
    return MPEG_OK;
}

int TEngine::Restart() {
    if (!Initialised || !Decoder)
        return MPEG_ERR_MODE;
    StopPlayback();
    if (int err = Rewind(StartFrame))
        return err;
    return StartPlayback(EndFrame, EndByte);
}

int TEngine::Rewind(std::int64_t frame) {
    if (Fresh && frame == 0)
        return MPEG_OK;
    if (!Seekable) {
        // Only the stream itself can go back; the decoder then starts over on it.
        if (!Fresh && !Stream->Restart())
            return MPEG_ERR_NONSEEKABLE;
        if (!Fresh && mpg123_open_handle(Decoder, Stream.get()) != MPG123_OK)
            return MPEG_ERR_INPUT;
        Fresh = true;
        if (frame == 0) {
            PlayedFrames = 0;
            return MPEG_OK;
        }
    }
    const off_t at = mpg123_seek(Decoder, static_cast<off_t>(frame), SEEK_SET);
    if (at < 0)
        return Seekable ? MPEG_ERR_INPUT : MPEG_ERR_NONSEEKABLE;
    PlayedFrames = at;
    return MPEG_OK;
}

int TEngine::StartPlayback(std::int64_t endFrame, unsigned char* endByte) {
    ReapStopped(false);
    const bool file = DeviceCode == MPEG_DEVICE_PCMFILE;
    // A sound device opens on the playback thread, so that the caller does not wait for the
    // sound server. A WAV file opens here, as does a sound device that the last opening found
    // missing: the caller hears at once that there is still none.
    out123_handle* device = nullptr;
    if (file || DeviceMissing.load()) {
        std::optional<TStreamIdentity> identity;
        if (!file)
            identity.emplace();
        if (OpenOutput(file, OutName, Rate, Channels, &device) != MPEG_OK)
            return MPEG_ERR_OUTPUT;
        if (!file)
            DeviceMissing = false;
    }
    PendingSeek = -1;
    PlaybackError = MPEG_OK;
    Fresh = false;
    TStep first = TStep::More;
    try {
        auto playback = std::make_shared<TPlayback>();
        playback->Device = device;
        playback->File = file;
        playback->Rate = Rate;
        playback->Channels = Channels;
        playback->EndFrame = endFrame;
        playback->EndByte = endByte;
        if (!device)
            playback->Identity = std::make_unique<TStreamIdentity>();
        // A sound device takes a frame at a time, so that pause and stop act at once; a file
        // takes bigger blocks, with fewer calls.
        const size_t frameBlock = mpg123_outblock(Decoder);
        playback->Block.resize(file ? 16 * frameBlock : frameBlock);
        // A file that cannot be written (a full disk, /dev/full) fails here, not in silence.
        if (file && (first = PlayBlock(*playback)) == TStep::DeviceFailed) {
            out123_del(device);
            return MPEG_ERR_OUTPUT;
        }
        StoreEndByte(endByte, 0);
        Mode = MPEG_MODE_PLAYING;
        playback->Thread = std::thread(&TEngine::Run, this, playback, first);
        Current = std::move(playback);
    } catch (const std::exception&) {
        if (device)
            out123_del(device);
        Mode = MPEG_MODE_OPENED;
        return MPEG_ERR_INTERNAL;
    }
    return MPEG_OK;
}

TEngine::TStep TEngine::OpenDevice(TPlayback& playback) {
    {
        std::lock_guard lock(M);
        if (playback.Stopped) {
            playback.Identity.reset();
            return TStep::Stopped;
        }
    }
    const bool opened =
        OpenOutput(false, {}, playback.Rate, playback.Channels, &playback.Device) == MPEG_OK;
    playback.Identity.reset();
    DeviceMissing = !opened;
    return opened ? TStep::More : TStep::DeviceFailed;
}

void TEngine::StopPlayback() {
    if (!Current)
        return;
    {
        std::lock_guard lock(M);
        Current->Stopped = true;
    }
    Wake.notify_all();
    // A decoding under way ends within a frame; after it the thread leaves the decoder alone.
    { const std::lock_guard decoding(DecoderLock); }
    if (Current->File)
        Current->Thread.join();
    else
        Stopping.push_back(std::move(Current));
    Current.reset();
    if (Decoder)
        Mode = MPEG_MODE_OPENED;
    ReapStopped(false);
}

void TEngine::ReapStopped(bool wait) {
    std::erase_if(Stopping, [wait](const std::shared_ptr<TPlayback>& playback) {
        if (!wait && !playback->Finished.load())
            return false;
        playback->Thread.join();
        return true;
    });
}

int TEngine::Pause(bool resume) {
    if (!Initialised)
        return MPEG_ERR_MODE;
    const int mode = Mode.load();
    // A tune that has just ended is no mistake of the caller.
    if (mode == MPEG_MODE_ENDED)
        return MPEG_OK;
    if (mode != MPEG_MODE_PLAYING && mode != MPEG_MODE_PAUSED)
        return MPEG_ERR_MODE;
    {
        std::lock_guard lock(M);
        if (Current)
            Current->Paused = !resume;
        // The thread may have ended meanwhile; it then keeps its own mode.
        int expected = resume ? MPEG_MODE_PAUSED : MPEG_MODE_PLAYING;
        Mode.compare_exchange_strong(expected, resume ? MPEG_MODE_PLAYING : MPEG_MODE_PAUSED);
    }
    Wake.notify_all();
    return MPEG_OK;
}

int TEngine::Stop() {
    if (!Initialised || !Decoder)
        return MPEG_ERR_MODE;
    StopPlayback();
    return TakePlaybackError();
}

int TEngine::Seek(int ms) {
    if (!Initialised || !Decoder)
        return MPEG_ERR_MODE;
    if (!Seekable)
        return MPEG_ERR_NONSEEKABLE;
    const std::int64_t frame = MsToFrames(ms);
    if (Current && Mode.load() != MPEG_MODE_ENDED) {
        // The playback thread owns the decoder now: it seeks between two blocks.
        std::lock_guard lock(M);
        PendingSeek = frame;
        return MPEG_OK;
    }
    StopPlayback();
    const off_t at = mpg123_seek(Decoder, static_cast<off_t>(frame), SEEK_SET);
    if (at < 0)
        return MPEG_ERR_INPUT;
    PlayedFrames = at;
    Fresh = false;
    return MPEG_OK;
}

int TEngine::ResetPlayerMode() {
    int expected = MPEG_MODE_ENDED;
    Mode.compare_exchange_strong(expected, MPEG_MODE_OPENED);
    return MPEG_OK;
}

int TEngine::Frequency() const {
    return static_cast<int>(Rate);
}
int TEngine::Bitrate() const {
    return TuneBitrate;
}
int TEngine::Layer() const {
    return TuneLayer;
}

int TEngine::CurrentPos() const {
    const long rate = Rate;
    return rate > 0 ? static_cast<int>(PlayedFrames.load() * 1000 / rate) : 0;
}

int TEngine::Length() const {
    return Rate > 0 ? static_cast<int>(LengthFrames * 1000 / Rate) : 0;
}

TEngine::TStep TEngine::PlayBlock(TPlayback& playback) {
    const size_t frameBytes = static_cast<size_t>(playback.Channels) * SampleBytes;
    std::int64_t frames = 0;
    bool atEnd = false;
    bool newFormat = false;
    long rate = playback.Rate;
    int channels = playback.Channels;
    {
        const std::lock_guard decoding(DecoderLock);
        {
            std::lock_guard lock(M);
            if (playback.Stopped)
                return TStep::Stopped;
        }
        size_t got = 0;
        const int res = mpg123_read(Decoder, playback.Block.data(), playback.Block.size(), &got);
        frames = static_cast<std::int64_t>(got / frameBytes);
        atEnd = res != MPG123_OK && res != MPG123_NEW_FORMAT;
        const std::int64_t endFrame = playback.EndFrame;
        if (endFrame > 0 && PlayedFrames.load() + frames >= endFrame) {
            frames = std::max<std::int64_t>(0, endFrame - PlayedFrames.load());
            atEnd = true;
        }
        int encoding = 0;
        newFormat = res == MPG123_NEW_FORMAT && !atEnd;
        if (newFormat && mpg123_getformat(Decoder, &rate, &channels, &encoding) != MPG123_OK)
            return TStep::DeviceFailed;
    }
    if (frames > 0) {
        // The one call that may block for long: the sound server takes the block when it has
        // room for it.
        const size_t bytes = static_cast<size_t>(frames) * frameBytes;
        if (out123_play(playback.Device, playback.Block.data(), bytes) < bytes)
            return TStep::DeviceFailed;
        std::lock_guard lock(M);
        if (playback.Stopped)
            return TStep::Stopped;
        PlayedFrames += frames;
    }
    if (newFormat) {
        playback.Rate = rate;
        playback.Channels = channels;
        if (out123_start(playback.Device, rate, channels, Encoding) != 0)
            return TStep::DeviceFailed;
    }
    return atEnd ? TStep::End : TStep::More;
}

void TEngine::Run(std::shared_ptr<TPlayback> playback, TStep step) {
    TPlayback& p = *playback;
    p.Tid = gettid();
    ApplyPriority(p.Tid.load(), PriorityLevel.load());
    if (!p.Device)
        step = OpenDevice(p);
    out123_handle* const device = p.Device;
    while (step == TStep::More) {
        std::int64_t seekTo = -1;
        {
            std::unique_lock lock(M);
            if (p.Paused && !p.Stopped) {
                lock.unlock();
                out123_pause(device);
                lock.lock();
                Wake.wait(lock, [&p] { return !p.Paused || p.Stopped; });
                if (!p.Stopped) {
                    lock.unlock();
                    out123_continue(device);
                    lock.lock();
                }
            }
            if (p.Stopped) {
                step = TStep::Stopped;
                break;
            }
            seekTo = std::exchange(PendingSeek, -1);
        }
        if (seekTo >= 0) {
            out123_drop(device);
            const std::lock_guard decoding(DecoderLock);
            std::lock_guard lock(M);
            if (p.Stopped) {
                step = TStep::Stopped;
                break;
            }
            const off_t at = mpg123_seek(Decoder, static_cast<off_t>(seekTo), SEEK_SET);
            if (at >= 0)
                PlayedFrames = at;
        }
        step = PlayBlock(p);
    }
    // From here on a stopped playback has only its device, if it opened one. What the sound
    // server still holds of a stopped tune is dropped, so that it falls silent now; a sound
    // device that went away (the sound server ended) or never opened only silences the tune; a
    // WAV file cut short is lost work, and the caller hears of it.
    bool failed = step == TStep::DeviceFailed;
    if (device) {
        if (step == TStep::Stopped || step == TStep::DeviceFailed)
            out123_drop(device);
        else
            out123_drain(device);
        // Closing writes a WAV file's header: the file is whole before the end byte is set.
        out123_close(device);
        failed = failed || out123_errcode(device) != OUT123_OK;
        out123_del(device);
    }
    {
        std::lock_guard lock(M);
        // A file's playback is always waited for, so its error is the open tune's.
        if (p.File && failed)
            PlaybackError = MPEG_ERR_OUTPUT;
        p.Tid = 0;
        if (!p.Stopped) {
            Mode = MPEG_MODE_ENDED;
            StoreEndByte(p.EndByte, 1);
        }
    }
    p.Finished = true;
}
