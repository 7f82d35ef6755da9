// The folder of replays on real files: names, the whole-or-nothing write, what is kept, and the
// failures that cost only the replay (a folder that cannot be written, a full disk).
#include "replay/replay_store.h"
#include "tests/support/as_user.h"
#include "tests/support/temp_folder.h"
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <set>
#include <sys/mount.h>
#include <utime.h>

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kDay = 1797379200; // 2026-12-16 00:00:00 UTC

TReplay Game(std::int64_t startedAt, std::int32_t score, std::uint8_t place = 11,
             TReplayEnd end = TReplayEnd::GameOver) {
    TReplay r;
    r.Rules = {7, 19, 8, 10, 700};
    r.StartedAt = startedAt;
    r.FirstKinds = {1, 2, 3};
    r.Records = {{0, TReplayInput::Start, 0}, {700, TReplayInput::Tick, 0}};
    r.End = end;
    r.Score = score;
    r.Level = 1;
    r.Place = place;
    return r;
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::set<std::string> Files(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

class ReplayStore : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    TTempFolder Dir{"replays"};
    std::string Folder() const { return (Dir / "replays").string(); }
};

} // namespace

TEST(ReplayFolder, LiesBesideTheTopTenFile) {
    EXPECT_EQ(ReplayFolderFor("top10.gx"), "replays");
    EXPECT_EQ(ReplayFolderFor("/home/ann/.local/share/gemstack/top10.gx"),
              "/home/ann/.local/share/gemstack/replays");
}

TEST_F(ReplayStore, WritesTheReplayWholeUnderItsStartAndScore) {
    const TReplay r = Game(kDay + 3600 + 4 * 60 + 5, 1234);
    std::string why;
    const std::string path = StoreReplay(r, Folder(), {}, &why);
    EXPECT_EQ(why, "");
    EXPECT_EQ(path, Folder() + "/2026-12-16_01-04-05_1234.replay");
    EXPECT_EQ(ReadReplayFile(path), r);
    // The same start and score again: a name of its own, and no temporary file left.
    EXPECT_EQ(StoreReplay(r, Folder(), {}), Folder() + "/2026-12-16_01-04-05_1234-2.replay");
    EXPECT_EQ(Files(Folder()), (std::set<std::string>{"2026-12-16_01-04-05_1234.replay",
                                                      "2026-12-16_01-04-05_1234-2.replay"}));
}

TEST_F(ReplayStore, KeepsTheTopTensReplaysAndTheLatestTwentyOthers) {
    fs::create_directory(Folder());
    const fs::path f = Folder();
    // 25 games outside the top ten, one a minute.
    for (int i = 0; i < 25; ++i)
        WriteFile(f / ("other" + std::to_string(i) + ".replay"),
                  EncodeReplay(Game(kDay + 60 * i, 10 + i)));
    // Results of the top ten, older than all of them: 500 twice in the table, 400 once.
    WriteFile(f / "top500a.replay", EncodeReplay(Game(kDay - 30, 500, 1)));
    WriteFile(f / "top500b.replay", EncodeReplay(Game(kDay - 20, 500, 1)));
    WriteFile(f / "top400a.replay", EncodeReplay(Game(kDay - 50, 400, 2)));
    // Of two with one score where the table holds it once, the older is one of the others.
    WriteFile(f / "top400b.replay", EncodeReplay(Game(kDay - 40, 400, 2)));
    // A result pushed out of the table since, and a game that placed but was broken off.
    WriteFile(f / "pushed-out.replay", EncodeReplay(Game(kDay - 10, 300, 3)));
    WriteFile(f / "broken-off.replay", EncodeReplay(Game(kDay - 5, 500, 1, TReplayEnd::BrokenOff)));
    // Not replays, or not readable ones: left alone.
    WriteFile(f / "damaged.replay", {'G', 'S', 'R', 'E', 'P', 'L', 'A', 'Y', 1});
    WriteFile(f / "notes.txt", {'h', 'i'});
    // A write cut off two hours ago, and one going on in another copy of the game now.
    WriteFile(f / ".replay-99-0.tmp", {1});
    WriteFile(f / ".replay-99-1.tmp", {1});
    const utimbuf old{std::time(nullptr) - 7200, std::time(nullptr) - 7200};
    ASSERT_EQ(::utime((f / ".replay-99-0.tmp").c_str(), &old), 0);

    PruneReplays(Folder(), {500, 500, 400, 200, 0, 0, 0, 0, 0, 0});

    std::set<std::string> want = {"top500a.replay", "top500b.replay", "top400b.replay",
                                  "damaged.replay", "notes.txt",      ".replay-99-1.tmp"};
    for (int i = 5; i < 25; ++i)
        want.insert("other" + std::to_string(i) + ".replay");
    EXPECT_EQ(Files(Folder()), want);
}

