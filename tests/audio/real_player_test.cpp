// TMPEGPlayer on the real decoder library: files, streams, the end of a tune, the timer in a
// running event loop, and the failures a player meets on a real machine.
#include "platform/application.h"
#include "tests/audio/player_probe.h"
#include "tests/mpegdll/mpeg_test_support.h"
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

using namespace mpegtest;
namespace fs = std::filesystem;

namespace {

// The tests rest on this tune's length: 3000 from GetLength and 3 * 44100 = 132300 frames in the
// decoded file. Another tune would need both numbers changed throughout.
const fs::path Tune = fs::path(FIXTURE_DIR) / "stereo44.mp3";

class RealPlayerTest : public ::testing::Test {
protected:
    // Output goes to a wav file in the test's own folder, so a test can count the decoded frames
    // and needs no sound device.
    void SetUp() override {
        P.PathToDLL = MPEGDLL_DIR;
        P.OutFilename = (Tmp / "out.wav").string();
        P.SetOutputDevice(TOutputDevice::pcmfile);
    }
    // Declared before P, so it is destroyed after it: the folder outlives the player that writes
    // into it.
    TTempFolder Tmp;
    TProbe P{nullptr};
};

} // namespace

TEST_F(RealPlayerTest, PlaysATuneToItsEnd) {
    P.InitPlayer();
    P.SetStreamName(Tune.string());
    P.Open();
    EXPECT_EQ(P.GetLength(), 3000);
    P.Play();
    ASSERT_TRUE(WaitUntil([&] { return P.Ended(); }));
    EXPECT_NE(P.GetPlayerMode(), 3);
    EXPECT_EQ(P.GetCurrentPos(), 3000);
    EXPECT_EQ(ReadWav(Tmp / "out.wav").Frames(), 3u * 44100);
    // Without the timer the player still counts itself as playing.
    EXPECT_EQ(P.State(), "open playing finished x2");
    // The player's flag still says playing, yet Stop raises, because the tune has already ended
    // underneath it.
    EXPECT_EQ(ErrorOf([&] { P.Stop(); }), "Incorrect mode");
    // With the first file gone, the frame count below can only come from the second playback.
    fs::remove(Tmp / "out.wav");
    P.Close();
    P.Open();
    P.Play();
    ASSERT_TRUE(WaitUntil([&] { return P.Ended(); }));
    EXPECT_EQ(ReadWav(Tmp / "out.wav").Frames(), 3u * 44100);
    P.DonePlayer();
}

// Here the timer handles the end: it calls OnPlayEnd and clears both the playing and the finished
// flag, which stay set when no timer runs.
TEST_F(RealPlayerTest, TheTimerSeesTheEndInTheEventLoop) {
    P.SetTimerFreq(10);
    P.UseTimer = true;
    P.InitPlayer();
    P.SetStreamName(Tune.string());
    std::vector<int> positions;
    P.OnPosUpdate = [&](int pos, int len) {
        EXPECT_EQ(len, 3000);
        positions.push_back(pos);
    };
    int ends = 0;
    P.OnPlayEnd = [&](TComponent*) {
        ++ends;
        Application->Terminate();
    };
    // Keeps a missed end from hanging the run: the loop stops anyway, and the check on ends then
    // fails with 0.
    TTimer limit(20000);
    limit.OnTimer = [] { Application->Terminate(); };
    // Play opens the tune by itself; no Open is needed first.
    P.Play();
    Application->Run();
    EXPECT_EQ(ends, 1);
    // Has to be an assertion that leaves the test, since back() on an empty vector is undefined.
    ASSERT_FALSE(positions.empty());
    // Equal neighbours pass, so two ticks may report the same position, but none may go back.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_LE(positions.back(), 3000);
    EXPECT_EQ(P.State(), "open x2");
}

