// What a store of the top-ten file does not do, and what it does at the edges: a result that
// earns no place touches nothing, a length byte past 24 goes back as 24, a short file's bytes
// are kept beside it, and a file system that gives no locks is used without them.
#include "base/exceptions.h"
#include "tests/support/lock_holder.h"
#include "tests/support/temp_folder.h"
#include "topten/topten_file.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// Ten records: "Name 1" with scores[0]... as the file holds them; length bytes as given, else
// the names' own.
Bytes Records(const std::vector<std::int32_t>& scores, const std::vector<int>& lengths = {}) {
    Bytes out;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        Bytes r(36, 0);
        const std::string name = i < lengths.size() && lengths[i] > 7
                                     ? std::string(24, char('A' + i))
                                     : "Name " + std::to_string(i + 1);
        r[0] = std::uint8_t(i < lengths.size() ? lengths[i] : int(name.size()));
        std::memcpy(&r[1], name.data(), name.size());
        std::memcpy(&r[28], &scores[i], 4);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// The seam's calls of one store, by name.
std::vector<std::string> Calls;

class TopTenStore : public ::testing::Test {
protected:
    void SetUp() override {
        Calls.clear();
        TopTenSyncCalls.Fsync = [](int fd) {
            Calls.push_back("fsync");
            return ::fsync(fd);
        };
        TopTenSyncCalls.Rename = [](const char* from, const char* to) {
            Calls.push_back("rename");
            return std::rename(from, to);
        };
    }
    void TearDown() override { TopTenSyncCalls = {}; }

    void WriteFile(const Bytes& b) {
        std::ofstream(Path, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    static Bytes Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Folder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir.Path))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TTempFolder Dir{"topten-store"};
    std::string Path = (Dir / "top10.gx").string();
    TTopTenTable Table = DefaultTopTen();
};

} // namespace