TEST_F(ReplayStore, StoringPrunesTheFolder) {
    for (int i = 0; i < 22; ++i)
        ASSERT_NE(StoreReplay(Game(kDay + i, i), Folder(), {}), "");
    EXPECT_EQ(Files(Folder()).size(), std::size_t(kKeptOtherReplays));
    EXPECT_EQ(Files(Folder()).count("2026-12-16_00-00-01_1.replay"), 0u);
    EXPECT_EQ(Files(Folder()).count("2026-12-16_00-00-02_2.replay"), 1u);
}

TEST_F(ReplayStore, AFolderInTheWayCostsOnlyTheReplay) {
    WriteFile(Folder(), {'x'}); // a file where the folder should be
    std::string why;
    EXPECT_EQ(StoreReplay(Game(kDay, 5), Folder(), {}, &why), "");
    EXPECT_EQ(why, "Not a directory: \"" + Folder() + "\"");
}

TEST_F(ReplayStore, AFolderThatCannotBeWrittenCostsOnlyTheReplay) {
    const auto user = TestUser("gemstack-player1");
    if (!user)
        GTEST_SKIP() << "needs root to make a player who may not write the folder";
    fs::create_directory(Folder());
    const std::string result = RunAs(*user, [&]() -> std::string {
        std::string why;
        if (StoreReplay(Game(kDay, 5), Folder(), {}, &why) != "")
            return "written into a folder of root's";
        if (why != "Permission denied: \"" + Folder() + "\"")
            return "why: " + why;
        // Nor can the folder itself be made where the player may not write.
        const std::string inside = Folder() + "/replays";
        if (StoreReplay(Game(kDay, 5), inside, {}, &why) != "" ||
            why != "Permission denied: \"" + inside + "\"")
            return "why, making the folder: " + why;
        return "";
    });
    EXPECT_EQ(result, "");
    EXPECT_TRUE(Files(Folder()).empty());
}

// A full disk: a small tmpfs of its own, in a mount namespace of its own.
TEST_F(ReplayStore, AFullDiskCostsOnlyTheReplayAndLeavesNoPieces) {
    const fs::path disk = Dir / "disk";
    fs::create_directory(disk);
    const std::string folder = (disk / "replays").string();
    const std::string result = RunInChild(
        [&]() -> std::string {
            TReplay big = Game(kDay, 5);
            for (std::uint32_t t = 1; t < 40000; ++t)
                big.Records.push_back({1000 + t * 300, TReplayInput::Tick, 0});
            std::string why;
            if (StoreReplay(big, folder, {}, &why) != "")
                return "a replay larger than the disk was stored";
            if (why.find("No space left on device") != 0)
                return "why: " + why;
            if (!Files(folder).empty())
                return "pieces were left behind";
            if (StoreReplay(Game(kDay, 5), folder, {}, &why) == "")
                return "a small replay did not fit: " + why;
            return "";
        },
        [&]() -> std::string {
            if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
                return "skip";
            return "";
        });
    if (result == "skip")
        GTEST_SKIP() << "needs root and a mount namespace for a small tmpfs";
    EXPECT_EQ(result, "");
}
