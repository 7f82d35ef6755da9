// The top-ten file on real files: reading, the defaults, storing a result into the file as it
// is now, failures at every step, other copies of the game, links, pipes, players who may not
// write the folder, shared folders and a full disk.
#include "base/exceptions.h"
#include "tests/support/as_user.h"
#include "tests/support/lock_holder.h"
#include "tests/support/temp_folder.h"
#include "topten/topten_file.h"
#include <algorithm>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

namespace {

// One 36-byte record as the file holds it.
Bytes Record(const std::string& name, std::int32_t score, int lengthByte = -1) {
    Bytes r(36, 0);
    r[0] = static_cast<unsigned char>(lengthByte < 0 ? int(name.size()) : lengthByte);
    std::memcpy(&r[1], name.data(), std::min<std::size_t>(name.size(), 24));
    std::memcpy(&r[28], &score, 4);
    return r;
}

Bytes DefaultRecord() {
    return Record("No Name", 0);
}

// Ten records with the names First..Tenth and the scores given.
Bytes TableFile(const std::vector<std::int32_t>& scores) {
    static const char* names[] = {"First", "Second",  "Third",  "Fourth", "Fifth",
                                  "Sixth", "Seventh", "Eighth", "Ninth",  "Tenth"};
    Bytes out;
    for (std::size_t i = 0; i < 10; ++i) {
        const Bytes r = Record(names[i], scores[i]);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

Bytes TableBytes(const TTopTenTable& t) {
    Bytes out(360);
    std::memcpy(out.data(), &t[1], 360);
    return out;
}

std::vector<std::string> Names(const TTopTenTable& t) {
    std::vector<std::string> out;
    for (int n = 1; n <= 10; ++n)
        out.push_back(t[n].Name());
    return out;
}

// The text of the EInOutError that fn raises, "" when it raises none.
template <class F> std::string ErrorOf(F fn) {
    try {
        fn();
    } catch (const EInOutError& e) {
        return e.what();
    }
    return "";
}

class TopTenFile : public ::testing::Test {
protected:
    void SetUp() override {
        Path = (Dir / "top10.gx").string();
        LockWaitMs = TopTenLockWaitMs;
    }
    void TearDown() override {
        TopTenSaveFault = nullptr;
        TopTenLockWaitMs = LockWaitMs;
        TopTenSyncCalls = {};
    }

    void WriteFile(const Bytes& b) {
        std::ofstream(Path, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    Bytes FileBytes() const {
        std::ifstream in(Path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Names of the files in the folder: a save must leave no temporary file behind.
    std::vector<std::string> Folder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    void ExpectDefaults(const TTopTenTable& t) {
        for (int n = 1; n <= 10; ++n) {
            EXPECT_EQ(t[n].Name(), "No Name") << "entry " << n;
            EXPECT_EQ(t[n].Score, 0) << "entry " << n;
            EXPECT_EQ(t[n].Reserved, 0) << "entry " << n;
        }
    }

    TTempFolder Temp{"topten"};
    const fs::path Dir = Temp.Path;
    std::string Path;
    TTopTenTable Table{};
    int LockWaitMs = 0; // the program's own, put back after a test that shortens it
};

} // namespace

TEST_F(TopTenFile, MissingOrEmptyFileBecomesTenDefaultRecords) {
    for (bool present : {false, true}) {
        fs::remove(Path);
        if (present)
            WriteFile({});
        Table = {};
        LoadTopTenFile(Table, Path);
        ExpectDefaults(Table);
        Bytes expected;
        for (int n = 0; n < 10; ++n) {
            const Bytes r = DefaultRecord();
            expected.insert(expected.end(), r.begin(), r.end());
        }
        EXPECT_EQ(FileBytes(), expected) << (present ? "empty file" : "no file");
        EXPECT_EQ(TableBytes(Table), expected);
    }
}

// A file cut short (a copy broken off, a sync gone wrong) keeps every whole record; only the
// places beyond them get the default entry. Its bytes are kept beside it first, each time under
// a fresh name.
TEST_F(TopTenFile, ShortFileKeepsItsWholeRecordsAndItsBytesBesideIt) {
    const Bytes full = TableFile({900, 800, 700, 600, 500, 400, 300, 200, 100, 50});
    const std::size_t sizes[] = {359, 100, 36, 1};
    std::vector<std::string> kept;
    for (std::size_t size : sizes) {
        const Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(size));
        WriteFile(cut);
        Table = {};
        LoadTopTenFile(Table, Path);
        const std::size_t whole = size / 36;
        Bytes expected(full.begin(), full.begin() + std::ptrdiff_t(36 * whole));
        for (std::size_t n = whole; n < 10; ++n) {
            const Bytes r = DefaultRecord();
            expected.insert(expected.end(), r.begin(), r.end());
        }
        EXPECT_EQ(TableBytes(Table), expected) << size;
        EXPECT_EQ(FileBytes(), expected) << size;
        kept.push_back(kept.empty() ? "top10.gx.damaged"
                                    : "top10.gx.damaged-" + std::to_string(kept.size() + 1));
        std::ifstream copy(Dir / kept.back(), std::ios::binary);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(copy), {}), cut) << size;
    }
    kept.push_back("top10.gx");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Folder(), kept) << "no copy was written over another";
    std::ifstream first(Dir / "top10.gx.damaged", std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(first), {}).size(), 359u);
}

// Negative scores and an order of the file's own: the table is put best first, equal scores in
// the order they stand; the file is left as it is until a store rewrites it.
TEST_F(TopTenFile, WholeFileIsReadBestFirstWithNegativeAndUnorderedScoresAndLeftAsItIs) {
    const std::vector<std::int32_t> scores = {70,         -3, 90, 0, -2147483647 - 1,
                                              2147483647, 5,  5,  1, -1};
    const Bytes stored = TableFile(scores);
    WriteFile(stored);
    LoadTopTenFile(Table, Path);
    const std::vector<std::pair<std::string, std::int32_t>> expected = {
        {"Sixth", 2147483647}, {"Third", 90},
        {"First", 70},         {"Seventh", 5},
        {"Eighth", 5},         {"Ninth", 1},
        {"Fourth", 0},         {"Tenth", -1},
        {"Second", -3},        {"Fifth", -2147483647 - 1}};
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(Table[n].Name(), expected[std::size_t(n - 1)].first) << "entry " << n;
        EXPECT_EQ(Table[n].Score, expected[std::size_t(n - 1)].second) << "entry " << n;
    }
    EXPECT_EQ(FileBytes(), stored) << "reading changes nothing";
}

