#include "platform/exceptions.h"
#include "ui/charset.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class MetricsFile : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/gemstack-charset-XXXXXX";
        Dir = mkdtemp(tmpl);
        Path = (Dir / "charset.gx").string();
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }

    // A file of the given number of bytes: record n holds width n and height 15.
    void Write(std::size_t bytes) {
        std::vector<char> data(bytes);
        for (std::size_t i = 0; i < bytes; ++i)
            data[i] = i % 2 == 0 ? char(i / 2 + 1) : char(15);
        std::ofstream(Path, std::ios::binary).write(data.data(), std::streamsize(bytes));
    }

    // The message of the error the reader raises, or "" when it raises none.
    std::string Read() {
        try {
            ReadGlyphMetrics(Metrics, Path);
        } catch (const EInOutError& e) {
            return e.what();
        }
        return "";
    }

    std::filesystem::path Dir;
    std::string Path;
    TGlyphMetrics Metrics{};
};

} // namespace

TEST(Charset, HoldsNinetyFiveDistinctCharactersInGlyphOrder) {
    EXPECT_EQ(std::string(Charset).size(), 95u);
    const struct {
        char c;
        int glyph;
    } cases[] = {{'a', 1},  {'z', 26}, {'A', 27}, {'Z', 52},  {'1', 53},
                 {'9', 61}, {'0', 62}, {'-', 63}, {'\\', 65}, {'.', 87},
                 {'}', 91}, {'`', 92}, {'"', 93}, {'\'', 94}, {' ', 95}};
    for (const auto& c : cases)
        EXPECT_EQ(GlyphNumber(c.c), c.glyph) << c.c;
    for (int n = 1; n <= kCharsetLength; ++n)
        EXPECT_EQ(GlyphNumber(Charset[n - 1]), n) << "each character occurs once";
}

TEST(Charset, CharactersWithoutGlyphHaveNumberZero) {
    for (char c : {'\0', '\t', '\x1b', '\x7f', '\x80', '\xe9', '\xff'})
        EXPECT_EQ(GlyphNumber(c), 0) << int(static_cast<unsigned char>(c));
}

TEST_F(MetricsFile, MissingFileIsFileNotFoundAndLeavesMetricsAlone) {
    Metrics[1] = {9, 9};
    const std::string error = Read();
    EXPECT_EQ(error.rfind("File not found", 0), 0u) << error;
    EXPECT_EQ(Metrics[1].Width, 9);
}

TEST_F(MetricsFile, ShortFileKeepsTheRecordsBeforeTheMissingOne) {
    Write(2 * 40 + 1); // forty whole records and one byte of the next
    Metrics[60] = {9, 9};
    const std::string error = Read();
    EXPECT_EQ(error.rfind("Read beyond end of file", 0), 0u) << error;
    EXPECT_EQ(Metrics[0].Width, 0);
    EXPECT_EQ(Metrics[1].Width, 1);
    EXPECT_EQ(Metrics[40].Width, 40);
    EXPECT_EQ(Metrics[40].Height, 15);
    EXPECT_EQ(Metrics[41].Width, 0) << "a half record is not stored";
    EXPECT_EQ(Metrics[60].Width, 0) << "the table was cleared before reading";
}

TEST_F(MetricsFile, EmptyFileFailsAtTheFirstRecord) {
    Write(0);
    EXPECT_EQ(Read().rfind("Read beyond end of file", 0), 0u);
    EXPECT_EQ(Metrics[1].Width, 0);
}

TEST_F(MetricsFile, ExactAndLongerFilesFillAllNinetyFiveRecords) {
    for (std::size_t bytes : {std::size_t(190), std::size_t(300)}) {
        Write(bytes);
        Metrics = {};
        EXPECT_EQ(Read(), "") << bytes << " bytes";
        EXPECT_EQ(Metrics[0].Width, 0);
        EXPECT_EQ(Metrics[0].Height, 0);
        for (int n = 1; n <= kCharsetLength; ++n) {
            EXPECT_EQ(Metrics[n].Width, n);
            EXPECT_EQ(Metrics[n].Height, 15);
        }
    }
}

// A named pipe would wait for a writer for ever: it is refused at once, as is a folder.
TEST_F(MetricsFile, ANamedPipeOrAFolderIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo(Path.c_str(), 0666), 0);
    ::alarm(30);
    const std::string pipe = Read();
    ::alarm(0);
    EXPECT_EQ(pipe.rfind("Not a regular file: \"" + Path + "\"", 0), 0u) << pipe;
    std::filesystem::remove(Path);
    std::filesystem::create_directory(Path);
    const std::string folder = Read();
    EXPECT_EQ(folder.rfind("Is a directory: \"" + Path + "\"", 0), 0u) << folder;
}