TEST_F(RealPlayerTest, StreamEventsFeedTheLibrary) {
    const auto bytes = ReadBytes(Tune);
    for (const bool nonseekable : {false, true}) {
        SCOPED_TRACE(nonseekable ? "non-seekable" : "seekable");
        std::size_t pos = 0;
        int opens = 0, closes = 0;
        P.FromStream = true;
        P.OnOpenStream = [&](bool& ns, void*& context) {
            ++opens;
            ns = nonseekable;
            // The address serves as a token: OnCloseStream counts a close only when the same
            // pointer comes back.
            context = &pos;
        };
        P.OnCloseStream = [&](void* context) { closes += context == &pos; };
        P.OnRestartStream = [&](void*, bool& res) {
            pos = 0;
            res = true;
        };
        // Hands over what is left when less remains than wanted: 4096 wanted with 100 left gives
        // 100. At the end got is 0 while res stays true, so the end of the data is not reported as
        // an error.
        P.OnReadStream = [&](void*, void* to, int wanted, int& got, bool& res) {
            got = static_cast<int>(std::min<std::size_t>(wanted, bytes.size() - pos));
            std::copy_n(bytes.begin() + pos, got, static_cast<unsigned char*>(to));
            pos += got;
            res = true;
        };
        // Method 0 counts from the start, 1 from the current position, anything else from the end.
        // With 1000 bytes, distance -100 from the end gives 900; distance 1 from the end gives -1
        // and leaves pos alone. The end itself is a valid target.
        P.OnSeekStream = [&](void*, int distance, int method, int& res) {
            const long base = method == 0 ? 0 : method == 1 ? long(pos) : long(bytes.size());
            res = base + distance >= 0 && base + distance <= long(bytes.size())
                      ? static_cast<int>(pos = base + distance)
                      : -1;
        };
        P.OnGetStreamSize = [&](void*, int& res) { res = static_cast<int>(bytes.size()); };
        // The events reach into this loop: the stream is closed before it moves on, also when
        // an assertion leaves early.
        struct TDone {
            TProbe& P;
            ~TDone() {
                // On the normal path DonePlayer has already run and left the handle null, so it
                // isn't called twice.
                if (P.LibraryHandle)
                    P.DonePlayer();
            }
        } done{P};
        P.InitPlayer();
        P.Play();
        ASSERT_TRUE(WaitUntil([&] { return P.Ended(); }));
        EXPECT_EQ(ReadWav(Tmp / "out.wav").Frames(), 3u * 44100);
        P.DonePlayer();
        EXPECT_EQ(P.LibraryHandle, nullptr);
        EXPECT_EQ(opens, 1);
        EXPECT_EQ(closes, 1);
    }
}

TEST_F(RealPlayerTest, AMissingFileIsAnInputStreamError) {
    P.InitPlayer();
    P.SetStreamName((Tmp / "missing.mp3").string());
    int code = 0;
    EXPECT_EQ(ErrorOf([&] { P.Open(); }, &code), "Input stream error");
    EXPECT_EQ(code, 3);
    // The counter reads x0 with no tune open, x1 once one is open and x2 after its first play has
    // started.
    EXPECT_EQ(P.State(), "x0");
    // Play on a closed player tries to open the tune itself and so meets the same error.
    EXPECT_EQ(ErrorOf([&] { P.Play(); }), "Input stream error");
}

TEST_F(RealPlayerTest, AMissingLibraryLeavesThePlayerUnloaded) {
    P.PathToDLL = Tmp.Path.string();
    // Starts at -1 because the expected code is 0; a start value of 0 would pass even if no code
    // were stored.
    int code = -1;
    EXPECT_EQ(ErrorOf([&] { P.InitPlayer(); }, &code), "Can't load MPEG library");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(P.LibraryHandle, nullptr);
    EXPECT_EQ(ErrorOf([&] { P.GetPlayerMode(); }), "MPEG library not loaded");
}