TEST_F(TopTenFile, LongerFileIsReadAsFarAsTenRecordsAndShortenedByTheNextStore) {
    Bytes stored = TableFile({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    const Bytes records = stored;
    stored.resize(400, 0xab);
    WriteFile(stored);
    LoadTopTenFile(Table, Path);
    EXPECT_EQ(TableBytes(Table), records);
    EXPECT_EQ(FileBytes(), stored) << "the extra 40 bytes stay until the next store";
    EXPECT_EQ(StoreTopTenResult(Table, Path, "New", 5), 7);
    EXPECT_EQ(FileBytes(), TableBytes(Table));
    EXPECT_EQ(FileBytes().size(), 360u);
}

TEST_F(TopTenFile, LengthByteAboveTwentyFourIsReadAsTwentyFour) {
    Bytes stored = TableFile({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    const Bytes odd = Record("ABCDEFGHIJKLMNOPQRSTUVWX", 10, 200);
    std::copy(odd.begin(), odd.end(), stored.begin());
    WriteFile(stored);
    LoadTopTenFile(Table, Path);
    EXPECT_EQ(Table[1].Name(), "ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_EQ(Table[1].Score, 10);
    EXPECT_EQ(Table[2].Name(), "Second");
}

TEST_F(TopTenFile, StoreKeepsTheFilesOwnerGroupAndMode) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file another owner";
    WriteFile(TableFile({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    ASSERT_EQ(::chown(Path.c_str(), 12345, 54321), 0);
    ::chmod(Path.c_str(), 0640);
    StoreTopTenResult(Table, Path, "New", 5);
    struct stat st {};
    ASSERT_EQ(::stat(Path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 54321u);
}

// Another copy of the game stored "Other" 95 after this one had read the file: a store goes
// into the file as it is now, at the place the file's scores give (below an equal score).
TEST_F(TopTenFile, StoreInsertsIntoTheTableTheFileHoldsNow) {
    const struct {
        std::int32_t score;
        int place;
        std::vector<std::string> names;
    } cases[] = {
        {200,
         1,
         {"New", "First", "Other", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh",
          "Eighth"}},
        {95,
         3,
         {"First", "Other", "New", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh",
          "Eighth"}},
        {65,
         6,
         {"First", "Other", "Second", "Third", "Fourth", "New", "Fifth", "Sixth", "Seventh",
          "Eighth"}},
        {21,
         10,
         {"First", "Other", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Eighth",
          "New"}},
        // The file's tenth score is 20 now: 20 earns no place, and nothing is written.
        {20,
         11,
         {"First", "Other", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Eighth",
          "Ninth"}},
    };
    for (const auto& c : cases) {
        WriteFile(TableFile({100, 90, 80, 70, 60, 50, 40, 30, 20, 10}));
        LoadTopTenFile(Table, Path);
        TTopTenTable other = Table;
        InsertTopTenResult(other, 2, "Other", 95);
        for (int n = 1; n <= 10; ++n)
            other[n].Reserved = 1000 + n; // each record's own, kept with it
        WriteFile(TableBytes(other));
        const Bytes before = FileBytes();

        EXPECT_EQ(StoreTopTenResult(Table, Path, "New", c.score), c.place) << c.score;
        EXPECT_EQ(Names(Table), c.names) << c.score;
        EXPECT_EQ(FileBytes(), TableBytes(Table)) << c.score << ": the table is the file's";
        if (c.place == 11) {
            EXPECT_EQ(FileBytes(), before);
            continue;
        }
        EXPECT_EQ(Table[c.place].Score, c.score);
        // The new record keeps the rest of the record it pushed down but its Reserved word, which
        // holds the result's own tie to its replay (none here); the records below keep theirs.
        EXPECT_EQ(Table[c.place].Reserved, 0) << c.score;
        if (c.place < 10) {
            EXPECT_EQ(Table[c.place + 1].Reserved, 1000 + c.place) << c.score;
        }
        EXPECT_EQ(Folder(), std::vector<std::string>{"top10.gx"});
    }
}

TEST_F(TopTenFile, StoreOverAShortFileWritesTheTableReadBeforeWithTheResult) {
    const Bytes full = TableFile({100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
    WriteFile(full);
    LoadTopTenFile(Table, Path);
    WriteFile(Bytes(full.begin(), full.begin() + 100));
    EXPECT_EQ(StoreTopTenResult(Table, Path, "New", 65), 5);
    EXPECT_EQ(Names(Table),
              (std::vector<std::string>{"First", "Second", "Third", "Fourth", "New", "Fifth",
                                        "Sixth", "Seventh", "Eighth", "Ninth"}));
    EXPECT_EQ(FileBytes(), TableBytes(Table));
}

TEST_F(TopTenFile, StoreWithoutAFileFailsAndWritesNothing) {
    const TTopTenTable before = Table;
    EXPECT_EQ(ErrorOf([&] { StoreTopTenResult(Table, Path, "New", 5); }).rfind("File not found", 0),
              0u);
    EXPECT_TRUE(Folder().empty());
    EXPECT_EQ(TableBytes(Table), TableBytes(before));
}

TEST_F(TopTenFile, StoreFailingAtAnyStepLeavesFileAndTableAsTheyWereAndNoTemporaryFile) {
    const Bytes old = TableFile({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    for (TSaveStep step :
         {ssLocked, ssRead, ssTempCreated, ssTempWritten, ssTempSynced, ssRenaming})
        for (bool ioError : {true, false}) {
            WriteFile(old);
            LoadTopTenFile(Table, Path);
            TopTenSaveFault = [&](TSaveStep s) {
                if (s != step)
                    return;
                if (ioError)
                    throw EInOutError("Disk full");
                throw std::runtime_error("interrupted");
            };
            EXPECT_ANY_THROW(StoreTopTenResult(Table, Path, "New", 99)) << "step " << step;
            EXPECT_EQ(FileBytes(), old) << "step " << step;
            EXPECT_EQ(TableBytes(Table), old) << "step " << step;
            EXPECT_EQ(Folder(), std::vector<std::string>{"top10.gx"})
                << "step " << step << (ioError ? ", I/O error" : ", other error");
        }
    TopTenSaveFault = nullptr;
    EXPECT_EQ(StoreTopTenResult(Table, Path, "New", 99), 1);
    EXPECT_EQ(FileBytes(), TableBytes(Table));
}

// A crash cannot be caught: the saving process ends at the step, and the file must survive it.
// What it leaves behind is removed by the next store, and nothing else is.
TEST_F(TopTenFile, StoreCrashingAtAnyStepLeavesTheOldFileWholeAndTheNextStoreTidiesUp) {
    const Bytes old = TableFile({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    WriteFile(old);
    LoadTopTenFile(Table, Path);
    for (TSaveStep step :
         {ssLocked, ssRead, ssTempCreated, ssTempWritten, ssTempSynced, ssRenaming}) {
        WriteFile(old);
        const std::string result = RunInChild([&]() -> std::string {
            TopTenSaveFault = [step](TSaveStep s) {
                if (s == step)
                    ::_exit(42);
            };
            StoreTopTenResult(Table, Path, "New", 99);
            return "the store ran to its end";
        });
        ASSERT_EQ(result, "exit 42") << "step " << step;
        EXPECT_EQ(FileBytes(), old) << "step " << step;
        // Each store removed what the crash before it had left: they never pile up.
        EXPECT_EQ(Folder().size(), step >= ssTempCreated ? 2u : 1u) << "step " << step;
    }
    const std::vector<std::string> players = {"top10.gx.backup", "top10.gx.saving-12345",
                                              "top10.gx.saving-1234567", "top10.gx.saving-ab.def",
                                              "other.gx.saving-abcdef"};
    for (const auto& name : players)
        std::ofstream(Dir / name) << "mine";
    EXPECT_EQ(StoreTopTenResult(Table, Path, "New", 99), 1);
    std::vector<std::string> expected = players;
    expected.push_back("top10.gx");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Folder(), expected);
}

// A failed load never costs the results in memory: the table changes only when ten records
// were read or the defaults written.
TEST_F(TopTenFile, FileThatCanBeNeitherReadNorCreatedFailsAndKeepsTheTable) {
    Table[1].SetName("Alice");
    Table[1].Score = 900;
    const Bytes before = TableBytes(Table);
    fs::create_directory(Path); // as root, permissions would not stop us; a folder does
    EXPECT_NE(ErrorOf([&] { LoadTopTenFile(Table, Path); }).find("top10.gx"), std::string::npos);
    EXPECT_EQ(TableBytes(Table), before);
    EXPECT_TRUE(fs::is_directory(Path)) << "nothing was touched";
    EXPECT_ANY_THROW(StoreTopTenResult(Table, Path, "New", 5));
    EXPECT_EQ(TableBytes(Table), before);

    EXPECT_THROW(LoadTopTenFile(Table, (Dir / "missing" / "top10.gx").string()), EInOutError);
    EXPECT_EQ(TableBytes(Table), before);
}

TEST_F(TopTenFile, ANamedPipeOrASocketIsRefusedAtOnceAndLeftAlone) {
    for (bool socket : {false, true}) {
        fs::remove(Path);
        int listener = -1;
        if (socket) {
            listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            ASSERT_LT(Path.size(), sizeof addr.sun_path);
            std::strcpy(addr.sun_path, Path.c_str());
            ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        } else {
            ASSERT_EQ(::mkfifo(Path.c_str(), 0666), 0);
        }
        Table = DefaultTopTen();
        ::alarm(30); // a reader that waits for a writer would hang here
        const std::string load = ErrorOf([&] { LoadTopTenFile(Table, Path); });
        const std::string store = ErrorOf([&] { StoreTopTenResult(Table, Path, "New", 5); });
        ::alarm(0);
        EXPECT_EQ(load, "Not a regular file: \"" + Path + "\"") << (socket ? "socket" : "pipe");
        EXPECT_EQ(store, load);
        EXPECT_EQ(TableBytes(Table), TableBytes(DefaultTopTen()));
        struct stat st {};
        ASSERT_EQ(::lstat(Path.c_str(), &st), 0);
        EXPECT_TRUE(socket ? S_ISSOCK(st.st_mode) : S_ISFIFO(st.st_mode));
        if (listener >= 0)
            ::close(listener);
    }
}

// A synced folder: top10.gx is a link to the real file elsewhere. The link stays a link, the
// real file changes, and no temporary file stays in either folder.
TEST_F(TopTenFile, SymbolicLinkIsWrittenThroughToItsTarget) {
    fs::create_directory(Dir / "synced");
    const fs::path target = Dir / "synced" / "scores.gx";
    fs::create_symlink("synced/scores.gx", Path);
    LoadTopTenFile(Table, Path); // a link to no file yet: the file is made where it points
    EXPECT_EQ(fs::file_size(target), 360u);
    EXPECT_EQ(StoreTopTenResult(Table, Path, "Linked", 50), 1);
    EXPECT_EQ(StoreTopTenResult(Table, Path, "Twice", 40), 2);
    EXPECT_TRUE(fs::is_symlink(Path));
    EXPECT_EQ(fs::read_symlink(Path), "synced/scores.gx");
    TTopTenTable fromTarget{};
    LoadTopTenFile(fromTarget, target.string());
    EXPECT_EQ(Names(fromTarget)[0], "Linked");
    EXPECT_EQ(Names(fromTarget)[1], "Twice");
    EXPECT_EQ(TableBytes(fromTarget), TableBytes(Table));
    EXPECT_EQ(Folder(), (std::vector<std::string>{"synced", "top10.gx"}));
    EXPECT_EQ(fs::directory_iterator(Dir / "synced")->path().filename(), "scores.gx");
}

// Two copies of the game: the second waits for the first one's lock, then reads what it wrote.
TEST_F(TopTenFile, StoreWaitsForAnotherCopysStoreAndKeepsItsResult) {
    WriteFile(TableFile({100, 90, 80, 70, 60, 50, 40, 30, 20, 10}));
    LoadTopTenFile(Table, Path);
    int locked[2];
    ASSERT_EQ(::pipe(locked), 0);
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        TopTenSaveFault = [&](TSaveStep s) {
            if (s == ssLocked) {
                (void)!::write(locked[1], "L", 1);
                ::usleep(300000); // holds the lock while the other one asks for it
            }
        };
        TTopTenTable mine = Table;
        StoreTopTenResult(mine, Path, "First copy", 75);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(locked[0], &c, 1), 1);
    EXPECT_EQ(StoreTopTenResult(Table, Path, "Second copy", 55), 7);
    int status = 0;
    ::waitpid(first, &status, 0);
    ::close(locked[0]);
    ::close(locked[1]);
    EXPECT_EQ(Names(Table),
              (std::vector<std::string>{"First", "Second", "Third", "First copy", "Fourth", "Fifth",
                                        "Second copy", "Sixth", "Seventh", "Eighth"}));
    EXPECT_EQ(FileBytes(), TableBytes(Table));
}

// Eight copies store at the same moment; every result ends in the file.
TEST_F(TopTenFile, StoresAtTheSameMomentAllEndInTheFile) {
    WriteFile(TableFile({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    LoadTopTenFile(Table, Path);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> copies;
    for (int i = 1; i <= 8; ++i) {
        const pid_t p = ::fork();
        ASSERT_GE(p, 0);
        if (p == 0) {
            ::close(go[1]);
            char c;
            (void)!::read(go[0], &c, 1); // all start when the pipe closes
            TTopTenTable mine = Table;
            try {
                StoreTopTenResult(mine, Path, "Copy " + std::to_string(i), 10 * i);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        copies.push_back(p);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t p : copies) {
        int status = 0;
        ::waitpid(p, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    LoadTopTenFile(Table, Path);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(Table[9 - i].Name(), "Copy " + std::to_string(i));
        EXPECT_EQ(Table[9 - i].Score, 10 * i);
    }
    EXPECT_EQ(Table[9].Name(), "First");
    EXPECT_EQ(Folder(), std::vector<std::string>{"top10.gx"});
}

TEST_F(TopTenFile, ALockHeldTooLongIsReportedAndChangesNothing) {
    const Bytes old = TableFile({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    WriteFile(old);
    LoadTopTenFile(Table, Path);
    TLockHolder holder(Path);
    TopTenLockWaitMs = 50;
    const std::string store = ErrorOf([&] { StoreTopTenResult(Table, Path, "New", 99); });
    const std::string load = ErrorOf([&] { LoadTopTenFile(Table, Path); });
    holder.LetGo();
    EXPECT_EQ(store, "In use by another program: \"" + Path + "\"");
    EXPECT_EQ(load, store);
    EXPECT_EQ(FileBytes(), old);
    EXPECT_EQ(TableBytes(Table), old);
    EXPECT_EQ(StoreTopTenResult(Table, Path, "New", 99), 1) << "the lock died with its holder";
}

// The window must not wait: a try under another program's lock says so at once and changes
// nothing, and goes in once the lock is free.
TEST_F(TopTenFile, TryingUnderAnotherProgramsLockChangesNothingUntilItIsFree) {
    const Bytes old = TableFile({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    for (bool missing : {false, true}) {
        fs::remove(Path);
        if (!missing)
            WriteFile(old);
        Table = DefaultTopTen();
        // A missing file is made and locked by the other program first.
        TLockHolder holder(Path);
        const Bytes before = FileBytes();
        TTopTenTable loaded = Table;
        EXPECT_FALSE(TryLoadTopTenFile(loaded, Path));
        EXPECT_EQ(TryStoreTopTenResult(Table, Path, "New", 99), kTopTenBusy);
        EXPECT_EQ(TableBytes(loaded), TableBytes(DefaultTopTen()));
        EXPECT_EQ(TableBytes(Table), TableBytes(DefaultTopTen()));
        EXPECT_EQ(FileBytes(), before);
        holder.LetGo();
        EXPECT_TRUE(TryLoadTopTenFile(loaded, Path));
        EXPECT_EQ(TableBytes(loaded), missing ? TableBytes(DefaultTopTen()) : old);
        EXPECT_EQ(TryStoreTopTenResult(loaded, Path, "New", 99), 1);
        EXPECT_EQ(FileBytes(), TableBytes(loaded));
    }
}

// A power cut may come at any moment; what is on disk must then be the old table or the new.
// The new file is flushed before it replaces the old, and the folder after; a rewrite in place
// is flushed once it is whole.
TEST_F(TopTenFile, StoresFlushTheNewFileBeforeTheRenameAndTheFolderAfter) {
    static std::vector<std::string> calls;
    const auto shown = [](const std::string& p) {
        std::string name = fs::path(p).filename().string();
        const auto mark = name.find(".saving-");
        return mark == std::string::npos ? name : name.substr(0, mark) + ".saving-*";
    };
    static std::function<std::string(const std::string&)> show;
    show = shown;
    TopTenSyncCalls.Fsync = [](int fd) {
        char target[PATH_MAX] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        (void)!::readlink(link.c_str(), target, sizeof target - 1);
        struct stat st {};
        ::fstat(fd, &st);
        std::string what = "fsync " + show(target);
        if (S_ISDIR(st.st_mode)) {
            what = "fsync the folder";
        } else {
            // What the file holds as it goes to disk: its size and its first name.
            unsigned char first[36] = {};
            (void)!::pread(fd, first, sizeof first, 0);
            what += " " + std::to_string(st.st_size) + " " +
                    std::string(reinterpret_cast<const char*>(first + 1), first[0] % 25);
        }
        calls.push_back(what);
        return ::fsync(fd);
    };
    TopTenSyncCalls.Rename = [](const char* from, const char* to) {
        calls.push_back("rename " + show(from) + " " + show(to));
        return std::rename(from, to);
    };
    WriteFile(TableFile({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    LoadTopTenFile(Table, Path);
    calls.clear();
    StoreTopTenResult(Table, Path, "New", 99);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"fsync top10.gx.saving-* 360 New",
                                        "rename top10.gx.saving-* top10.gx", "fsync the folder"}));
    // The load's rewrite of an empty file goes in place.
    WriteFile({});
    calls.clear();
    LoadTopTenFile(Table, Path);
    EXPECT_EQ(calls, std::vector<std::string>{"fsync top10.gx 360 No Name"});
    TopTenSyncCalls = {};
}

// ---- Files and folders a player may not write, as an unprivileged user ----

class TopTenFileAsPlayer : public TopTenFile {
protected:
    void SetUp() override {
        TopTenFile::SetUp();
        const auto user = TestUser("gemstack-player1");
        if (!user)
            GTEST_SKIP() << "needs root to make and become an unprivileged user";
        Player = *user;
        ::chmod(Dir.c_str(), 0755); // root's, so the player may not write it
    }
    TTestUser Player;
};

// At start-up the file was read-only: the load fails and leaves the defaults. Once the player
// has mended the permission, a store goes into the ten stored results, not over them.
TEST_F(TopTenFileAsPlayer, ReadOnlyFileAtStartUpThenMendedKeepsTheStoredResults) {
    ::chmod(Dir.c_str(), 0777);
    WriteFile(TableFile({100, 90, 80, 70, 60, 50, 40, 30, 20, 10}));
    ASSERT_EQ(::chown(Path.c_str(), Player.Uid, Player.Gid), 0);
    ::chmod(Path.c_str(), 0444);
    const std::string result = RunAs(Player, [&]() -> std::string {
        TTopTenTable table = DefaultTopTen();
        const std::string load = ErrorOf([&] { LoadTopTenFile(table, Path); });
        if (load != "Access denied: \"" + Path + "\"")
            return "load: " + load;
        if (TableBytes(table) != TableBytes(DefaultTopTen()))
            return "the failed load changed the table";
        if (::chmod(Path.c_str(), 0644) != 0)
            return "chmod";
        if (StoreTopTenResult(table, Path, "New", 65) != 5)
            return "wrong place";
        return "";
    });
    EXPECT_EQ(result, "");
    TTopTenTable now{};
    LoadTopTenFile(now, Path);
    EXPECT_EQ(Names(now),
              (std::vector<std::string>{"First", "Second", "Third", "Fourth", "New", "Fifth",
                                        "Sixth", "Seventh", "Eighth", "Ninth"}));
}

// The folder is root's, the file the player's: no temporary file can be made, so the file is
// rewritten where it stands, at every step whole (old or new), also when the saver dies.
TEST_F(TopTenFileAsPlayer, WritableFileInAFolderThatCannotBeWrittenIsRewrittenInPlace) {
    const Bytes old = TableFile({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    Bytes longer = old;
    longer.resize(400, 0xab);
    for (int step : {0, int(ssLocked), int(ssRead), int(ssInPlaceWritten), int(ssInPlaceSynced)})
        for (bool crash : {false, true}) {
            if (step == 0 && crash)
                continue;
            WriteFile(longer);
            ASSERT_EQ(::chown(Path.c_str(), Player.Uid, Player.Gid), 0);
            struct stat before {};
            ::stat(Path.c_str(), &before);
            TTopTenTable table{};
            LoadTopTenFile(table, Path);
            const std::string result = RunAs(Player, [&]() -> std::string {
                TopTenSaveFault = [&](TSaveStep s) {
                    if (s == ssTempCreated)
                        throw std::runtime_error("a temporary file was made");
                    if (s != step)
                        return;
                    if (crash)
                        ::_exit(42);
                    throw EInOutError("Disk full");
                };
                const std::string error =
                    ErrorOf([&] { StoreTopTenResult(table, Path, "New", 99); });
                return step == 0 ? error : error == "Disk full" ? "" : "error: " + error;
            });
            const std::string where = "step " + std::to_string(step) + (crash ? ", crash" : "");
            EXPECT_EQ(result, crash ? "exit 42" : "") << where;
            struct stat after {};
            ::stat(Path.c_str(), &after);
            EXPECT_EQ(after.st_ino, before.st_ino) << where;
            EXPECT_EQ(Folder(), std::vector<std::string>{"top10.gx"}) << where;
            const Bytes now = FileBytes();
            if (step == 0 || step >= ssInPlaceWritten) {
                InsertTopTenResult(table, 1, "New", 99);
                ASSERT_GE(now.size(), 360u) << where;
                EXPECT_EQ(Bytes(now.begin(), now.begin() + 360), TableBytes(table)) << where;
                if (step != int(ssInPlaceWritten)) {
                    EXPECT_EQ(now.size(), 360u) << where;
                }
            } else {
                EXPECT_EQ(now, longer) << where;
            }
        }
}

// Where no copy of a short file can be kept, the load leaves the file as it is; the table keeps
// its whole records all the same, and the next store writes them with the result.
TEST_F(TopTenFileAsPlayer, ShortFileWhoseBytesCannotBeKeptIsLeftAsItIs) {
    const Bytes full = TableFile({100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
    const Bytes cut(full.begin(), full.begin() + 100);
    WriteFile(cut);
    ASSERT_EQ(::chown(Path.c_str(), Player.Uid, Player.Gid), 0);
    const std::string result = RunAs(Player, [&]() -> std::string {
        TTopTenTable table{};
        LoadTopTenFile(table, Path);
        if (Names(table)[1] != "Second" || Names(table)[2] != "No Name")
            return "the whole records were not kept";
        if (FileBytes() != cut)
            return "the file was rewritten without a copy of its bytes";
        if (StoreTopTenResult(table, Path, "New", 95) != 2)
            return "wrong place";
        return FileBytes() == TableBytes(table) ? "" : "the store did not write the table";
    });
    EXPECT_EQ(result, "");
    EXPECT_EQ(Folder(), std::vector<std::string>{"top10.gx"});
}

TEST_F(TopTenFileAsPlayer, MissingFileInAFolderThatCannotBeWrittenNamesTheFolder) {
    Table[1].SetName("Alice");
    Table[1].Score = 900;
    const std::string result = RunAs(Player, [&]() -> std::string {
        TTopTenTable table = Table;
        const std::string expected = "Access denied: \"" + Path +
                                     "\" cannot be created in the folder \"" + Dir.string() + "\"";
        const std::string load = ErrorOf([&] { LoadTopTenFile(table, Path); });
        const std::string store = ErrorOf([&] { StoreTopTenResult(table, Path, "New", 5); });
        if (load != expected)
            return "load: " + load;
        if (store != expected)
            return "store: " + store;
        if (TableBytes(table) != TableBytes(Table))
            return "the table changed";
        return "";
    });
    EXPECT_EQ(result, "");
    EXPECT_TRUE(Folder().empty());
}

// A folder shared by the group games (0775) with a file of the group (0664): every player of
// the group can store after any other, and the file keeps its group and mode.
TEST_F(TopTenFileAsPlayer, SharedFolderStaysWritableForEveryPlayerOfTheGroup) {
    const auto other = TestUser("gemstack-player2");
    const auto games = TestGroup("games");
    ASSERT_TRUE(other && games);
    ASSERT_EQ(::chown(Dir.c_str(), 0, *games), 0);
    ::chmod(Dir.c_str(), 0775);
    WriteFile(TableFile({100, 90, 80, 70, 60, 50, 40, 30, 20, 10}));
    ASSERT_EQ(::chown(Path.c_str(), Player.Uid, *games), 0);
    ::chmod(Path.c_str(), 0664);
    int score = 200;
    for (const TTestUser& who : {*other, Player, *other}) {
        const std::string result =
            RunAs(who,
                  [&]() -> std::string {
                      TTopTenTable table{};
                      LoadTopTenFile(table, Path);
                      StoreTopTenResult(table, Path, "Uid " + std::to_string(who.Uid), score);
                      return "";
                  },
                  {*games});
        ASSERT_EQ(result, "") << "user " << who.Uid;
        struct stat st {};
        ASSERT_EQ(::stat(Path.c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, *games);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        ++score;
    }
    TTopTenTable now{};
    LoadTopTenFile(now, Path);
    EXPECT_EQ(now[1].Name(), "Uid " + std::to_string(other->Uid));
    EXPECT_EQ(now[2].Name(), "Uid " + std::to_string(Player.Uid));
    EXPECT_EQ(now[3].Name(), "Uid " + std::to_string(other->Uid));
    EXPECT_EQ(now[4].Name(), "First");
    EXPECT_EQ(Folder(), std::vector<std::string>{"top10.gx"});
}

// A full disk: a small tmpfs of its own, in a mount namespace of its own, with no block or no
// inode left. No new file can be made, but the file's own block holds the new table: the store
// rewrites it in place.
TEST_F(TopTenFile, FullDiskStoresInPlace) {
    const fs::path disk = Dir / "disk";
    fs::create_directory(disk);
    const std::string path = (disk / "top10.gx").string();
    for (bool noInode : {false, true}) {
        const std::string result = RunInChild(
            [&]() -> std::string {
                TTopTenTable table{};
                LoadTopTenFile(table, path);
                struct stat before {};
                ::stat(path.c_str(), &before);
                if (noInode) {
                    for (int i = 0;; ++i) {
                        const std::string name = (disk / ("f" + std::to_string(i))).string();
                        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT, 0644);
                        if (fd < 0)
                            break;
                        ::close(fd);
                    }
                } else {
                    std::ofstream filler(disk / "filler", std::ios::binary);
                    const std::string block(4096, 'x');
                    while (filler.write(block.data(), std::streamsize(block.size())))
                        filler.flush();
                }
                const std::size_t files = std::size_t(
                    std::distance(fs::directory_iterator(disk), fs::directory_iterator()));
                if (StoreTopTenResult(table, path, "New", 5) != 1)
                    return "wrong place";
                std::ifstream in(path, std::ios::binary);
                if (Bytes(std::istreambuf_iterator<char>(in), {}) != TableBytes(table))
                    return "the file is not the table";
                struct stat after {};
                ::stat(path.c_str(), &after);
                if (after.st_ino != before.st_ino)
                    return "the file was replaced";
                if (std::size_t(std::distance(fs::directory_iterator(disk),
                                              fs::directory_iterator())) != files)
                    return "a temporary file was left";
                return "";
            },
            [&]() -> std::string {
                const std::string options = noInode ? "size=1m,nr_inodes=16" : "size=64k";
                if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
                    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    ::mount("tmpfs", disk.c_str(), "tmpfs", 0, options.c_str()) != 0)
                    return "skip";
                return "";
            });
        if (result == "skip")
            GTEST_SKIP() << "needs root and a mount namespace for a small tmpfs";
        EXPECT_EQ(result, "") << (noInode ? "no inode" : "no block");
    }
}

// A file out of order (edited by hand, or written by another program): a new score takes the
// place its order gives it, the lowest result leaves the table, and the store writes the table
// best first. Loads before it leave the file as it is.
TEST_F(TopTenFile, NewScoreInAnUnorderedFileIsRankedAmongItsScoresInOrder) {
    const std::vector<std::int32_t> scores = {5, 3, 9, 1, 7, 2134649725, 8, 2, 6, 4};
    const Bytes stored = TableFile(scores);
    WriteFile(stored);
    TTopTenTable table{};
    LoadTopTenFile(table, Path);
    TryLoadTopTenFile(table, Path);
    EXPECT_EQ(FileBytes(), stored);
    EXPECT_EQ(StoreTopTenResult(table, Path, "New", 6), 6) << "below the 6 already stored";
    const std::vector<std::string> want = {"Sixth", "Third", "Seventh", "Fifth",  "Ninth",
                                           "New",   "First", "Tenth",   "Second", "Eighth"};
    EXPECT_EQ(Names(table), want) << "Fourth, the lowest, is gone; 2134649725 stays the best";
    EXPECT_EQ(FileBytes(), TableBytes(table));
    // Stored straight into the file as it stands, without a load before: the same order.
    WriteFile(stored);
    TTopTenTable fresh = DefaultTopTen();
    EXPECT_EQ(StoreTopTenResult(fresh, Path, "New", 6), 6);
    EXPECT_EQ(Names(fresh), want);
}
