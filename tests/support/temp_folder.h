// A fresh folder in the system's temporary folder for one test's files, removed with everything
// in it when the object goes. Plain C++, for every test program and benchmark.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class TTempFolder {
public:
    // The folder's name begins "gemstack-<what>-", so that a folder left behind names its test.
    // Throws std::runtime_error when the folder cannot be made.
    explicit TTempFolder(const std::string& what = "test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("gemstack-" + what + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder from " + pattern);
        Path = pattern;
    }
    ~TTempFolder() {
        std::error_code ignored; // a test may have left it half removed, or unreadable to others
        std::filesystem::remove_all(Path, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return Path / name; }
    std::string String() const { return Path.string(); }

    std::filesystem::path Path;
};
