#include "intro/outline.h"
#include "base/data_file.h"
#include "base/exceptions.h"
#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// How much of a bad line a message shows.
constexpr std::size_t kShownLineLength = 20;

// A line as a message may show it: printable characters as they are, every other byte as \xNN,
// and no more than kShownLineLength characters of the line, "..." marking a cut.
std::string ShownLine(const std::string& line) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i == kShownLineLength)
            return out + "...";
        const auto c = static_cast<unsigned char>(line[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\')
            out += char(c);
        else
            out += std::string("\\x") + hex[c >> 4] + hex[c & 15];
    }
    return out;
}

[[noreturn]] void BadLine(const std::string& line, const std::string& path) {
    throw EConvertError("'0" + ShownLine(line) + "' is not a valid integer value in \"" + path +
                        "\"");
}

// "0" + line as a decimal integer; digits only.
int LineValue(std::string line, const std::string& path) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    long long v = 0;
    for (char c : line) {
        if (c < '0' || c > '9' || v > 1000000000)
            BadLine(line, path);
        v = v * 10 + (c - '0');
    }
    if (v > 2147483647)
        BadLine(line, path);
    return int(v);
}

} // namespace

std::vector<TPoint> ReadOutline(const std::string& path) {
    const std::unique_ptr<std::FILE, TFileCloser> in(OpenRegularFileForReading(path));
    if (!in)
        throw EInOutError(OpenErrorText(errno) + ": \"" + path + "\"");
    auto atEnd = [&] {
        const int c = std::getc(in.get());
        return c == EOF || std::ungetc(c, in.get()) == EOF;
    };
    std::vector<TPoint> points;
    auto readLine = [&] {
        std::string line;
        for (int c; (c = std::getc(in.get())) != EOF && c != '\n';)
            line += char(c);
        return LineValue(line, path);
    };
    do {
        if (int(points.size()) == kMaxOutlinePoints)
            throw EConvertError("The outline \"" + path + "\" has more than " +
                                std::to_string(kMaxOutlinePoints) + " points");
        const bool empty = atEnd(); // only an empty file reads its one point past the end
        const int x = readLine();
        if (!empty && atEnd())
            throw EConvertError("The outline \"" + path +
                                "\" has an odd count of numbers: its last X has no Y");
        const int y = readLine();
        points.push_back({x, y});
    } while (!atEnd());
    return points;
}

std::vector<TPoint> ReadWindowOutline(const std::string& path) {
    std::vector<TPoint> points = ReadOutline(path);
    if (int(points.size()) < kMinOutlinePoints)
        throw EConvertError("The outline \"" + path + "\" has fewer than " +
                            std::to_string(kMinOutlinePoints) + " points");
    return points;
}
