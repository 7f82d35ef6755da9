#include "platform/exceptions.h"
#include "topten/topten_file.h"
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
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

class TopTenFile : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/gemstack-topten-XXXXXX";
        Dir = mkdtemp(tmpl);
        Path = (Dir / "top10.gx").string();
    }
    void TearDown() override {
        TopTenSaveFault = nullptr;
        fs::remove_all(Dir);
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
        return names;
    }
    void ExpectDefaults(const TTopTenTable& t) {
        for (int n = 1; n <= 10; ++n) {
            EXPECT_EQ(t[n].Name(), "No Name") << "entry " << n;
            EXPECT_EQ(t[n].Score, 0) << "entry " << n;
            EXPECT_EQ(t[n].Reserved, 0) << "entry " << n;
        }
    }

    fs::path Dir;
    std::string Path;
    TTopTenTable Table{};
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

TEST_F(TopTenFile, ShortFileResetsTheWholeTableAndTheFile) {
    const Bytes full = TableFile({900, 800, 700, 600, 500, 400, 300, 200, 100, 50});
    for (std::size_t size : {std::size_t(36), std::size_t(100), std::size_t(359)}) {
        WriteFile(Bytes(full.begin(), full.begin() + std::ptrdiff_t(size)));
        Table = {};
        LoadTopTenFile(Table, Path);
        ExpectDefaults(Table);
        const Bytes file = FileBytes();
        ASSERT_EQ(file.size(), 360u) << size;
        // The bytes that matter; the rest of the name field is not significant.
        for (int n = 0; n < 10; ++n) {
            const unsigned char* r = &file[std::size_t(36 * n)];
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(r), 8), "\7No Name");
            EXPECT_EQ(std::memcmp(r + 28, "\0\0\0\0\0\0\0\0", 8), 0) << "record " << n + 1;
        }
    }
}

TEST_F(TopTenFile, WholeFileIsReadAsStoredWithNegativeAndUnorderedScores) {
    const Bytes stored = TableFile({70, -3, 90, 0, -2147483647 - 1, 2147483647, 5, 5, 1, -1});
    WriteFile(stored);
    LoadTopTenFile(Table, Path);
    const std::int32_t scores[] = {70, -3, 90, 0, -2147483647 - 1, 2147483647, 5, 5, 1, -1};
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(Table[n].Score, scores[n - 1]) << "entry " << n;
    EXPECT_EQ(Table[1].Name(), "First");
    EXPECT_EQ(Table[10].Name(), "Tenth");
    EXPECT_EQ(FileBytes(), stored) << "reading changes nothing";
    EXPECT_EQ(TableBytes(Table), stored);
}

TEST_F(TopTenFile, LongerFileIsReadAsFarAsTenRecordsAndShortenedByTheNextSave) {
    Bytes stored = TableFile({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    const Bytes records = stored;
    stored.resize(400, 0xab);
    WriteFile(stored);
    LoadTopTenFile(Table, Path);
    EXPECT_EQ(TableBytes(Table), records);
    EXPECT_EQ(FileBytes(), stored) << "the extra 40 bytes stay until the next save";
    SaveTopTenFile(Table, Path);
    EXPECT_EQ(FileBytes(), records);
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

TEST_F(TopTenFile, SavedAndReloadedTableEqualsTheFileBytes) {
    WriteFile(TableFile({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    for (int n = 1; n <= 10; ++n) {
        Table[n].SetName(std::string(std::size_t(n), char('a' + n)));
        Table[n].Score = 1000 - 7 * n;
        Table[n].Reserved = n;
        Table[n].Padding[1] = std::uint8_t(n);
    }
    SaveTopTenFile(Table, Path);
    EXPECT_EQ(FileBytes(), TableBytes(Table));
    TTopTenTable reloaded{};
    LoadTopTenFile(reloaded, Path);
    EXPECT_EQ(TableBytes(reloaded), FileBytes());
}

TEST_F(TopTenFile, SaveKeepsTheFilesPermissions) {
    WriteFile(TableFile({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    ::chmod(Path.c_str(), 0640);
    SaveTopTenFile(Table, Path);
    struct stat st {};
    ASSERT_EQ(::stat(Path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(TopTenFile, SaveWithoutAFileFailsAndWritesNothing) {
    try {
        SaveTopTenFile(Table, Path);
        FAIL() << "the save succeeded";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("File not found", 0), 0u) << e.what();
    }
    EXPECT_TRUE(Folder().empty());
}

TEST_F(TopTenFile, SaveFailingAtAnyStepLeavesTheOldFileWholeAndNoTemporaryFile) {
    const Bytes old = TableFile({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    Table[1].SetName("New");
    Table[1].Score = 99;
    for (int step = 1; step <= 4; ++step)
        for (bool ioError : {true, false}) {
            WriteFile(old);
            TopTenSaveFault = [&](int s) {
                if (s != step)
                    return;
                if (ioError)
                    throw EInOutError("Disk full");
                throw std::runtime_error("interrupted");
            };
            EXPECT_ANY_THROW(SaveTopTenFile(Table, Path)) << "step " << step;
            EXPECT_EQ(FileBytes(), old) << "step " << step;
            EXPECT_EQ(Folder(), std::vector<std::string>{"top10.gx"})
                << "step " << step << (ioError ? ", I/O error" : ", other error");
        }
    TopTenSaveFault = nullptr;
    SaveTopTenFile(Table, Path);
    EXPECT_EQ(FileBytes(), TableBytes(Table));
}

// A crash cannot be caught: the saving process ends at the step, and the file must survive it.
TEST_F(TopTenFile, SaveCrashingAtAnyStepLeavesTheOldFileWhole) {
    const Bytes old = TableFile({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    Table[1].SetName("New");
    Table[1].Score = 99;
    for (int step = 1; step <= 4; ++step) {
        WriteFile(old);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TopTenSaveFault = [step](int s) {
                if (s == step)
                    ::_exit(42);
            };
            try {
                SaveTopTenFile(Table, Path);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << "step " << step;
        EXPECT_EQ(FileBytes(), old) << "step " << step;
    }
}

TEST_F(TopTenFile, FileThatCanBeNeitherReadNorCreatedFailsWithDefaultsInMemory) {
    fs::create_directory(Path); // as root, permissions would not stop us; a folder does
    Table[3].SetName("Kept?");
    Table[3].Score = 5;
    EXPECT_THROW(LoadTopTenFile(Table, Path), EInOutError);
    ExpectDefaults(Table);
    EXPECT_TRUE(fs::is_directory(Path)) << "nothing was touched";

    TTopTenTable other{};
    EXPECT_THROW(LoadTopTenFile(other, (Dir / "missing" / "top10.gx").string()), EInOutError);
    ExpectDefaults(other);
}
