// Which kept replay belongs to which result of the top ten: the rule on summaries, as a table,
// and the folder read from real files.
#include "replay/replay_index.h"
#include "tests/support/temp_folder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kDay = 1797379200; // 2026-12-16 00:00:00 UTC

TKeptReplay Kept(const std::string& name, std::int64_t startedAt, std::int32_t score,
                 std::uint8_t place, TReplayEnd end = TReplayEnd::GameOver) {
    return {name, {startedAt, end, score, place}};
}

TResultRows RowsOf(const std::array<std::int32_t, 10>& scores) {
    TResultRows rows;
    for (std::size_t n = 0; n < 10; ++n)
        rows[n].Score = scores[n];
    return rows;
}

TEST(ReplayIndex, EachResultHasTheReplayOfItsScoreTheLatestForTheLowest) {
    const std::vector<TKeptReplay> kept = {
        Kept("a", kDay + 10, 900, 1),                        // 0
        Kept("b", kDay + 30, 500, 2),                        // 1: the later of two 500s
        Kept("c", kDay + 20, 500, 3),                        // 2
        Kept("d", kDay + 40, 500, 2),                        // 3: latest, but one the table lost
        Kept("e", kDay + 50, 300, 11),                       // 4: no place
        Kept("f", kDay + 60, 200, 4, TReplayEnd::BrokenOff), // 5: broken off
        Kept("g", kDay + 5, 100, 9),                         // 6
        Kept("h", kDay + 5, 100, 9),                         // 7: same start: by name, later
    };
    struct TCase {
        const char* What;
        std::array<std::int32_t, 10> Scores;
        std::array<int, 10> Want;
    };
    const TCase cases[] = {
        // Two results of 500: the lower (later) takes the latest replay, the upper the one
        // before; the oldest of the three 500s is no result's.
        {"two of a score",
         {900, 500, 500, 300, 200, 100, 0, 0, 0, 0},
         {0, 1, 3, -1, -1, 7, -1, -1, -1, -1}},
        // One result of 500: the latest replay of that score.
        {"one of a score",
         {900, 500, 0, 0, 0, 0, 0, 0, 0, 0},
         {0, 3, -1, -1, -1, -1, -1, -1, -1, -1}},
        // More results of a score than replays: the lowest ones have them.
        {"more results than replays",
         {100, 100, 100, 0, 0, 0, 0, 0, 0, 0},
         {-1, 6, 7, -1, -1, -1, -1, -1, -1, -1}},
        {"none", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ReplaysOfResults(kept, RowsOf(c.Scores)), c.Want) << c.What;
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TReplay Game(std::int64_t startedAt, std::int32_t score, std::uint8_t place) {
    TReplay r;
    r.Rules = {7, 19, 8, 10, 700};
    r.StartedAt = startedAt;
    r.FirstKinds = {1, 2, 3};
    r.Records = {{0, TReplayInput::Start, 0}, {700, TReplayInput::Tick, 0}};
    r.Score = score;
    r.Level = 1;
    r.Place = place;
    return r;
}

TEST(ReplayIndex, ReadsTheFolderLeavingOutWhatIsNoReplay) {
    TTempFolder dir{"index"};
    const fs::path f = dir / "replays";
    EXPECT_EQ(ReplayPathsOfResults(f.string(), {}), (std::array<std::string, 10>{})) << "no folder";
    fs::create_directory(f);
    WriteFile(f / "best.replay", EncodeReplay(Game(kDay, 800, 1)));
    WriteFile(f / "second.replay", EncodeReplay(Game(kDay + 60, 700, 2)));
    WriteFile(f / "damaged.replay", {'G', 'S', 'R', 'E', 'P', 'L', 'A', 'Y', 1});
    // A placed game's replay with bytes missing from its middle, its end as it was: shorter
    // than it says, so no result's.
    {
        TReplay long600 = Game(kDay + 120, 600, 3);
        for (std::uint32_t t = 1400; t < 1400 + 700 * 50; t += 700)
            long600.Records.push_back({t, TReplayInput::Tick, 0});
        std::vector<std::uint8_t> bytes = EncodeReplay(long600);
        bytes.erase(bytes.begin() + std::ptrdiff_t(bytes.size() / 2),
                    bytes.begin() + std::ptrdiff_t(bytes.size() / 2 + 40));
        WriteFile(f / "cut.replay", bytes);
    }
    WriteFile(f / "notes.txt", EncodeReplay(Game(kDay, 600, 1)));
    WriteFile(f / ".replay-1-0.tmp", EncodeReplay(Game(kDay, 600, 1)));
    fs::create_directory(f / "folder.replay");
    const auto paths =
        ReplayPathsOfResults(f.string(), RowsOf({800, 700, 600, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(paths[0], (f / "best.replay").string());
    EXPECT_EQ(paths[1], (f / "second.replay").string());
    for (std::size_t n = 2; n < 10; ++n)
        EXPECT_EQ(paths[n], "") << "result " << n + 1;
    EXPECT_EQ(KeptReplays(f.string()).size(), 2u);
}

// Every row plays its own game: a tied result finds the replay whose checksum it keeps, whatever
// the dates say (two results of one score stored against the order of their starts, as copies
// sharing a folder or a clock set wrong leave them; a replay dated in the future), and a replay
// is marked only when it will play (its checksum whole; no default row takes a crafted replay
// that claims a place with 0).
TEST(ReplayIndex, EveryRowPlaysItsOwnGameAndOnlyReplaysThatWillPlayAreMarked) {
    TTempFolder dir{"ties"};
    const fs::path f = dir / "replays";
    fs::create_directory(f);
    const auto put = [&](const std::string& name, const TReplay& r) {
        const std::vector<std::uint8_t> bytes = EncodeReplay(r);
        WriteFile(f / name, bytes);
        return ReadReplaySummary((f / name).string()).Checksum;
    };
    TReplay later = Game(kDay + 600, 500, 1), earlier = Game(kDay, 500, 1);
    later.FirstKinds = {4, 5, 6};
    const std::uint32_t laterTie = put("later.replay", later);
    const std::uint32_t earlierTie = put("earlier.replay", earlier);
    const std::uint32_t futureTie = put("future.replay", Game(kDay + 86400 * 3650, 400, 3));
    // A replay whose bytes were changed after it was written: its end still says what it was.
    TReplay damaged = Game(kDay + 60, 300, 4);
    for (std::uint32_t t = 1400; t < 1400 + 700 * 20; t += 700)
        damaged.Records.push_back({t, TReplayInput::Tick, 0});
    std::vector<std::uint8_t> bytes = EncodeReplay(damaged);
    bytes[bytes.size() / 2] ^= 0x40;
    WriteFile(f / "damaged.replay", bytes);
    const std::uint32_t damagedTie = ReadReplaySummary((f / "damaged.replay").string()).Checksum;
    // A result stored before results were tied still finds the replay of its score.
    put("untied.replay", Game(kDay - 600, 250, 5));
    put("crafted.replay", Game(kDay + 900, 0, 1));

    // The first of the two 500s (the better place) is the later game.
    TResultRows rows{};
    rows[0] = {500, laterTie};
    rows[1] = {500, earlierTie};
    rows[2] = {400, futureTie};
    rows[3] = {300, damagedTie};
    rows[4] = {250, 0};
    const auto paths = ReplayPathsOfResults(f.string(), rows);
    EXPECT_EQ(paths[0], (f / "later.replay").string());
    EXPECT_EQ(paths[1], (f / "earlier.replay").string());
    EXPECT_EQ(paths[2], (f / "future.replay").string());
    EXPECT_EQ(paths[3], "") << "damaged";
    EXPECT_EQ(paths[4], (f / "untied.replay").string());
    for (std::size_t n = 5; n < 10; ++n)
        EXPECT_EQ(paths[n], "") << "default row " << n + 1;
    // A tie names one game: a row whose tie is no kept replay's has none, even where a replay
    // of its score is no row's.
    rows[0].Tie = 12345;
    EXPECT_EQ(ReplayPathsOfResults(f.string(), rows)[0], "");
}

} // namespace
