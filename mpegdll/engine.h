// The library's one player: a decoder over a file or a caller's stream, an output device, and
// the playback thread between them. The methods run on the caller's thread and give an error
// code of mpegdll.h (0 = success); the playback thread opens a sound device, decodes, writes,
// pauses and ends. No method waits for a sound device: the playback thread opens it before its
// first write, and a stopped playback's thread may still be opening it or handing the sound
// server its last block, and drops what the server holds as soon as that returns.
#pragma once
#include "mpegdll/stream.h"
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

struct mpg123_handle_struct;
struct out123_struct;
class TStreamIdentity;

class TEngine {
public:
    TEngine() = default;
    // Stops playback, closes the open tune and waits for every playback thread to end.
    ~TEngine();
    TEngine(const TEngine&) = delete;
    TEngine& operator=(const TEngine&) = delete;

    int Init();
    // Also waits for the threads of stopped playbacks, so that none runs once it returns.
    void Deinit();
    // name is a file name when mode is 0 (anything but a regular file is refused at once);
    // mode 1 reads through the callbacks.
    int Open(const char* name, int mode, const TStreamCallbacks& callbacks, void* context);
    // Also reports a WAV file that the last playback could not write whole.
    int Close();
    int SetPriority(int level);
    int SetOutputDevice(int device, const char* filename);
    // The end byte is kept for Restart until the next Play or Deinit, also across Close.
    // A WAV file gets its first block before Play returns, so an unwritable one fails here.
    // A sound device opens after Play has returned; one that cannot open ends the tune at once
    // (mode ended, end byte set). Once an opening has failed, Play and Restart open the device
    // before they return, failing with MPEG_ERR_OUTPUT while there is still none, until one
    // opens.
    int Play(int startMs, int endMs, unsigned char* endByte);
    int Pause(bool resume);
    // Returns at once for a sound device (waits for a WAV file's last block). Also reports a WAV
    // file that the last playback could not write whole.
    int Stop();
    int Restart();
    int Seek(int ms);
    int ResetPlayerMode();

    // Queries never fail; they give 0 when no tune is open.
    int Frequency() const;
    int Bitrate() const;
    int Layer() const;
    int PlayerMode() const { return Mode.load(); }
    int CurrentPos() const;
    int Length() const;

private:
    // One playback: the device, what its thread needs to feed it, and the caller's word to it.
    // Shared by the engine and the thread, so that a stopped playback can finish on its own.
    struct TPlayback {
        // Null until the thread has opened the sound device.
        out123_struct* Device = nullptr;
        // The stream's identity in the environment, held until the thread's opening is done.
        std::unique_ptr<TStreamIdentity> Identity;
        bool File = false; // a WAV file rather than a sound device
        std::vector<unsigned char> Block;
        long Rate = 0;
        int Channels = 0;
        std::int64_t EndFrame = 0;
        unsigned char* EndByte = nullptr;
        bool Paused = false;  // guarded by M
        bool Stopped = false; // guarded by M; once set, the thread touches nothing of the engine's
        std::atomic<pid_t> Tid{0};
        std::atomic<bool> Finished{false}; // the thread has nothing left to do but end
        std::thread Thread;
    };
    enum class TStep { More, End, DeviceFailed, Stopped };

    void CloseTune();
    int Rewind(std::int64_t frame);
    // Opens the output (a sound device only when the last opening failed) and starts the
    // playback thread.
    int StartPlayback(std::int64_t endFrame, unsigned char* endByte);
    // On the playback thread: opens the sound device, unless the playback has been stopped.
    TStep OpenDevice(TPlayback& playback);
    // Tells the playback to stop and takes the decoder back; waits only for a file's playback,
    // whose file must be whole when the caller goes on.
    void StopPlayback();
    // Ends the threads of stopped playbacks: those that have finished, or all, waiting for them.
    void ReapStopped(bool wait);
    TStep PlayBlock(TPlayback& playback);
    void Run(std::shared_ptr<TPlayback> playback, TStep first);
    std::int64_t MsToFrames(int ms) const;
    int TakePlaybackError();

    bool Initialised = false;
    // The calling thread's while no playback decodes; a playback thread decodes only while it
    // holds DecoderLock and has not been stopped.
    mpg123_handle_struct* Decoder = nullptr;
    std::unique_ptr<TStreamSource> Stream;
    bool Seekable = false;
    bool Fresh = false; // nothing decoded since the tune was opened or rewound
    long Rate = 0;
    int Channels = 0;
    int TuneLayer = 0;
    int TuneBitrate = 0;
    std::int64_t LengthFrames = 0;

    int DeviceCode = 0;
    std::string OutName;
    std::atomic<int> PriorityLevel{0};
    // The last opening of a sound device failed; written by the playback threads.
    std::atomic<bool> DeviceMissing{false};

    std::int64_t StartFrame = 0;
    std::int64_t EndFrame = 0;
    unsigned char* EndByte = nullptr; // the last Play's end byte, kept for Restart
    // A WAV file that the playback thread could not write whole: reported by the next Stop or
    // Close, forgotten when another tune opens or playback starts again.
    std::atomic<int> PlaybackError{0};

    std::atomic<int> Mode{0};
    std::atomic<std::int64_t> PlayedFrames{0};

    std::mutex M;
    std::mutex DecoderLock;
    std::condition_variable Wake;
    std::int64_t PendingSeek = -1; // guarded by M
    // The playback that sounds, and those stopped whose threads still finish their last write
    // to the sound server: only the calling thread touches the two.
    std::shared_ptr<TPlayback> Current;
    std::vector<std::shared_ptr<TPlayback>> Stopping;
};
