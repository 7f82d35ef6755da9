#include "base/exceptions.h"
#include "tests/support/temp_folder.h"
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
    void SetUp() override { Path = (Dir / "charset.gx").string(); }

    // The width record n holds in the files Write makes: the 95 add up to 431, within the strip.
    static int WidthOf(int n) { return n % 8 + 1; }
    // A file of the given number of bytes: record n holds WidthOf(n) and height 15.
    void Write(std::size_t bytes) {
        std::vector<std::uint8_t> widths;
        for (std::size_t n = 1; n <= (bytes + 1) / 2; ++n)
            widths.push_back(std::uint8_t(WidthOf(int(n))));
        WriteWidths(widths, bytes);
    }
    // Records of the widths given and height 15, cut to the number of bytes given.
    void WriteWidths(const std::vector<std::uint8_t>& widths, std::size_t bytes) {
        std::vector<char> data;
        for (std::uint8_t w : widths) {
            data.push_back(char(w));
            data.push_back(char(15));
        }
        data.resize(bytes);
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

    TTempFolder Temp{"charset"};
    const std::filesystem::path Dir = Temp.Path;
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
    EXPECT_EQ(Metrics[1].Width, WidthOf(1));
    EXPECT_EQ(Metrics[40].Width, WidthOf(40));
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
            EXPECT_EQ(Metrics[n].Width, WidthOf(n));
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

// The glyphs lie edge to edge in a strip 740 pixels wide: widths that add up to more would copy
// glyphs from beyond its end, so such a file is refused like a short one, naming the file.
TEST_F(MetricsFile, WidthsRunningPastTheEndOfTheStripAreRefused) {
    auto widths = [](int each, int last) {
        std::vector<std::uint8_t> w(kCharsetLength, std::uint8_t(each));
        w.back() = std::uint8_t(last);
        return w;
    };
    const struct {
        const char* what;
        std::vector<std::uint8_t> widths;
        bool refused;
    } cases[] = {
        {"the whole strip", widths(7, 740 - 7 * 94), false},
        {"one pixel more", widths(7, 741 - 7 * 94), true},
        {"one glyph 255 wide", widths(7, 255), true},
        {"every glyph 255 wide", widths(255, 255), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteWidths(c.widths, 2 * c.widths.size() + 10); // bytes after the records are not read
        const std::string error = Read();
        if (!c.refused) {
            EXPECT_EQ(error, "");
            continue;
        }
        EXPECT_EQ(error.rfind("Glyph widths run past the end of the font strip", 0), 0u) << error;
        EXPECT_NE(error.find(Path.substr(Path.rfind('/') + 1)), std::string::npos) << error;
        EXPECT_NE(error.find(Dir.string()), std::string::npos) << error;
    }
}
