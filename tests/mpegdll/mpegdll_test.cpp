// The decoder library through its exports, loaded at run time as the player loads it.
#include "mpegdll/mpegdll.h"
#include "tests/mpegdll/mpeg_test_support.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace mpegtest;
namespace fs = std::filesystem;

namespace {

const fs::path Fixtures = FIXTURE_DIR;

// Each field starts null and SetUp fills it by name. TearDown relies on that: after a failed load
// or lookup it can tell which calls exist.
struct TMpegLib {
    void* Handle = nullptr;
    TMpegInit init = nullptr;
    TMpegDeinit deinit = nullptr;
    TMpegOpen Open = nullptr;
    TMpegPause Pause = nullptr;
    TMpegCall Stop = nullptr;
    TMpegCall Restart = nullptr;
    TMpegCall Close = nullptr;
    TMpegPlay Play = nullptr;
    TMpegSetPriority SetPriority = nullptr;
    TMpegSetOutputDevice SetOutputDevice = nullptr;
    TMpegCall GetFrequency = nullptr;
    TMpegCall GetLayer = nullptr;
    TMpegCall GetPlayerMode = nullptr;
    TMpegCall GetCurrentPos = nullptr;
    TMpegCall GetLength = nullptr;
    TMpegCall ResetPlayerMode = nullptr;
    TMpegSeek Seek = nullptr;
    TMpegCall LastError = nullptr;
};

// The field passed as entry gives T its function pointer type, so the caller spells no cast.
// ASSERT_NE needs a function returning void, hence the result through a reference.
template <typename T> void Find(void* lib, const char* name, T& entry) {
    entry = reinterpret_cast<T>(dlsym(lib, name));
    ASSERT_NE(entry, nullptr) << name;
}

// A byte stream in memory behind the six callbacks. Bytes past Gate are held back until
// OpenGate, so that a test can hold the playback thread inside a tune.
struct TMemoryStream {
    std::vector<unsigned char> Bytes;
    // Reported by OpenCb; it also makes SeekCb fail and SizeCb answer -1, so the three callbacks
    // agree with each other.
    bool Nonseekable = false;
    bool RefuseRestart = false;
    // A careless caller: a read that fills the whole request reports this many bytes more.
    int Overcount = 0;
    std::size_t Pos = 0;
    // Index of the first byte held back; SIZE_MAX means that no byte is.
    std::size_t Gate = SIZE_MAX;
    int Restarts = 0;
    int Closes = 0;
    // Atomic because callbacks also run on the playback thread and Of counts without taking the
    // mutex.
    std::atomic<int> WrongHandles{0};
    std::mutex M;
    std::condition_variable GateMoved;

    void OpenGate() {
        {
            // Gate changes under the mutex ReadCb waits with. Otherwise the change could fall
            // between a reader's check and its sleep, and the notification would be lost.
            std::lock_guard lock(M);
            Gate = SIZE_MAX;
        }
        GateMoved.notify_all();
    }