// Nothing is written, flushed, renamed or made for a score the file's ten are not below; the
// file stays the very file it was.
TEST_F(TopTenStore, AResultThatEarnsNoPlaceLeavesTheFileUntouched) {
    const Bytes old = Records({100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, {6, 6, 6, 6, 6, 30});
    WriteFile(old);
    struct stat before {};
    ASSERT_EQ(::stat(Path.c_str(), &before), 0);
    Calls.clear();
    for (const std::int32_t score : {10, 0, -5}) {
        EXPECT_EQ(StoreTopTenResult(Table, Path, "Late", score), 11) << score;
        EXPECT_EQ(TryStoreTopTenResult(Table, Path, "Late", score), 11) << score;
    }
    EXPECT_EQ(Calls, std::vector<std::string>{});
    EXPECT_EQ(Read(Path), old) << "not even the length byte past 24 is mended";
    struct stat after {};
    ASSERT_EQ(::stat(Path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(Folder(), std::vector<std::string>{"top10.gx"});
    EXPECT_EQ(Table[6].Name(), std::string(24, 'F')) << "the table is the file's, read as 24";
}

// A record whose length byte says more than 24 characters goes back into the file as 24 when
// a store rewrites it, wherever the new result lands.
TEST_F(TopTenStore, ALengthBytePastTwentyFourIsWrittenBackAsTwentyFour) {
    for (const std::int32_t score : {200, 75, 15}) {
        WriteFile(Records({100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, {6, 6, 200, 6, 6, 25}));
        const int place = StoreTopTenResult(Table, Path, "New", score);
        ASSERT_LE(place, 10) << score;
        const Bytes file = Read(Path);
        ASSERT_EQ(file.size(), 360u);
        for (int n = 1; n <= 10; ++n)
            EXPECT_LE(file[std::size_t(36 * (n - 1))], 24) << "score " << score << ", entry " << n;
        const int third = place <= 3 ? 4 : 3, sixth = place <= 6 ? 7 : 6;
        EXPECT_EQ(file[std::size_t(36 * (third - 1))], 24) << score;
        EXPECT_EQ(file[std::size_t(36 * (sixth - 1))], 24) << score;
        EXPECT_EQ(Table[third].Name(), std::string(24, 'C')) << score;
    }
}

// A store over a file cut short: its bytes are kept beside it before the whole table goes in,
// each time under a fresh name; an empty file has nothing to keep.
TEST_F(TopTenStore, AStoreOverAShortFileKeepsItsBytesBesideIt) {
    const Bytes full = Records({100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
    LoadTopTenFile(Table, Path); // defaults
    WriteFile(Bytes(full.begin(), full.begin() + 100));
    EXPECT_EQ(StoreTopTenResult(Table, Path, "New", 5), 1);
    EXPECT_EQ(Read(Dir / "top10.gx.damaged"), Bytes(full.begin(), full.begin() + 100));
    EXPECT_EQ(Read(Path).size(), 360u);
    WriteFile(Bytes(full.begin(), full.begin() + 35));
    EXPECT_EQ(TryStoreTopTenResult(Table, Path, "Newer", 6), 1);
    EXPECT_EQ(Read(Dir / "top10.gx.damaged-2"), Bytes(full.begin(), full.begin() + 35));
    EXPECT_EQ(Read(Dir / "top10.gx.damaged"), Bytes(full.begin(), full.begin() + 100))
        << "the first copy stays";
    WriteFile({});
    EXPECT_EQ(StoreTopTenResult(Table, Path, "Newest", 7), 1);
    EXPECT_EQ(Folder(),
              (std::vector<std::string>{"top10.gx", "top10.gx.damaged", "top10.gx.damaged-2"}));
    EXPECT_EQ(Table[1].Name(), "Newest");
    EXPECT_EQ(Table[2].Name(), "Newer");
    EXPECT_EQ(Read(Path).size(), 360u);
}

namespace {
int FlockError = 0;
int Refusals = 0;
} // namespace

// A file system that gives no locks (a network share mounted without them, a FUSE folder): the
// file is read and written without one, at once, and the lock's word for "taken" is the only
// one that waits. An interrupted call is asked again.
TEST_F(TopTenStore, AFileSystemWithoutLocksIsUsedWithoutThem) {
    TopTenSyncCalls.Flock = [](int, int) {
        ++Refusals;
        errno = FlockError;
        return -1;
    };
    for (const int err : {ENOLCK, EOPNOTSUPP, EINVAL}) {
        SCOPED_TRACE(std::strerror(err));
        FlockError = err;
        Refusals = 0;
        fs::remove(Path);
        Table = DefaultTopTen();
        EXPECT_TRUE(TryLoadTopTenFile(Table, Path));
        LoadTopTenFile(Table, Path);
        EXPECT_EQ(TryStoreTopTenResult(Table, Path, "Tried", 20), 1);
        EXPECT_EQ(StoreTopTenResult(Table, Path, "Waited", 30), 1);
        EXPECT_GE(Refusals, 4);
        TTopTenTable file = DefaultTopTen();
        LoadTopTenFile(file, Path);
        EXPECT_EQ(file[1].Name(), "Waited");
        EXPECT_EQ(file[2].Name(), "Tried");
    }
    // Interrupted once, then given.
    TopTenSyncCalls.Flock = [](int fd, int operation) {
        if (Refusals++ == 0) {
            errno = EINTR;
            return -1;
        }
        return ::flock(fd, operation);
    };
    Refusals = 0;
    EXPECT_EQ(TryStoreTopTenResult(Table, Path, "Again", 40), 1);
    EXPECT_EQ(Refusals, 2);
    // Taken: the try says so and changes nothing.
    TopTenSyncCalls.Flock = [](int, int) {
        errno = EWOULDBLOCK;
        return -1;
    };
    const Bytes before = Read(Path);
    EXPECT_FALSE(TryLoadTopTenFile(Table, Path));
    EXPECT_EQ(TryStoreTopTenResult(Table, Path, "Blocked", 50), kTopTenBusy);
    EXPECT_EQ(Read(Path), before);
}

namespace {
bool RefuseRename = false;
} // namespace

// What a store tells once the result is written: the path and the table now in the file, while
// the lock on the file the path names is still taken, whether a new file replaced the old or the
// old was written over, and whether the store waited or only tried. A result that takes no place
// tells nothing; what the hook throws leaves the store, with the result written and the lock
// given back.
TEST_F(TopTenStore, AStoreTellsWhatItWroteWhileItHoldsTheLock) {
    TopTenSyncCalls.Rename = [](const char* from, const char* to) {
        if (RefuseRename) { // a sticky folder: the file is written in place
            errno = EACCES;
            return -1;
        }
        return std::rename(from, to);
    };
    for (const bool inPlace : {false, true})
        for (const bool tried : {false, true}) {
            SCOPED_TRACE(std::string(inPlace ? "in place" : "renamed") + (tried ? ", tried" : ""));
            RefuseRename = inPlace;
            WriteFile(Records({100, 90, 80, 70, 60, 50, 40, 30, 20, 10}));
            struct stat before {};
            ASSERT_EQ(::stat(Path.c_str(), &before), 0);
            std::vector<std::string> told;
            const TTopTenStored stored = [&](const std::string& path, const TTopTenTable& table) {
                EXPECT_EQ(path, Path);
                EXPECT_TRUE(LockIsTaken(path));
                const auto* first = reinterpret_cast<const unsigned char*>(&table[1]);
                EXPECT_EQ(Read(path), Bytes(first, first + 360));
                told.push_back(table[2].Name());
            };
            const auto store = [&](const std::string& name, std::int32_t score) {
                return tried ? TryStoreTopTenResult(Table, Path, name, score, stored)
                             : StoreTopTenResult(Table, Path, name, score, stored);
            };
            EXPECT_EQ(store("New", 95), 2);
            EXPECT_EQ(store("Late", 5), 11);
            EXPECT_EQ(told, std::vector<std::string>{"New"});
            struct stat after {};
            ASSERT_EQ(::stat(Path.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino == before.st_ino, inPlace);
        }
    RefuseRename = false;
    EXPECT_THROW(StoreTopTenResult(Table, Path, "Thrown", 200,
                                   [](const std::string&, const TTopTenTable&) {
                                       throw std::runtime_error("the hook failed");
                                   }),
                 std::runtime_error);
    EXPECT_FALSE(LockIsTaken(Path));
    TTopTenTable file = DefaultTopTen();
    LoadTopTenFile(file, Path);
    EXPECT_EQ(file[1].Name(), "Thrown");
}
