#include "topten/topten_file.h"
#include "platform/exceptions.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::function<void(int step)> TopTenSaveFault;

std::string TTopTenEntry::Name() const {
    return std::string(NameChars, std::min<std::size_t>(NameLength, sizeof NameChars));
}

void TTopTenEntry::SetName(const std::string& name) {
    const std::size_t n = std::min(name.size(), sizeof NameChars);
    NameLength = std::uint8_t(n);
    std::memcpy(NameChars, name.data(), n);
}

namespace {

std::string IoText(int err, const std::string& path) {
    std::string reason;
    switch (err) {
    case ENOENT:
        reason = "File not found";
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        reason = "Access denied";
        break;
    case ENOSPC:
        reason = "Disk full";
        break;
    default:
        reason = std::strerror(err);
    }
    return reason + ": \"" + path + "\"";
}

void Fault(int step) {
    if (TopTenSaveFault)
        TopTenSaveFault(step);
}

} // namespace

void LoadTopTenFile(TTopTenTable& table, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    bool whole = f != nullptr;
    for (int n = 1; whole && n <= 10; ++n)
        whole = std::fread(&table[n], 1, sizeof(TTopTenEntry), f) == sizeof(TTopTenEntry);
    if (f)
        std::fclose(f);
    if (whole) {
        for (int n = 1; n <= 10; ++n)
            table[n].NameLength = std::min<std::uint8_t>(table[n].NameLength, 24);
        return;
    }
    // Start over with defaults: a file that fails anywhere resets the whole table.
    for (int n = 1; n <= 10; ++n) {
        TTopTenEntry& e = table[n];
        e.SetName("No Name");
        e.Score = 0;
        e.Reserved = 0;
    }
    f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw EInOutError(IoText(errno, path));
    bool ok = true;
    for (int n = 1; n <= 10 && ok; ++n)
        ok = std::fwrite(&table[n], 1, sizeof(TTopTenEntry), f) == sizeof(TTopTenEntry);
    const int err = errno;
    if (std::fclose(f) != 0 || !ok)
        throw EInOutError(IoText(ok ? errno : err, path));
}

namespace {

// The temporary file of a save: closed and removed on every way out but the rename.
struct TTempFile {
    std::string Path;
    int Fd = -1;
    bool Renamed = false;
    ~TTempFile() {
        if (Fd >= 0)
            ::close(Fd);
        if (!Renamed)
            ::unlink(Path.c_str());
    }
};

void WriteAll(int fd, const char* p, std::size_t left, const std::string& path) {
    while (left > 0) {
        const ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            throw EInOutError(IoText(errno, path));
        }
        p += w;
        left -= std::size_t(w);
    }
}

// The rename is only lasting once the folder's entry is on disk too.
void SyncFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void SaveTopTenFile(const TTopTenTable& table, const std::string& path) {
    // The file must exist and be writable, as before any save.
    const int probe = ::open(path.c_str(), O_RDWR);
    if (probe < 0)
        throw EInOutError(IoText(errno, path));
    struct stat st {};
    const mode_t mode = ::fstat(probe, &st) == 0 ? (st.st_mode & 0777) : 0644;
    ::close(probe);

    TTempFile tmp{path + ".XXXXXX"};
    tmp.Fd = ::mkstemp(tmp.Path.data());
    if (tmp.Fd < 0) {
        tmp.Renamed = true; // nothing was created
        throw EInOutError(IoText(errno, path));
    }
    Fault(1);
    WriteAll(tmp.Fd, reinterpret_cast<const char*>(&table[1]), 10 * sizeof(TTopTenEntry), path);
    Fault(2);
    // The file keeps its permissions; mkstemp made the temporary one private.
    ::fchmod(tmp.Fd, mode);
    if (::fsync(tmp.Fd) != 0)
        throw EInOutError(IoText(errno, path));
    Fault(3);
    const int fd = tmp.Fd;
    tmp.Fd = -1;
    if (::close(fd) != 0)
        throw EInOutError(IoText(errno, path));
    Fault(4);
    if (std::rename(tmp.Path.c_str(), path.c_str()) != 0)
        throw EInOutError(IoText(errno, path));
    tmp.Renamed = true;
    SyncFolder(path);
}

std::array<std::int32_t, 11> TopTenScores(const TTopTenTable& table) {
    std::array<std::int32_t, 11> s{};
    for (int n = 1; n <= 10; ++n)
        s[n] = table[n].Score;
    return s;
}