    // Finds the stream through the context, so a wrong handle is counted but the callback still
    // works. The test checks the count afterwards instead of asserting on whichever thread called.
    static TMemoryStream& Of(void* context, void* handle) {
        auto& s = *static_cast<TMemoryStream*>(context);
        if (handle != &s.Bytes)
            ++s.WrongHandles;
        return s;
    }
    // Hands out the address of Bytes as the handle, which Of expects back in the other callbacks.
    // It cannot use Of itself, as no handle exists yet.
    static void OpenCb(void* context, unsigned char* nonseekable, void** handle) {
        auto& s = *static_cast<TMemoryStream*>(context);
        *nonseekable = s.Nonseekable ? 1 : 0;
        *handle = &s.Bytes;
    }
    static void CloseCb(void* context, void* handle) { ++Of(context, handle).Closes; }
    // Refused calls are counted too, and leave the position where it was.
    static void RestartCb(void* context, void* handle, unsigned char* result) {
        auto& s = Of(context, handle);
        ++s.Restarts;
        if (!s.RefuseRestart)
            s.Pos = 0;
        *result = s.RefuseRestart ? 0 : 1;
    }
    // Copies what is available up to the request, the end or the gate. With 48000 bytes, the gate
    // at 24000, Pos at 20000 and 8192 wanted, it delivers 4000 bytes; the next call blocks at
    // 24000 until OpenGate. At the end of the stream it reports success with 0 bytes.
    static void ReadCb(void* context, void* handle, void* buffer, int wanted, int* read,
                       unsigned char* result) {
        auto& s = Of(context, handle);
        std::unique_lock lock(s.M);
        // The second condition lets a read at the end of the stream return its 0 bytes even if the
        // gate is still closed.
        s.GateMoved.wait(lock, [&] { return s.Pos < s.Gate || s.Pos >= s.Bytes.size(); });
        const std::size_t end = std::min({s.Bytes.size(), s.Gate, s.Pos + wanted});
        std::copy(s.Bytes.begin() + s.Pos, s.Bytes.begin() + end,
                  static_cast<unsigned char*>(buffer));
        *read = static_cast<int>(end - s.Pos);
        // Only the reported count is raised, after the copy, so the buffer itself is never overrun
        // here. For 4096 wanted, an Overcount of 1 reports 4097; an Overcount of INT_MAX reports
        // INT_MAX, since the plain sum would overflow. Short reads keep their true count.
        if (*read == wanted)
            *read = wanted > INT_MAX - s.Overcount ? INT_MAX : wanted + s.Overcount;
        s.Pos = end;
        *result = 1;
    }
    // Method 0 counts from the start, 1 from the current position, and other values from the end.
    // In 48000 bytes, distance -128 with method 2 gives 47872. The very end is a valid target; a
    // target outside the stream gives -1 and leaves Pos alone.
    static void SeekCb(void* context, void* handle, int distance, int method, int* result) {
        auto& s = Of(context, handle);
        const long base = method == 0   ? 0
                          : method == 1 ? static_cast<long>(s.Pos)
                                        : static_cast<long>(s.Bytes.size());
        const long to = base + distance;
        if (s.Nonseekable || to < 0 || to > static_cast<long>(s.Bytes.size())) {
            *result = -1;
            return;
        }
        s.Pos = static_cast<std::size_t>(to);
        *result = static_cast<int>(to);
    }
    static void SizeCb(void* context, void* handle, int* result) {
        auto& s = Of(context, handle);
        *result = s.Nonseekable ? -1 : static_cast<int>(s.Bytes.size());
    }
};

// Loads the library afresh for each test and shuts it down in TearDown. Streams and EndByte are
// members because the library keeps pointers to them while a tune is open, and members are
// destroyed only after TearDown has closed it.
class MpegLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves the library's functions at load, so a missing dependency fails here
        // and not in the middle of a test. RTLD_LOCAL keeps its symbols from serving libraries
        // loaded later.
        L.Handle = dlopen(MPEGDLL_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(L.Handle, nullptr) << dlerror();
        Find(L.Handle, "init", L.init);
        Find(L.Handle, "deinit", L.deinit);
        Find(L.Handle, "Open", L.Open);
        Find(L.Handle, "Pause", L.Pause);
        Find(L.Handle, "Stop", L.Stop);
        Find(L.Handle, "Restart", L.Restart);
        Find(L.Handle, "Close", L.Close);
        Find(L.Handle, "Play", L.Play);
        Find(L.Handle, "SetPriority", L.SetPriority);
        Find(L.Handle, "SetOutputDevice", L.SetOutputDevice);
        Find(L.Handle, "GetFrequency", L.GetFrequency);
        Find(L.Handle, "GetLayer", L.GetLayer);
        Find(L.Handle, "GetPlayerMode", L.GetPlayerMode);
        Find(L.Handle, "GetCurrentPos", L.GetCurrentPos);
        Find(L.Handle, "GetLength", L.GetLength);
        Find(L.Handle, "ResetPlayerMode", L.ResetPlayerMode);
        Find(L.Handle, "Seek", L.Seek);
        Find(L.Handle, "LastError", L.LastError);
        // Only the low byte counts as the answer; the bits above it are ignored.
        ASSERT_EQ(L.init() & 0xff, 1);
    }
    // GoogleTest calls this after a failed SetUp as well, hence the null checks. The order
    // matters: release the readers, close the tune, shut down, and unload last, because a thread
    // still running the library's code would crash once that code is unmapped.
    void TearDown() override {
        if (!L.Handle)
            return;
        // A test that failed half-way may have left the playback thread at a gate.
        for (auto& stream : Streams)
            stream.OpenGate();
        if (L.Close)
            L.Close();
        if (L.deinit)
            L.deinit();
        dlclose(L.Handle);
    }