// The device opens after Play has returned: without one the tune ends at once, and the next
// Play raises at once while there is still none.
TEST_F(RealPlayerTest, NoSoundDeviceEndsTheTuneAndThenIsAnOutputDeviceFailure) {
    HideSoundDevices();
    P.OutFilename.clear();
    P.SetOutputDevice(TOutputDevice::wavemapper);
    P.InitPlayer();
    P.SetStreamName(Tune.string());
    P.Open();
    // An empty string means that Play raised nothing.
    EXPECT_EQ(ErrorOf([&] { P.Play(); }), "");
    ASSERT_TRUE(WaitUntil([&] { return P.Ended(); })) << "a tune without a device never ended";
    EXPECT_EQ(P.State(), "open playing finished x2");
    EXPECT_NE(P.GetPlayerMode(), 3);

    P.Close();
    P.Open();
    int code = 0;
    EXPECT_EQ(ErrorOf([&] { P.Play(); }, &code), "Output device failure");
    EXPECT_EQ(code, 5);
    // No playback started to clear the failed tune's end byte.
    EXPECT_EQ(P.State(), "open finished x1");
    EXPECT_NE(P.GetPlayerMode(), 3);
    P.Close();
}

TEST_F(RealPlayerTest, AnUnwritableFileAndATuneThatIsNoFileAreRaisedAtOnce) {
    P.InitPlayer();
    P.SetStreamName(Tune.string());
    P.Open();
    // On Linux this device can be opened, but every write to it fails as if the disk were full.
    P.OutFilename = "/dev/full";
    P.SetOutputDevice(TOutputDevice::pcmfile);
    int code = 0;
    EXPECT_EQ(ErrorOf([&] { P.Play(); }, &code), "Output device failure");
    EXPECT_EQ(code, 5);
    EXPECT_EQ(P.State(), "open x1");

    // A named pipe would block the window until a writer came.
    ASSERT_EQ(mkfifo((Tmp / "pipe.mp3").c_str(), 0600), 0);
    P.SetStreamName((Tmp / "pipe.mp3").string());
    EXPECT_EQ(ErrorOf([&] { P.Open(); }, &code), "Input stream error");
    EXPECT_EQ(code, 3);
    // Back to x0: the failed Open leaves nothing of the tune that was open before.
    EXPECT_EQ(P.State(), "x0");
}

TEST_F(RealPlayerTest, RestartRightAfterCloseAndOpenPlaysToTheEnd) {
    P.InitPlayer();
    P.SetStreamName(Tune.string());
    P.Play();
    ASSERT_TRUE(WaitUntil([&] { return P.Ended(); }));
    P.Close();
    P.Open();
    P.Restart();
    // The finished flag from the first play must be gone here, or the wait below would return at
    // once on the old end.
    EXPECT_EQ(P.State(), "open playing x2");
    ASSERT_TRUE(WaitUntil([&] { return P.Ended(); })) << "the end was never reported";
    EXPECT_EQ(P.State(), "open playing finished x2");
    EXPECT_EQ(ReadWav(Tmp / "out.wav").Frames(), 3u * 44100);
}

TEST_F(RealPlayerTest, DamagedFilesNeitherCrashNorHang) {
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<unsigned char> noise(32 * 1024);
    for (auto& b : noise)
        b = static_cast<unsigned char>(random());
    auto cut = ReadBytes(Tune);
    // Keeps the first third, so the file starts as a proper tune and breaks off early.
    cut.resize(cut.size() / 3);
    P.InitPlayer();
    for (const auto& [name, bytes] :
         {std::pair{"random bytes", noise}, std::pair{"cut short", cut}}) {
        SCOPED_TRACE(name);
        WriteBytes(Tmp / "damaged.mp3", bytes);
        P.SetStreamName((Tmp / "damaged.mp3").string());
        // Two outcomes are accepted: Play raises the input stream error, or it starts and the tune
        // reaches an end. The number of decoded frames is left open.
        const std::string error = ErrorOf([&] { P.Play(); });
        if (!error.empty()) {
            EXPECT_EQ(error, "Input stream error");
            continue;
        }
        EXPECT_TRUE(WaitUntil([&] { return P.Ended(); }));
    }
}
