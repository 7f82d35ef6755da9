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

// "0" + line as a decimal integer; digits only.
int LineValue(std::string line, const std::string& path) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    long long v = 0;
    for (char c : line) {
        if (c < '0' || c > '9' || v > 1000000000)
            throw EConvertError("'0" + line.substr(0, 40) + "' is not a valid integer value in \"" +
                                path + "\"");
        v = v * 10 + (c - '0');
    }
    if (v > 2147483647)
        throw EConvertError("'0" + line.substr(0, 40) + "' is not a valid integer value in \"" +
                            path + "\"");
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
        const int x = readLine();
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