    // The 0 selects file mode, where the callbacks stay null. LastError is read at once, because a
    // later successful call resets it to 0.
    int OpenFile(const fs::path& mp3) {
        L.Open(mp3.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return L.LastError();
    }
    // The last argument comes back as the context of each callback, so the stream must stay at its
    // address until Close.
    int OpenStream(TMemoryStream& s) {
        L.Open(nullptr, 1, TMemoryStream::OpenCb, TMemoryStream::CloseCb, TMemoryStream::RestartCb,
               TMemoryStream::ReadCb, TMemoryStream::SeekCb, TMemoryStream::SizeCb, &s);
        return L.LastError();
    }
    // Plays the open tune into a WAV file and waits for its end; the library's error code.
    int PlayToWav(const fs::path& wav, int start = 0, int end = 0) {
        if (L.SetOutputDevice(MPEG_DEVICE_PCMFILE, wav.c_str()) != 0)
            return L.LastError();
        // Play must clear this nonzero value before it returns. If it did not, Ended would be true
        // at once and the caller would read an unfinished WAV file.
        EndByte = 7;
        if (L.Play(start, end, &EndByte) != 0)
            return L.LastError();
        EXPECT_TRUE(WaitUntil([&] { return Ended(); })) << "the tune never ended";
        return L.LastError();
    }
    // The playback thread writes the byte while the test polls it. The library takes a plain
    // unsigned char pointer, so the atomic access is made here and not by the member's type.
    bool Ended() { return std::atomic_ref<unsigned char>(EndByte).load() != 0; }

    // A stream over a file's bytes; it lives as long as the test, after the library's Close.
    TMemoryStream& NewStream(const fs::path& file, bool nonseekable) {
        // A deque leaves existing elements in place when it grows, so earlier references and the
        // library's context pointers stay valid. A vector would have to move the streams, which
        // their mutex forbids.
        TMemoryStream& stream = Streams.emplace_back();
        stream.Bytes = ReadBytes(file);
        stream.Nonseekable = nonseekable;
        return stream;
    }

    TMpegLib L;
    std::deque<TMemoryStream> Streams;
    unsigned char EndByte = 0;
    TTempFolder Tmp;
};

struct TPeerCase {
    const char* Name;
    const char* File;
    int KeepPercent; // below 100: the file cut off there, mid-frame
};
// GoogleTest finds this by argument lookup and names the case in its reports; without it the
// struct would be printed as raw bytes.
void PrintTo(const TPeerCase& c, std::ostream* out) {
    *out << c.Name;
}

class PeerTest : public MpegLibTest, public ::testing::WithParamInterface<TPeerCase> {};

// Decodes through the library and through the mpg123 command: the samples must be the same.
void ExpectSameAsPeer(const fs::path& mp3, const fs::path& ours, const fs::path& theirs,
                      const std::function<int()>& decode) {
    // The decode callback must leave its finished output in the file named by ours, which is read
    // only after both decoders are done.
    ASSERT_EQ(decode(), 0);
    ASSERT_TRUE(PeerDecode(mp3, theirs));
    const TWav a = ReadWav(ours), b = ReadWav(theirs);
    ASSERT_TRUE(a.Valid && b.Valid);
    EXPECT_EQ(a.Rate, b.Rate);
    EXPECT_EQ(a.Channels, b.Channels);
    EXPECT_EQ(a.Bits, b.Bits);
    // Two decoders that both produced nothing would otherwise agree.
    EXPECT_GT(b.Frames(), 0u);
    // Sizes are compared on their own so that a length difference shows both numbers, which the
    // comparison of contents does not.
    EXPECT_EQ(a.Data.size(), b.Data.size());
    EXPECT_TRUE(a.Data == b.Data) << "samples differ from mpg123's";
}

} // namespace

