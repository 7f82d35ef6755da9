// The folder of replays on real files: names, the whole-or-nothing write, what is kept, and the
// failures that cost only the replay (a folder that cannot be written, a full disk).
#include "replay/replay_store.h"
#include "tests/support/as_user.h"
#include "tests/support/lock_holder.h"
#include "tests/support/temp_folder.h"
#include "topten/topten_file.h"
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <set>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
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
    std::string TopTen() const { return (Dir / "top10.gx").string(); }
};

// Results of these scores, none tied to its replay (as results stored before ties were).
TResultRows RowsOf(const std::array<std::int32_t, 10>& scores) {
    TResultRows rows;
    for (std::size_t n = 0; n < 10; ++n)
        rows[n].Score = scores[n];
    return rows;
}

// A top-ten file holding these scores, best first, the rest "No Name" with 0.
void WriteTopTen(const std::string& path, const std::vector<std::int32_t>& scores) {
    TTopTenTable table = DefaultTopTen();
    for (std::size_t n = 0; n < scores.size(); ++n) {
        table[n + 1].SetName("P" + std::to_string(n + 1));
        table[n + 1].Score = scores[n];
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&table[1]), 10 * sizeof(TTopTenEntry));
}

} // namespace

TEST(ReplayFolder, LiesBesideTheTopTenFile) {
    EXPECT_EQ(ReplayFolderFor("top10.gx"), "replays");
    EXPECT_EQ(ReplayFolderFor("/home/ann/.local/share/gemstack/top10.gx"),
              "/home/ann/.local/share/gemstack/replays");
}

TEST_F(ReplayStore, WritesTheReplayWholeUnderItsStartAndScore) {
    const TReplay r = Game(kDay + 3600 + 4 * 60 + 5, 1234);
    std::string why;
    const std::string path = StoreReplay(r, TopTen(), &why);
    EXPECT_EQ(why, "");
    EXPECT_EQ(path, Folder() + "/2026-12-16_01-04-05_1234.replay");
    EXPECT_EQ(ReadReplayFile(path), r);
    // The same start and score again: a name of its own, and no temporary file left.
    EXPECT_EQ(StoreReplay(r, TopTen()), Folder() + "/2026-12-16_01-04-05_1234-2.replay");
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

    PruneReplays(Folder(), RowsOf({500, 500, 400, 350, 340, 330, 320, 310, 305, 301}));

    std::set<std::string> want = {"top500a.replay", "top500b.replay", "top400b.replay",
                                  "damaged.replay", "notes.txt",      ".replay-99-1.tmp"};
    for (int i = 5; i < 25; ++i)
        want.insert("other" + std::to_string(i) + ".replay");
    EXPECT_EQ(Files(Folder()), want);
}

// The tenth result's replay is the top ten's, however many newer others come after it; a game
// of the same score that placed eleventh is one of the others.
TEST_F(ReplayStore, TheTenthResultsReplayIsKeptAsTheTopTens) {
    fs::create_directory(Folder());
    const fs::path f = Folder();
    WriteFile(f / "tenth.replay", EncodeReplay(Game(kDay - 60, 301, 10)));
    WriteFile(f / "eleventh.replay", EncodeReplay(Game(kDay - 50, 301, 11)));
    std::set<std::string> want = {"tenth.replay"};
    for (int i = 0; i < kKeptOtherReplays; ++i) {
        const std::string name = "other" + std::to_string(i) + ".replay";
        WriteFile(f / name, EncodeReplay(Game(kDay + 60 * i, 10 + i)));
        want.insert(name);
    }
    PruneReplays(Folder(), RowsOf({500, 450, 400, 350, 340, 330, 320, 310, 305, 301}));
    EXPECT_EQ(Files(Folder()), want);
}

TEST_F(ReplayStore, StoringPrunesTheFolder) {
    WriteTopTen(TopTen(), {});
    for (int i = 0; i < 22; ++i)
        ASSERT_NE(StoreReplay(Game(kDay + i, i), TopTen()), "");
    EXPECT_EQ(Files(Folder()).size(), std::size_t(kKeptOtherReplays));
    EXPECT_EQ(Files(Folder()).count("2026-12-16_00-00-01_1.replay"), 0u);
    EXPECT_EQ(Files(Folder()).count("2026-12-16_00-00-02_2.replay"), 1u);
}

