// The keeper's waits for another program's lock on the top-ten file, tick by tick: the bound of
// 30 s of 200 ms tries, a second wait after the first gave up with the lock still held, a load
// asked while a store waits, a store that goes in at once over a waiting load, the place a
// waiting store reports, and a file that fails otherwise while it waits.
#include "tests/support/lock_holder.h"
#include "tests/support/temp_folder.h"
#include "topten/topten_keeper.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class TopTenKeeperTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadTopTenFile(Table, Path); // ten defaults in a new file
        Keeper.OnDone = [this](TTopTenWait what, int place) {
            Events.push_back((what == twLoad ? "load done " : "store done ") +
                             std::to_string(place));
        };
        Keeper.OnFailed = [this](TTopTenWait what, const std::string& error) {
            Events.push_back((what == twLoad ? "load failed: " : "store failed: ") + error);
        };
    }
    // Ticks of the retry timer, as long as it runs; how many came.
    int Tick(int most) {
        int n = 0;
        while (n < most && Keeper.Retry.Enabled()) {
            Keeper.Retry.Fire();
            ++n;
        }
        return n;
    }

    TTempFolder Dir{"topten-keeper"};
    std::string Path = (Dir / "top10.gx").string();
    TTopTenTable Table = DefaultTopTen();
    TTopTenKeeper Keeper{Table, Path};
    std::vector<std::string> Events;
    TLockHolder Holder; // another program's, on the file
};

} // namespace

// 30 s in all: the 150th try of 200 ms gives up, not one before; a second wait, the lock still
// held, waits as long again.
TEST_F(TopTenKeeperTest, GivesUpAfterThirtySecondsOfTriesAndWaitsAsLongAgainWhenAskedAgain) {
    ASSERT_EQ(TTopTenKeeper::kRetryMs, 200);
    Holder.Take(Path);
    for (const TTopTenWait what : {twStore, twLoad}) {
        SCOPED_TRACE(what == twStore ? "store" : "load");
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            Events.clear();
            if (what == twStore)
                EXPECT_EQ(Keeper.Store("New", 5), kTopTenBusy);
            else
                EXPECT_FALSE(Keeper.Load());
            EXPECT_EQ(Keeper.Waiting(), what);
            EXPECT_EQ(Tick(149), 149);
            EXPECT_TRUE(Events.empty());
            EXPECT_EQ(Keeper.Waiting(), what);
            EXPECT_EQ(Tick(10), 1);
            EXPECT_EQ(Events, std::vector<std::string>{
                                  std::string(what == twLoad ? "load" : "store") +
                                  " failed: In use by another program: \"" + Path + "\""});
            EXPECT_EQ(Keeper.Waiting(), twNone);
        }
    }
}

// A load asked while a result waits does not take its place: the result goes in when the lock
// frees, and the table is what the file then holds.
TEST_F(TopTenKeeperTest, ALoadAskedWhileAStoreWaitsLeavesTheStoreWaiting) {
    Holder.Take(Path);
    EXPECT_EQ(Keeper.Store("New", 5), kTopTenBusy);
    EXPECT_FALSE(Keeper.Load());
    EXPECT_EQ(Keeper.Waiting(), twStore);
    Tick(3);
    Holder.LetGo();
    Tick(1);
    EXPECT_EQ(Events, std::vector<std::string>{"store done 1"});
    EXPECT_EQ(Table[1].Name(), "New");
    TTopTenTable file = DefaultTopTen();
    LoadTopTenFile(file, Path);
    EXPECT_EQ(file[1].Name(), "New");
    EXPECT_FALSE(Keeper.Retry.Enabled());
}

// A store that goes in at once ends a waiting load with it: no ticks are left, and nothing is
// reported of the load.
TEST_F(TopTenKeeperTest, AStoreThatGoesInAtOnceEndsAWaitingLoad) {
    Holder.Take(Path);
    EXPECT_FALSE(Keeper.Load());
    Tick(2);
    Holder.LetGo();
    EXPECT_EQ(Keeper.Store("New", 5), 1);
    EXPECT_EQ(Keeper.Waiting(), twNone);
    EXPECT_FALSE(Keeper.Retry.Enabled()) << "an idle game has no ticks";
    EXPECT_TRUE(Events.empty());
}

// The place of a waiting result is the one it took in the file as it was when it went in.
TEST_F(TopTenKeeperTest, AWaitingStoreReportsThePlaceItTook) {
    TTopTenTable other = DefaultTopTen();
    StoreTopTenResult(other, Path, "Other", 50);
    Holder.Take(Path);
    EXPECT_EQ(Keeper.Store("New", 20), kTopTenBusy);
    Holder.LetGo();
    Tick(1);
    EXPECT_EQ(Events, std::vector<std::string>{"store done 2"});
    EXPECT_EQ(Table[1].Name(), "Other");
    EXPECT_EQ(Table[2].Name(), "New");
}

// The file goes while the result waits for its lock: that is reported at the next try, and the
// wait ends there.
TEST_F(TopTenKeeperTest, AFileThatFailsOtherwiseWhileItWaitsIsReportedAtOnce) {
    Holder.Take(Path);
    EXPECT_EQ(Keeper.Store("New", 5), kTopTenBusy);
    Tick(2);
    std::filesystem::remove(Path);
    EXPECT_EQ(Tick(10), 1);
    ASSERT_EQ(Events.size(), 1u);
    EXPECT_EQ(Events[0].rfind("store failed: File not found", 0), 0u) << Events[0];
    EXPECT_EQ(Keeper.Waiting(), twNone);
}

// Each store, at once or after a wait, tells Stored of the table it wrote while the file's lock
// is still taken.
TEST_F(TopTenKeeperTest, EachStoreTellsStoredUnderTheLock) {
    std::vector<std::string> told;
    Keeper.Stored = [&](const std::string& path, const TTopTenTable& table) {
        told.push_back(table[1].Name() + (LockIsTaken(path) ? " under the lock" : " unlocked"));
    };
    EXPECT_EQ(Keeper.Store("Now", 5), 1);
    Holder.Take(Path);
    EXPECT_EQ(Keeper.Store("Later", 6), kTopTenBusy);
    Tick(2);
    EXPECT_EQ(told.size(), 1u);
    Holder.LetGo();
    Tick(1);
    EXPECT_EQ(Events, std::vector<std::string>{"store done 1"});
    EXPECT_EQ(told, (std::vector<std::string>{"Now under the lock", "Later under the lock"}));
}