TEST_P(PeerTest, DecodesSampleForSampleLikeMpg123) {
    const TPeerCase& c = GetParam();
    fs::path mp3 = Fixtures / c.File;
    if (c.KeepPercent < 100) {
        auto bytes = ReadBytes(mp3);
        // Integer arithmetic rounds down: a file of 100001 bytes kept at 61 percent becomes 61000
        // bytes.
        bytes.resize(bytes.size() * c.KeepPercent / 100);
        mp3 = Tmp / "cut.mp3";
        WriteBytes(mp3, bytes);
    }
    ExpectSameAsPeer(mp3, Tmp / "ours.wav", Tmp / "theirs.wav", [&] {
        const int err = OpenFile(mp3);
        // An open error is returned as it is, so that the play which cannot follow does not
        // replace it with another code.
        return err ? err : PlayToWav(Tmp / "ours.wav");
    });
    const TWav peer = ReadWav(Tmp / "theirs.wav");
    EXPECT_EQ(L.GetFrequency(), peer.Rate);
    EXPECT_EQ(L.GetLayer(), 3);
    // Positions are whole milliseconds, rounded down: 132300 frames at 44100 Hz give 3000. This
    // holds for the cut file too, as the peer's frames are counted from what it really decoded.
    EXPECT_EQ(L.GetCurrentPos(), static_cast<int>(peer.Frames() * 1000 / peer.Rate));
    if (c.KeepPercent == 100) {
        EXPECT_EQ(L.GetLength(), static_cast<int>(peer.Frames() * 1000 / peer.Rate));
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PeerTest,
                         ::testing::Values(TPeerCase{"Stereo44kCbr", "stereo44.mp3", 100},
                                           TPeerCase{"Mono22kVbr", "mono22.mp3", 100},
                                           TPeerCase{"Mpeg2Mono16k", "mpeg2_16k.mp3", 100},
                                           TPeerCase{"Stereo48kWithoutTag", "notag48.mp3", 100},
                                           TPeerCase{"CutMidFrame", "stereo44.mp3", 61}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MpegLibTest, OurTunesDecodeLikeMpg123) {
    std::vector<fs::path> tunes;
    // The iterator would throw on a missing folder; this way the test is skipped instead.
    if (fs::is_directory(TUNES_DIR)) {
        for (const auto& entry : fs::directory_iterator(TUNES_DIR))
            if (entry.path().extension() == ".mp3")
                tunes.push_back(entry.path());
    }
    if (tunes.empty())
        GTEST_SKIP() << "no tunes in " << TUNES_DIR << " yet";
    for (const auto& tune : tunes) {
        SCOPED_TRACE(tune.string());
        // A fatal failure leaves only the helper, so the remaining tunes are still compared. No
        // Close comes between them: opening must also work while the previous tune is still open.
        ExpectSameAsPeer(tune, Tmp / "ours.wav", Tmp / "theirs.wav", [&] {
            const int err = OpenFile(tune);
            return err ? err : PlayToWav(Tmp / "ours.wav");
        });
    }
}

TEST_F(MpegLibTest, StreamModeDecodesLikeFileMode) {
    const fs::path mp3 = Fixtures / "stereo44.mp3";
    ASSERT_EQ(OpenFile(mp3), 0);
    ASSERT_EQ(PlayToWav(Tmp / "file.wav"), 0);
    const TWav file = ReadWav(Tmp / "file.wav");
    for (const bool nonseekable : {false, true}) {
        SCOPED_TRACE(nonseekable ? "non-seekable" : "seekable");
        TMemoryStream& s = NewStream(mp3, nonseekable);
        ASSERT_EQ(OpenStream(s), 0);
        ASSERT_EQ(PlayToWav(Tmp / "stream.wav"), 0);
        EXPECT_TRUE(ReadWav(Tmp / "stream.wav").Data == file.Data);
        // Both kinds of stream must give the length, though SizeCb answers -1 for the non-seekable
        // one.
        EXPECT_EQ(L.GetLength(), 3000);
        // Playing again goes back through the stream: by seeking, or by the restart callback.
        ASSERT_EQ(L.Restart(), 0);
        // Polls the mode and not the end byte, which the first play has already set.
        ASSERT_TRUE(WaitUntil([&] { return L.GetPlayerMode() == MPEG_MODE_ENDED; }));
        // The single restart belongs to the second play, so the first one must not have asked for
        // any.
        EXPECT_EQ(s.Restarts, nonseekable ? 1 : 0);
        EXPECT_TRUE(ReadWav(Tmp / "stream.wav").Data == file.Data);
        L.Close();
        EXPECT_EQ(s.Closes, 1);
        EXPECT_EQ(s.WrongHandles, 0);
    }
}

// A read callback that reports more bytes than it was asked for must not make the decoder take
// bytes from beyond its buffer: the count is cut to the request.
TEST_F(MpegLibTest, AReadCountBeyondTheRequestIsCutToIt) {
    const fs::path mp3 = Fixtures / "stereo44.mp3";
    ASSERT_EQ(OpenFile(mp3), 0);
    ASSERT_EQ(PlayToWav(Tmp / "file.wav"), 0);
    const TWav file = ReadWav(Tmp / "file.wav");
    // The smallest excess, a large one, and one that pushes the reported count to INT_MAX, where
    // careless arithmetic on it would overflow.
    for (const int overcount : {1, 4096, INT_MAX}) {
        SCOPED_TRACE(overcount);
        TMemoryStream& s = NewStream(mp3, true);
        s.Overcount = overcount;
        ASSERT_EQ(OpenStream(s), 0);
        ASSERT_EQ(PlayToWav(Tmp / "stream.wav"), 0);
        EXPECT_TRUE(ReadWav(Tmp / "stream.wav").Data == file.Data);
        L.Close();
    }
}

TEST_F(MpegLibTest, StartAndEndPositionsCutTheTune) {
    ASSERT_EQ(OpenFile(Fixtures / "stereo44.mp3"), 0);
    ASSERT_EQ(PlayToWav(Tmp / "whole.wav"), 0);
    ASSERT_EQ(PlayToWav(Tmp / "part.wav", 1000, 2000), 0);
    const TWav whole = ReadWav(Tmp / "whole.wav"), part = ReadWav(Tmp / "part.wav");
    // 44100 frames of two 16-bit channels, 4 bytes each, make 176400 bytes.
    const std::size_t second = 44100 * 4;
    ASSERT_GE(whole.Data.size(), 2 * second);
    EXPECT_EQ(part.Data.size(), second);
    // The part must equal the same second of the whole tune to the byte. MP3 frames depend on the
    // ones before them, so a decoder that started cold at 1000 ms would differ in its first
    // samples.
    EXPECT_TRUE(std::equal(part.Data.begin(), part.Data.end(), whole.Data.begin() + second));
    // The position counts from the start of the tune, not from where playing began.
    EXPECT_EQ(L.GetCurrentPos(), 2000);
}

TEST_F(MpegLibTest, PlayerModeFollowsPauseAndTheEnd) {
    TMemoryStream& s = NewStream(Fixtures / "stereo44.mp3", true);
    // With half of the bytes held back the tune cannot end while the modes are being checked.
    s.Gate = s.Bytes.size() / 2;
    ASSERT_EQ(OpenStream(s), 0);
    EXPECT_EQ(L.GetPlayerMode(), MPEG_MODE_OPENED);
    ASSERT_EQ(L.SetOutputDevice(MPEG_DEVICE_PCMFILE, (Tmp / "out.wav").c_str()), 0);
    // Nonzero beforehand, so that the check after Play shows that Play cleared it.
    EndByte = 1;
    ASSERT_EQ(L.Play(0, 0, &EndByte), 0);
    // The playback thread now waits at the gate: the tune is sounding.
    EXPECT_EQ(EndByte, 0);
    EXPECT_EQ(L.GetPlayerMode(), MPEG_MODE_PLAYING);
    EXPECT_EQ(L.Pause(0), 0);
    EXPECT_EQ(L.GetPlayerMode(), MPEG_MODE_PAUSED);
    // From here the data is no longer what holds the tune back, only the pause.
    s.OpenGate();
    EXPECT_EQ(L.Pause(0), 0); // pausing a paused tune is harmless
    EXPECT_EQ(L.GetPlayerMode(), MPEG_MODE_PAUSED);
    EXPECT_FALSE(Ended());
    // Pause takes 0 to pause and 1 to go on.
    EXPECT_EQ(L.Pause(1), 0);
    ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
    EXPECT_EQ(L.GetPlayerMode(), MPEG_MODE_ENDED);
    EXPECT_EQ(L.GetCurrentPos(), 3000);
    EXPECT_EQ(L.Pause(0), 0); // a tune that has just ended is no mistake of the caller
    EXPECT_EQ(L.ResetPlayerMode(), 0);
    EXPECT_EQ(L.GetPlayerMode(), MPEG_MODE_OPENED);
}

TEST_F(MpegLibTest, StopWhilePausedEndsPlaybackAndRestartPlaysAgain) {
    TMemoryStream& s = NewStream(Fixtures / "stereo44.mp3", true);
    s.Gate = s.Bytes.size() / 2; // the tune cannot end before it is stopped
    ASSERT_EQ(OpenStream(s), 0);
    ASSERT_EQ(L.SetOutputDevice(MPEG_DEVICE_PCMFILE, (Tmp / "out.wav").c_str()), 0);
    ASSERT_EQ(L.Pause(0), MPEG_ERR_MODE); // nothing plays yet
    ASSERT_EQ(L.Play(0, 0, &EndByte), 0);
    ASSERT_EQ(L.Pause(0), 0);
    // Opened before Stop, so that a playback thread held in ReadCb can leave it.
    s.OpenGate();
    ASSERT_EQ(L.Stop(), 0);
    EXPECT_EQ(L.GetPlayerMode(), MPEG_MODE_OPENED);
    // Stopping is not reaching the end, so the byte stays clear.
    EXPECT_FALSE(Ended());
    ASSERT_EQ(L.Restart(), 0);
    ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
    EXPECT_EQ(s.Restarts, 1);
    // All 3 x 44100 = 132300 frames: the restart writes the file anew from the beginning and does
    // not append to the stopped half.
    EXPECT_EQ(ReadWav(Tmp / "out.wav").Frames(), 3u * 44100);
}

TEST_F(MpegLibTest, RestartReportsTheEndThroughTheLastPlaysByteAlsoAfterCloseAndOpen) {
    const fs::path tune = Fixtures / "mpeg2_16k.mp3";
    ASSERT_EQ(OpenFile(tune), 0);
    ASSERT_EQ(PlayToWav(Tmp / "out.wav"), 0);
    // Cleared by hand, since the finished play left it set and the wait below would return at
    // once.
    std::atomic_ref<unsigned char>(EndByte).store(0);
    ASSERT_EQ(L.Restart(), 0);
    ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
    L.Close();
    ASSERT_EQ(OpenFile(tune), 0);
    std::atomic_ref<unsigned char>(EndByte).store(0);
    // No Play follows the new Open, so the library must still hold the byte's address from the
    // play before Close.
    ASSERT_EQ(L.Restart(), 0);
    EXPECT_TRUE(WaitUntil([&] { return Ended(); })) << "the end never reached the byte";
    EXPECT_EQ(L.GetPlayerMode(), MPEG_MODE_ENDED);
}

TEST_F(MpegLibTest, FailuresGiveTheirCodes) {
    const fs::path tune = Fixtures / "stereo44.mp3";
    TMemoryStream& refusing = NewStream(tune, true);
    refusing.RefuseRestart = true;
    // The first MPEG_OUTNAME_SIZE characters hold no terminator; the string's own one comes just
    // after them. The library must stop looking at that size and refuse the name.
    const std::string unterminated(MPEG_OUTNAME_SIZE, 'x');
    // Opening a named pipe would wait for a writer that never comes.
    ASSERT_EQ(mkfifo((Tmp / "pipe.mp3").c_str(), 0600), 0);
    fs::create_directory(Tmp / "folder.mp3");
    const struct {
        const char* Name;
        std::function<int()> Call;
        int Code;
    } cases[] = {
        {"missing file", [&] { return OpenFile(Tmp / "missing.mp3"); }, MPEG_ERR_INPUT},
        {"empty name", [&] { return OpenFile(""); }, MPEG_ERR_INPUT},
        {"named pipe", [&] { return OpenFile(Tmp / "pipe.mp3"); }, MPEG_ERR_INPUT},
        {"folder", [&] { return OpenFile(Tmp / "folder.mp3"); }, MPEG_ERR_INPUT},
        {"stream without callbacks",
         [&] {
             L.Open(nullptr, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
             return L.LastError();
         },
         MPEG_ERR_INPUT},
        {"play with nothing open", [&] { return L.Play(0, 0, &EndByte); }, MPEG_ERR_MODE},
        {"stop with nothing open", [&] { return L.Stop(); }, MPEG_ERR_MODE},
        {"restart with nothing open", [&] { return L.Restart(); }, MPEG_ERR_MODE},
        {"unknown device", [&] { return L.SetOutputDevice(1, ""); }, MPEG_ERR_OUTPUT},
        {"file device without a name", [&] { return L.SetOutputDevice(2, ""); }, MPEG_ERR_OUTPUT},
        {"file name without its end", [&] { return L.SetOutputDevice(2, unterminated.data()); },
         MPEG_ERR_OUTPUT},
        {"file in a missing folder",
         [&] {
             // EXPECT and not ASSERT, because a fatal assertion cannot be used in a lambda that
             // returns a value.
             EXPECT_EQ(OpenFile(tune), 0);
             L.SetOutputDevice(2, (Tmp / "no" / "such.wav").c_str());
             EXPECT_NE(L.Play(0, 0, &EndByte), 0);
             return L.LastError();
         },
         MPEG_ERR_OUTPUT},
        {"file that cannot be written",
         [&] {
             EXPECT_EQ(OpenFile(tune), 0);
             // This Linux device can be opened, but each write to it fails as on a full disk. Play
             // must therefore meet the error before it returns.
             L.SetOutputDevice(2, "/dev/full");
             // A marker that Play clears when playback starts, so finding 9 afterwards shows that
             // it did not.
             EndByte = 9;
             EXPECT_NE(L.Play(0, 0, &EndByte), 0);
             EXPECT_EQ(EndByte, 9) << "playback never started";
             return L.LastError();
         },
         MPEG_ERR_OUTPUT},
        {"seek in a non-seekable stream",
         [&] {
             EXPECT_EQ(OpenStream(refusing), 0);
             return L.Seek(1000);
         },
         MPEG_ERR_NONSEEKABLE},
        {"restart refused by the stream",
         [&] {
             EXPECT_EQ(OpenStream(refusing), 0);
             // The first play succeeds because it needs no restart; only playing again asks the
             // stream to go back.
             EXPECT_EQ(PlayToWav(Tmp / "out.wav"), 0);
             return L.Restart();
         },
         MPEG_ERR_NONSEEKABLE},
        {"a call after deinit",
         [&] {
             // The code is taken while the library is shut down. Then init brings it back for the
             // loop's remaining calls and for TearDown.
             L.deinit();
             const int code = OpenFile(tune);
             L.init();
             return code;
         },
         MPEG_ERR_MODE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts with nothing open, whatever the one before left behind.
        L.Close();
        EXPECT_EQ(c.Call(), c.Code);
        // This query must stay ahead of the LastError check: its success is what clears the
        // failure's code.
        EXPECT_NE(L.GetPlayerMode(), MPEG_MODE_PLAYING);
        EXPECT_EQ(L.LastError(), 0); // a query succeeds
    }
}

TEST_F(MpegLibTest, AFileThatFillsTheDiskEndsThePlaybackAndCloseReportsIt) {
    // A disk of 256 KB: the first blocks fit, the rest of the 3 s tune (517 KB) does not.
    const fs::path disk = Tmp / "disk";
    fs::create_directory(disk);
    // Mounting needs privileges that an ordinary user lacks, so the test is skipped without them.
    if (mount("gemstack-test", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    struct TUnmount {
        fs::path Path;
        // Runs on each way out of the test, failed assertions included, and before TearDown. The
        // lazy unmount succeeds even if the library still has the file open.
        ~TUnmount() { umount2(Path.c_str(), MNT_DETACH); }
    } unmount{disk};
    ASSERT_EQ(OpenFile(Fixtures / "stereo44.mp3"), 0);
    // The disk fills up later, on the playback thread, so the play itself still reports 0 and the
    // error waits for Close.
    EXPECT_EQ(PlayToWav(disk / "out.wav"), 0) << "the first block fits";
    EXPECT_EQ(L.GetPlayerMode(), MPEG_MODE_ENDED);
    EXPECT_EQ(L.Close(), MPEG_ERR_OUTPUT);
    EXPECT_EQ(L.LastError(), MPEG_ERR_OUTPUT);
    // Reported once; the next tune starts clean.
    EXPECT_EQ(L.Close(), 0);
    // Frees the full disk's space for the shorter tune.
    fs::remove(disk / "out.wav");
    ASSERT_EQ(OpenFile(Fixtures / "mpeg2_16k.mp3"), 0);
    EXPECT_EQ(PlayToWav(disk / "out.wav"), 0);
    EXPECT_EQ(L.Close(), 0);
}

TEST_F(MpegLibTest, NoSoundDeviceEndsTheTuneThenFailsWithCode5AndManyTriesKeepMemoryFlat) {
    HideSoundDevices();
    ASSERT_EQ(OpenFile(Fixtures / "stereo44.mp3"), 0);
    ASSERT_EQ(L.SetOutputDevice(MPEG_DEVICE_WAVEMAPPER, ""), 0);
    // The device opens on the playback thread: the first tune starts, and ends as it fails.
    EndByte = 0;
    ASSERT_EQ(L.Play(0, 0, &EndByte), 0);
    ASSERT_TRUE(WaitUntil([&] { return Ended(); })) << "a tune without a device never ended";
    EXPECT_EQ(L.GetPlayerMode(), MPEG_MODE_ENDED);
    // No sample was ever played.
    EXPECT_EQ(L.GetCurrentPos(), 0);
    // Known to be missing now, the device is tried at once by every play until one opens.
    auto tryToPlay = [&] {
        EndByte = 9;
        EXPECT_NE(L.Play(0, 0, &EndByte), 0);
        EXPECT_EQ(L.LastError(), MPEG_ERR_OUTPUT);
        // A play that fails at once leaves the tune opened, unlike the first one, which started
        // and so ended.
        EXPECT_EQ(L.GetPlayerMode(), MPEG_MODE_OPENED);
        EXPECT_EQ(EndByte, 9); // playback never started
    };
    // The first tries load what the sound libraries keep for good.
    for (int i = 0; i < 10; ++i)
        tryToPlay();
    // The 200 further tries would only repeat the same failure, and the heap figure would mean
    // nothing.
    if (::testing::Test::HasFailure())
        return;
    // The heap in use, not resident memory: under AddressSanitizer that grows with the
    // quarantine of freed blocks, leak or none.
    const std::size_t before = HeapInUse();
    for (int i = 0; i < 200; ++i)
        tryToPlay();
    // Signed, because the heap may also have shrunk, and an unsigned difference would wrap to a
    // huge number.
    const long long grown = static_cast<long long>(HeapInUse()) - static_cast<long long>(before);
    RecordProperty("heap_growth_bytes", std::to_string(grown));
    // Each try lost about 100 KB before; a few bytes a try would be noise.
    EXPECT_LT(grown, 256 * 1024) << "200 failed plays kept " << grown / 1024 << " KB of memory";
}

// The stream's application id and icon reach the sound server through the environment while the
// device opens (the flow "sound_server" of tests/e2e hears them); programs the game starts later
// must not inherit them, and a value the player set is theirs.
TEST_F(MpegLibTest, TheStreamsIdentityStaysOutOfTheEnvironmentAndLeavesThePlayersOwn) {
    HideSoundDevices();
    // One variable is unset and the other has a value of the player's, which covers both cases:
    // what the library adds must vanish, and what was there must survive.
    unsetenv("PULSE_PROP_application.id");
    setenv("PULSE_PROP_application.icon_name", "players-own", 1);
    ASSERT_EQ(OpenFile(Fixtures / "stereo44.mp3"), 0);
    ASSERT_EQ(L.SetOutputDevice(MPEG_DEVICE_WAVEMAPPER, ""), 0);
    auto stayedOut = [] {
        EXPECT_EQ(getenv("PULSE_PROP_application.id"), nullptr);
        // Fatal, as the string comparison below needs a value; it leaves only this lambda.
        ASSERT_NE(getenv("PULSE_PROP_application.icon_name"), nullptr);
        EXPECT_STREQ(getenv("PULSE_PROP_application.icon_name"), "players-own");
    };
    // Opened on the playback thread, and then at once, the device being known to be missing.
    EndByte = 0;
    ASSERT_EQ(L.Play(0, 0, &EndByte), 0);
    ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
    stayedOut();
    EXPECT_NE(L.Play(0, 0, &EndByte), 0);
    stayedOut();
    // The environment belongs to the whole process, so the value would otherwise reach the tests
    // that run after this one.
    unsetenv("PULSE_PROP_application.icon_name");
}

TEST_F(MpegLibTest, DamagedInputNeitherCrashesNorHangs) {
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(42);
    std::vector<unsigned char> noise(64 * 1024);
    for (auto& b : noise)
        b = static_cast<unsigned char>(random());
    const auto tune = ReadBytes(Fixtures / "stereo44.mp3");
    const struct {
        const char* Name;
        std::vector<unsigned char> Bytes;
    } cases[] = {
        {"random bytes", noise},
        {"empty file", {}},
        {"first bytes only", {tune.begin(), tune.begin() + 100}},
        {"tune behind noise",
         [&] {
             auto bytes = noise;
             bytes.insert(bytes.end(), tune.begin(), tune.end());
             return bytes;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(Tmp / "damaged.mp3", c.Bytes);
        const int err = OpenFile(Tmp / "damaged.mp3");
        // Damaged input may be refused or accepted. A refusal must carry the input code and ends
        // the case; what is accepted must play to its end without an error.
        if (err != 0) {
            EXPECT_EQ(err, MPEG_ERR_INPUT);
            continue;
        }
        // A hang shows up here: the wait inside gives up after 20 seconds and fails the test.
        EXPECT_EQ(PlayToWav(Tmp / "out.wav"), 0);
        EXPECT_NE(L.GetPlayerMode(), MPEG_MODE_PLAYING);
    }
}