TEST_F(ReplayStore, AFolderInTheWayCostsOnlyTheReplay) {
    WriteFile(Folder(), {'x'}); // a file where the folder should be
    std::string why;
    EXPECT_EQ(StoreReplay(Game(kDay, 5), TopTen(), &why), "");
    EXPECT_EQ(why, "Not a directory: \"" + Folder() + "\"");
}

TEST_F(ReplayStore, AFolderThatCannotBeWrittenCostsOnlyTheReplay) {
    const auto user = TestUser("gemstack-player1");
    if (!user)
        GTEST_SKIP() << "needs root to make a player who may not write the folder";
    fs::create_directory(Folder());
    const std::string result = RunAs(*user, [&]() -> std::string {
        std::string why;
        if (StoreReplay(Game(kDay, 5), TopTen(), &why) != "")
            return "written into a folder of root's";
        if (why != "Permission denied: \"" + Folder() + "\"")
            return "why: " + why;
        // Nor can the folder itself be made where the player may not write.
        const std::string inside = Folder() + "/replays";
        if (StoreReplay(Game(kDay, 5), Folder() + "/top10.gx", &why) != "" ||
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
    const std::string topTen = (disk / "top10.gx").string();
    const std::string result = RunInChild(
        [&]() -> std::string {
            TReplay big = Game(kDay, 5);
            for (std::uint32_t t = 1; t < 40000; ++t)
                big.Records.push_back({1000 + t * 300, TReplayInput::Tick, 0});
            std::string why;
            if (StoreReplay(big, topTen, &why) != "")
                return "a replay larger than the disk was stored";
            if (why.find("No space left on device") != 0)
                return "why: " + why;
            if (!Files(folder).empty())
                return "pieces were left behind";
            if (StoreReplay(Game(kDay, 5), topTen, &why) == "")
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

// ---- the kept set, decided from the top ten as the file holds it ----

namespace {

// A copy of each replay written, in a folder nothing prunes: what the rule keeps of all of them
// is what the real folder must hold.
class ReplayKept : public ReplayStore {
protected:
    void SetUp() override {
        ReplayStore::SetUp();
        fs::create_directory(Folder());
        fs::create_directory(All());
    }
    std::string All() const { return (Dir / "all").string(); }
    // A replay in the folder from before, and its copy.
    void Old(const std::string& name, const TReplay& r) const {
        WriteFile(fs::path(Folder()) / name, EncodeReplay(r));
        WriteFile(fs::path(All()) / name, EncodeReplay(r));
    }
    // What the rule keeps of every replay ever written, by the table the file holds now.
    std::set<std::string> WhatTheRuleKeeps() const {
        TTopTenTable table{};
        LoadTopTenFile(table, TopTen());
        PruneReplays(All(), ResultRowsOf(table));
        return Files(All());
    }
};

} // namespace

TEST_F(ReplayKept, AStoreKeepsWhatTheFileHoldsNotWhatTheGameLastRead) {
    // Other copies of the game entered results since this one read the table: 700 is one of
    // them, and 100, whose replay was kept, is no longer in it.
    WriteTopTen(TopTen(), {900, 800, 700, 600, 500, 400, 300, 200, 150, 120});
    Old("top700.replay", Game(kDay - 100, 700, 2));
    Old("pushed-out.replay", Game(kDay - 90, 100, 10));
    for (int i = 0; i < kKeptOtherReplays; ++i)
        Old("other" + std::to_string(i) + ".replay", Game(kDay + i, 5));
    const TReplay next = Game(kDay + 1000, 6);
    WriteFile(fs::path(All()) / ReplayFileName(next), EncodeReplay(next));
    ASSERT_NE(StoreReplay(next, TopTen()), "");
    const std::set<std::string> kept = Files(Folder());
    EXPECT_EQ(kept.count("top700.replay"), 1u);
    EXPECT_EQ(kept.count("pushed-out.replay"), 0u);
    EXPECT_EQ(kept.count("other0.replay"), 0u);
    EXPECT_EQ(kept, WhatTheRuleKeeps());
}

TEST_F(ReplayKept, AResultStoredAtItsGamesEndKeepsItsReplayAndTheNameReplacesItsOwn) {
    WriteTopTen(TopTen(), {900, 800, 700, 600, 500, 400, 300, 200, 150, 100});
    Old("top100.replay", Game(kDay - 100, 100, 10));
    Old("top900.replay", Game(kDay - 90, 900, 1));
    for (int i = 0; i < kKeptOtherReplays; ++i)
        Old("other" + std::to_string(i) + ".replay", Game(kDay + i, 5));
    // The game ends with a place: its result is stored, tied to its replay, under the name the
    // entry begins with; then the replay is written. 100, pushed out, is one of the others: the
    // oldest, it goes, and the oldest of the others stays.
    const TReplay placed = Game(kDay + 1000, 1000, 1);
    WriteFile(fs::path(All()) / ReplayFileName(placed), EncodeReplay(placed));
    const std::uint32_t tie = ReplayTie(placed);
    TTopTenTable table{};
    LoadTopTenFile(table, TopTen());
    ASSERT_EQ(
        StoreTopTenResult(table, TopTen(), {kDefaultTopTenName, 1000, tie}, PruneStoredReplays), 1);
    const std::string path = StoreReplay(placed, TopTen());
    ASSERT_NE(path, "");
    EXPECT_EQ(tie, ReadReplaySummary(path).Checksum);
    EXPECT_EQ(Files(Folder()).count("other0.replay"), 1u);
    EXPECT_EQ(Files(Folder()).count("top100.replay"), 0u);
    EXPECT_EQ(Files(Folder()), WhatTheRuleKeeps());
    // Enter: the row takes the name; it is not entered again.
    ASSERT_EQ(StoreTopTenResult(table, TopTen(), {"Ann", 1000, tie}, PruneStoredReplays), 1);
    TTopTenTable after{};
    LoadTopTenFile(after, TopTen());
    EXPECT_EQ(after[1].Name(), "Ann");
    EXPECT_EQ(after[2].Score, 900);
    EXPECT_EQ(after[10].Score, 150);
    EXPECT_EQ(Files(Folder()), WhatTheRuleKeeps());
}

// A game killed before its result reached the table left its replay, placed, behind: it is one
// of the others, and takes no real result's replay from it.
TEST_F(ReplayKept, ALeftBehindReplayTakesNoRealResultsReplay) {
    std::vector<std::int32_t> scores = {900, 800, 700, 600, 500, 400, 300, 200, 150, 100};
    WriteTopTen(TopTen(), scores);
    for (std::size_t n = 0; n < 10; ++n)
        Old("top" + std::to_string(n + 1) + ".replay",
            Game(kDay - 200 + std::int64_t(n), scores[n], std::uint8_t(n + 1)));
    Old("left-behind.replay", Game(kDay - 50, 1000, 1));
    for (int i = 0; i < kKeptOtherReplays + 3; ++i)
        Old("other" + std::to_string(i) + ".replay", Game(kDay + i, 5));
    const TReplay next = Game(kDay + 1000, 6);
    WriteFile(fs::path(All()) / ReplayFileName(next), EncodeReplay(next));
    ASSERT_NE(StoreReplay(next, TopTen()), "");
    const std::set<std::string> kept = Files(Folder());
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(kept.count("top" + std::to_string(n) + ".replay"), 1u) << "result " << n;
    EXPECT_EQ(kept.count("left-behind.replay"), 0u);
    EXPECT_EQ(kept, WhatTheRuleKeeps());
}

TEST_F(ReplayKept, AResultStoredPrunesTheFolderByTheTableItWrote) {
    // A result without a replay in the folder (its write failed, or it came from elsewhere)
    // pushes 100 out of the table: its replay, the oldest of the others now, goes.
    WriteTopTen(TopTen(), {900, 800, 700, 600, 500, 400, 300, 200, 150, 100});
    Old("top100.replay", Game(kDay - 100, 100, 10));
    for (int i = 0; i < kKeptOtherReplays; ++i)
        Old("other" + std::to_string(i) + ".replay", Game(kDay + i, 5));
    // While it prunes, the file the path names now, the one just written, is locked: no other
    // copy can store before the folder follows the table.
    bool locked = false;
    const TTopTenStored stored = [&](const std::string& path, const TTopTenTable& written) {
        locked = LockIsTaken(path);
        PruneStoredReplays(path, written);
    };
    TTopTenTable table{};
    LoadTopTenFile(table, TopTen());
    ASSERT_EQ(StoreTopTenResult(table, TopTen(), "Ann", 1000, stored), 1);
    EXPECT_TRUE(locked);
    EXPECT_EQ(Files(Folder()).count("top100.replay"), 0u);
    EXPECT_EQ(Files(Folder()), WhatTheRuleKeeps());
    // A result that takes no place changes nothing.
    Old("top150.replay", Game(kDay - 99, 150, 9));
    ASSERT_EQ(StoreTopTenResult(table, TopTen(), "Bob", 50, stored), 11);
    EXPECT_EQ(Files(Folder()).count("top150.replay"), 1u);
}

// Three real processes, each ending games and entering their results as the game does, at once:
// every prune decides from the table as the file holds it, under its lock.
TEST_F(ReplayKept, ThreeCopiesEndingGamesTogetherKeepWhatTheRuleSays) {
    std::vector<std::int32_t> scores;
    for (int n = 10; n >= 1; --n)
        scores.push_back(100 * n);
    WriteTopTen(TopTen(), scores);
    for (int n = 1; n <= 10; ++n)
        Old("top" + std::to_string(n) + ".replay", Game(kDay - 100 + n, 100 * (11 - n), 1));
    for (int i = 0; i < 25; ++i)
        Old("other" + std::to_string(i) + ".replay", Game(kDay + i, 5));

    constexpr int kCopies = 3, kGames = 8;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> copies;
    for (int k = 0; k < kCopies; ++k) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid > 0) {
            copies.push_back(pid);
            continue;
        }
        // A copy of the game: it read the table at its start, then plays.
        ::close(go[1]);
        TTopTenTable table{};
        LoadTopTenFile(table, TopTen());
        const auto keep = ReplayKeeper(TopTen());
        char c;
        (void)!::read(go[0], &c, 1); // all start together, when the pipe closes
        bool ok = true;
        // The copies' first games end one after the other, each one while the others store
        // results; the games after them end together.
        ::usleep(useconds_t(30000 * k));
        for (int i = 0; i < kGames; ++i) {
            // Every other game earns a place, the last one too; the scores of the copies
            // interleave.
            const bool high = i % 2 == 1;
            const std::int32_t score = high ? 1000 + 30 * i + k : 10 + i;
            const TReplay r = Game(kDay + 1000 + kCopies * i + k, score, high ? 1 : 11);
            WriteFile(fs::path(All()) / ReplayFileName(r), EncodeReplay(r));
            keep(r);
            try {
                StoreTopTenResult(table, TopTen(),
                                  {"Copy" + std::to_string(k), score, high ? ReplayTie(r) : 0},
                                  PruneStoredReplays);
            } catch (const std::exception&) {
                ok = false;
            }
        }
        ::_exit(ok ? 0 : 1);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (const pid_t pid : copies) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::set<std::string> kept = Files(Folder());
    EXPECT_EQ(kept, WhatTheRuleKeeps());
    // The ten results of the table are the copies' own, each with its replay, beside 20 others.
    EXPECT_EQ(kept.size(), std::size_t(10 + kKeptOtherReplays));
}

// ---- a replay's file is judged by its length first ----

namespace {

// A replay of exactly size bytes: a game with as many ticks as fill it.
std::vector<std::uint8_t> ReplayOfSize(std::size_t size) {
    TReplay r = Game(kDay, 5);
    const std::size_t base = EncodeReplay(r).size();
    std::size_t need = size - base;
    if (need % 2 == 1) {
        r.Records.push_back({700, TReplayInput::Key, rkDrop}); // three bytes; a tick takes two
        need -= 3;
    }
    r.Records.insert(r.Records.end(), need / 2, TReplayRecord{700, TReplayInput::Tick, 0});
    return EncodeReplay(r);
}

// The bytes this process has read from files so far, as the kernel counts them.
std::uint64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

std::string ReadError(const std::string& path) {
    try {
        ReadReplayFile(path);
    } catch (const EReplayError& e) {
        return e.what();
    }
    return "read";
}

} // namespace

TEST(ReplayFile, TheLargestReplayIsReadAndOneByteMoreIsRefused) {
    TTempFolder dir("replay-size");
    const fs::path largest = dir / "largest.replay";
    const std::vector<std::uint8_t> bytes = ReplayOfSize(kLargestReplayFile);
    ASSERT_EQ(bytes.size(), kLargestReplayFile);
    WriteFile(largest, bytes);
    EXPECT_EQ(ReadReplayFile(largest.string()), DecodeReplay(bytes.data(), bytes.size()));

    const fs::path larger = dir / "larger.replay";
    WriteFile(larger, ReplayOfSize(kLargestReplayFile + 1));
    EXPECT_EQ(ReadError(larger.string()),
              "it is 1,048,577 bytes, larger than any game makes: a replay is at most 1 MiB "
              "(1,048,576 bytes)");
}

TEST(ReplayFile, AHugeReplayIsRefusedByItsLengthAfterItsLead) {
    TTempFolder dir("replay-size");
    const fs::path huge = dir / "huge.replay";
    // 50 MiB that give their length as 50 MiB, with nothing written after the lead.
    std::vector<std::uint8_t> lead = {'G', 'S', 'R', 'E', 'P', 'L',  'A',
                                      'Y', 1,   0,   0,   0,   0x20, 0x03};
    WriteFile(huge, lead);
    fs::resize_file(huge, 50u << 20);
    const std::uint64_t before = BytesRead();
    EXPECT_EQ(ReadError(huge.string()),
              "it is 50 MiB, larger than any game makes: a replay is at most 1 MiB (1,048,576 "
              "bytes)");
    if (before > 0) { // no count where the kernel keeps none
        EXPECT_LT(BytesRead() - before, 64u * 1024) << "read beyond the lead";
    }
    // A large file that is no replay is named as such.
    lead[0] = 'X';
    WriteFile(huge, lead);
    fs::resize_file(huge, 50u << 20);
    EXPECT_EQ(ReadError(huge.string()), "it is not a Gemstack replay");
}

TEST_F(ReplayKept, ATopTenThePlayerMayOnlyReadStillDecides) {
    const auto user = TestUser("gemstack-player1");
    if (!user)
        GTEST_SKIP() << "needs root to make a player who may not write the top ten";
    WriteTopTen(TopTen(), {900, 800, 700, 600, 500, 400, 300, 200, 150, 120});
    ::chmod(TopTen().c_str(), 0444);
    Old("top700.replay", Game(kDay - 100, 700, 2));
    for (int i = 0; i < kKeptOtherReplays; ++i)
        Old("other" + std::to_string(i) + ".replay", Game(kDay + i, 5));
    ASSERT_EQ(::chmod(Dir.Path.c_str(), 0755), 0);
    ASSERT_EQ(::chown(Folder().c_str(), user->Uid, user->Gid), 0);
    const std::string result = RunAs(*user, [&]() -> std::string {
        return StoreReplay(Game(kDay + 1000, 6), TopTen()).empty() ? "not written" : "";
    });
    EXPECT_EQ(result, "");
    EXPECT_EQ(Files(Folder()).count("top700.replay"), 1u);
    EXPECT_EQ(Files(Folder()).count("other0.replay"), 0u);
}

// A result whose store waited when its program ended is entered by the next start, under the
// name its mark holds, once and only while the file is free; a mark whose replay is gone goes.
TEST_F(ReplayStore, AMarkedResultIsEnteredByTheNextStartOnce) {
    WriteTopTen(TopTen(), {900, 800});
    const TReplay placed = Game(kDay, 700, 3);
    const std::string path = StoreReplay(placed, TopTen());
    ASSERT_NE(path, "");
    MarkResultWaiting(path, "Ann");
    MarkResultWaiting(Folder() + "/gone.replay", "Bob");
    const fs::path mark =
        fs::path(Folder()) / ("." + fs::path(path).filename().string() + ".waiting");
    ASSERT_TRUE(fs::exists(mark));
    {
        TLockHolder holder;
        holder.Take(TopTen());
        EnterWaitingResults(TopTen());
        EXPECT_TRUE(fs::exists(mark)) << "kept while another program holds the file";
    }
    EnterWaitingResults(TopTen());
    EXPECT_EQ(Files(Folder()), std::set<std::string>{fs::path(path).filename().string()});
    TTopTenTable table{};
    LoadTopTenFile(table, TopTen());
    EXPECT_EQ(table[3].Name(), "Ann");
    EXPECT_EQ(TieOf(table[3]), ReplayTie(placed));
    // Marked again (its own copy still waiting, say): the row stays as it is, not entered twice.
    ASSERT_EQ(StoreTopTenResult(table, TopTen(), {"Cy", 700, ReplayTie(placed)}), 3);
    MarkResultWaiting(path, "Ann");
    EnterWaitingResults(TopTen());
    LoadTopTenFile(table, TopTen());
    EXPECT_EQ(table[3].Name(), "Cy");
    EXPECT_EQ(table[4].Score, 0);
}
