// The outline file of the intro window: how its lines become points, and what it refuses.
#include "base/exceptions.h"
#include "intro/outline.h"
#include "tests/support/temp_folder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Points = std::vector<TPoint>;

class OutlineTest : public ::testing::Test {
protected:
    void SetUp() override { Path = (Dir / "intromask.gx").string(); }
    void Write(const std::string& text) { std::ofstream(Path, std::ios::binary) << text; }
    // The text of the error that reading the file raises, or "" when none.
    template <class E> std::string ErrorOf(Points (*read)(const std::string&)) {
        try {
            read(Path);
        } catch (const E& e) {
            return e.what();
        }
        return "";
    }
    TTempFolder Temp{"outline"};
    const std::filesystem::path Dir = Temp.Path;
    std::string Path;
};

std::string Numbers(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(i) + "\n";
    return text;
}

struct TReadCase {
    const char* name;
    std::string text;
    Points points;
};

void PrintTo(const TReadCase& c, std::ostream* os) {
    *os << c.name;
}

class OutlineReadTest : public OutlineTest, public ::testing::WithParamInterface<TReadCase> {};

TEST_P(OutlineReadTest, ReadsPairsOfLinesEachAsZeroFollowedByTheLine) {
    Write(GetParam().text);
    EXPECT_EQ(ReadOutline(Path), GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OutlineReadTest,
    ::testing::Values(
        TReadCase{"Pairs", "68\n2\n252\n2\n317\n66\n", {{68, 2}, {252, 2}, {317, 66}}},
        TReadCase{"NoNewlineAtTheEnd", "10\n20\n30\n40", {{10, 20}, {30, 40}}},
        TReadCase{"EmptyFileIsOnePointAtTheOrigin", "", {{0, 0}}},
        TReadCase{"EmptyLinesReadAsZero", "5\n\n\n7\n", {{5, 0}, {0, 7}}},
        TReadCase{"EmptyLinesAtTheEndAddOrigins", "1\n2\n\n\n\n\n", {{1, 2}, {0, 0}, {0, 0}}},
        TReadCase{"LeadingZeros", "007\n0000000000012\n", {{7, 12}}},
        TReadCase{"WindowsLineEnds", "3\r\n4\r\n\r\n6\r\n", {{3, 4}, {0, 6}}},
        TReadCase{"LargestNumber", "2147483647\n0\n", {{2147483647, 0}}},
        TReadCase{"AHundredAndOnePoints", Numbers(202),
                  [] {
                      Points p;
                      for (int i = 0; i < 101; ++i)
                          p.push_back({2 * i, 2 * i + 1});
                      return p;
                  }()}),
    [](const auto& info) { return std::string(info.param.name); });

class OutlineBadLineTest : public OutlineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OutlineBadLineTest, ALineThatIsNotDigitsIsAConversionErrorNamingTheFile) {
    Write(std::string("10\n20\n") + GetParam() + "\n5\n");
    const std::string error = ErrorOf<EConvertError>(ReadOutline);
    EXPECT_NE(error.find("intromask.gx"), std::string::npos) << error;
    EXPECT_NE(error.find("not a valid integer"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Lines, OutlineBadLineTest,
                         ::testing::Values("-5", "+5", " 5", "5 ", "x10", "12a", "1e3", "1.5", "\t",
                                           "2147483648", "99999999999999999999"));

// A last X without its Y would be read as a point on the top edge, and the window would lose
// most of its shape: the file is refused like any bad line.
TEST_F(OutlineTest, AnOddCountOfLinesIsRefusedNamingTheFile) {
    for (const char* text :
         {"5\n", "10\n20\n30\n", "10\n20\n30", "1\n2\n3\n4\n5\n6\n\n", "1\n2\n\n\n\n"}) {
        Write(text);
        const std::string error = ErrorOf<EConvertError>(ReadOutline);
        EXPECT_NE(error.find("\"" + Path + "\""), std::string::npos) << text;
        EXPECT_NE(error.find("odd count"), std::string::npos) << text;
    }
}

// A binary file in the outline's place: the message shows the bad line escaped and cut short,
// never the raw bytes.
TEST_F(OutlineTest, ABadLineIsShownEscapedAndCutShort) {
    const struct {
        std::string line, shown;
    } cases[] = {
        {std::string("\x89PNG\r\x1a\0\x7f\xff", 9), "\\x89PNG\\x0D\\x1A\\x00\\x7F\\xFF"},
        {"12 34", "12 34"},
        {"a\\b", "a\\x5Cb"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst..."},
        {std::string(40, '\x01'),
         [] {
             std::string s;
             for (int i = 0; i < 20; ++i)
                 s += "\\x01";
             return s + "...";
         }()},
    };
    for (const auto& c : cases) {
        Write("1\n2\n" + c.line + "\n4\n");
        EXPECT_EQ(ErrorOf<EConvertError>(ReadOutline),
                  "'0" + c.shown + "' is not a valid integer value in \"" + Path + "\"")
            << c.shown;
    }
}

TEST_F(OutlineTest, MoreThanAHundredAndOnePointsAreRefused) {
    Write(Numbers(203)); // the 102nd point is the lone line at the end
    const std::string error = ErrorOf<EConvertError>(ReadOutline);
    EXPECT_NE(error.find("intromask.gx"), std::string::npos) << error;
    EXPECT_NE(error.find("101"), std::string::npos) << error;
}

TEST_F(OutlineTest, AMissingFileIsAnInputOutputErrorNamingIt) {
    const std::string error = ErrorOf<EInOutError>(ReadOutline);
    EXPECT_NE(error.find("File not found"), std::string::npos) << error;
    EXPECT_NE(error.find("intromask.gx"), std::string::npos) << error;
}

// A named pipe would wait for a writer for ever: it is refused at once, as is a folder.
TEST_F(OutlineTest, ANamedPipeOrAFolderIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo(Path.c_str(), 0666), 0);
    ::alarm(30);
    EXPECT_EQ(ErrorOf<EInOutError>(ReadWindowOutline), "Not a regular file: \"" + Path + "\"");
    ::alarm(0);
    std::filesystem::remove(Path);
    std::filesystem::create_directory(Path);
    EXPECT_EQ(ErrorOf<EInOutError>(ReadWindowOutline), "Is a directory: \"" + Path + "\"");
}

TEST_F(OutlineTest, TheWindowNeedsAtLeastThreePoints) {
    for (const char* text : {"", "1\n2\n3\n4\n"}) {
        Write(text);
        const std::string error = ErrorOf<EConvertError>(ReadWindowOutline);
        EXPECT_NE(error.find("intromask.gx"), std::string::npos) << error;
        EXPECT_NE(error.find("fewer than 3"), std::string::npos) << error;
    }
    Write("1\n2\n3\n4\n5\n\n");
    EXPECT_EQ(ReadWindowOutline(Path), (Points{{1, 2}, {3, 4}, {5, 0}}));
}

} // namespace
