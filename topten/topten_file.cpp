#include "topten/topten_file.h"
#include "base/data_file.h"
#include "base/exceptions.h"
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

std::function<void(TSaveStep step)> TopTenSaveFault;
int TopTenLockWaitMs = 5000;
TTopTenSyncCalls TopTenSyncCalls;

namespace {

constexpr std::size_t kFileSize = 10 * sizeof(TTopTenEntry);
// Temporary files of a save are named after the file: "top10.gx" + kTempMark + six characters.
constexpr const char* kTempMark = ".saving-";
// A damaged file is kept as "top10.gx" + kDamagedMark, with "-2", "-3", ... after it when that
// name is taken.
constexpr const char* kDamagedMark = ".damaged";
constexpr int kMaxDamagedCopies = 100;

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
    case EDQUOT:
        reason = "Disk full";
        break;
    case EWOULDBLOCK:
        reason = "In use by another program";
        break;
    default:
        reason = SystemErrorText(err);
    }
    return reason + ": \"" + path + "\"";
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// A missing file whose folder cannot be written cannot be made: that, not the missing file, is
// what the player must mend.
std::string MissingFileText(int err, const std::string& path) {
    const std::string folder = FolderOf(path);
    struct stat st {};
    if ((err == ENOENT || err == EACCES || err == EROFS) && ::lstat(path.c_str(), &st) != 0 &&
        ::access(folder.c_str(), W_OK | X_OK) != 0 && errno != ENOENT) {
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(folder, ec).lexically_normal();
        std::string shown = ec ? folder : absolute.string();
        if (shown.size() > 1 && shown.back() == '/')
            shown.pop_back();
        return "Access denied: \"" + path + "\" cannot be created in the folder \"" + shown + "\"";
    }
    return IoText(err, path);
}

void Fault(TSaveStep step) {
    if (TopTenSaveFault)
        TopTenSaveFault(step);
}

// An open, locked data file; closing it releases the lock.
struct TLockedFile {
    int Fd = -1;
    struct stat St {};
    TLockedFile() = default;
    TLockedFile(const TLockedFile&) = delete;
    TLockedFile& operator=(const TLockedFile&) = delete;
    ~TLockedFile() { Close(); }
    void Close() {
        if (Fd >= 0)
            ::close(Fd);
        Fd = -1;
    }
};

// Waits for the exclusive lock up to waitMs. 0, or EWOULDBLOCK when another program keeps it
// longer. A file system without locks is used without them.
int Lock(int fd, int waitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (TopTenSyncCalls.Flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return 0;
        if (std::chrono::steady_clock::now() >= until)
            return EWOULDBLOCK;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Opens and locks the file the path names. Another copy of the game may have renamed a new file
// over it while we waited: the lock is only good on the file the path still names. 0 or errno.
int OpenLocked(const std::string& path, int flags, TLockedFile& file, int waitMs) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.Close();
        file.Fd = OpenRegularFile(path, flags, 0666);
        if (file.Fd < 0)
            return errno;
        if (const int err = Lock(file.Fd, waitMs))
            return err;
        if (::fstat(file.Fd, &file.St) != 0)
            return errno;
        struct stat now {};
        if (::stat(path.c_str(), &now) != 0) {
            if (errno == ENOENT && (flags & O_CREAT) == 0)
                return ENOENT; // removed meanwhile
        } else if (now.st_dev == file.St.st_dev && now.st_ino == file.St.st_ino) {
            return 0;
        }
    }
    return EWOULDBLOCK;
}

// Reads up to ten records from the start; the number of bytes read, or -1 with errno set.
ssize_t ReadRecords(int fd, void* into) {
    std::size_t got = 0;
    while (got < kFileSize) {
        const ssize_t r = ::pread(fd, static_cast<char*>(into) + got, kFileSize - got, off_t(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += std::size_t(r);
    }
    return ssize_t(got);
}

// Writes the ten records from the start: 0, or errno.
int WriteRecords(int fd, const void* data) {
    std::size_t done = 0;
    while (done < kFileSize) {
        const ssize_t w =
            ::pwrite(fd, static_cast<const char*>(data) + done, kFileSize - done, off_t(done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            return errno;
        done += std::size_t(w);
    }
    return 0;
}

// No block or no inode left for a new file.
bool NoRoom(int err) {
    return err == ENOSPC || err == EDQUOT;
}

// Rewrites the locked file where it stands: the records over the old ones, then the file cut
// to their length, then flushed. It never stands shorter than ten records on the way.
void WriteInPlace(const TLockedFile& file, const void* records, const std::string& path) {
    if (const int err = WriteRecords(file.Fd, records))
        throw EInOutError(IoText(err, path));
    Fault(ssInPlaceWritten);
    if (::ftruncate(file.Fd, off_t(kFileSize)) != 0 || TopTenSyncCalls.Fsync(file.Fd) != 0)
        throw EInOutError(IoText(errno, path));
    Fault(ssInPlaceSynced);
}

void ClampNames(TTopTenTable& table) {
    for (int n = 1; n <= 10; ++n)
        table[n].NameLength = std::min<std::uint8_t>(table[n].NameLength, 24);
}

// The file itself, not a symbolic link to it: what a new file must replace.
std::string RealFile(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// A temporary file is only ever made and written while the lock on the file is held, so under
// the lock every one left beside the file is from a save that was killed.
void RemoveLeftOvers(const std::string& file) {
    const std::string folder = FolderOf(file);
    const std::string prefix = file.substr(folder == "." ? 0 : folder.size()) + kTempMark;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(),
                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
}

// The temporary file of a save: closed and removed on every way out but the rename.
struct TTempFile {
    std::string Path;
    int Fd = -1;
    bool Exists = false;
    ~TTempFile() { Drop(); }
    void Drop() {
        if (Fd >= 0)
            ::close(Fd);
        Fd = -1;
        if (Exists)
            ::unlink(Path.c_str());
        Exists = false;
    }
};

// The rename is only lasting once the folder's entry is on disk too.
void SyncFolder(const std::string& path) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        TopTenSyncCalls.Fsync(fd);
        ::close(fd);
    }
}

bool RefusedHere(int err) {
    return err == EACCES || err == EPERM || err == EROFS;
}

// Writes the records to a new file beside the real one and renames it over it. False, with
// nothing changed, where no such file can be made (a folder that cannot be written, a disk
// without a free block or inode) or given the file's group, or the folder refuses the rename:
// the caller writes in place then, which needs no new block.
bool WriteReplacement(const TLockedFile& file, const void* records, const std::string& path,
                      TLockedFile& replacement) {
    const std::string real = RealFile(path);
    RemoveLeftOvers(real);
    TTempFile tmp{real + kTempMark + "XXXXXX"};
    tmp.Fd = ::mkostemp(tmp.Path.data(), O_CLOEXEC);
    if (tmp.Fd < 0) {
        if (RefusedHere(errno) || NoRoom(errno))
            return false;
        throw EInOutError(IoText(errno, path));
    }
    tmp.Exists = true;
    // The new file comes locked: once renamed, the path names it, and the lock on the old one
    // keeps nobody out. Nobody else has it open yet, so the lock is ours at once.
    replacement.Fd = ::dup(tmp.Fd);
    if (replacement.Fd >= 0)
        ::flock(replacement.Fd, LOCK_EX | LOCK_NB);
    Fault(ssTempCreated);
    if (const int err = WriteRecords(tmp.Fd, records)) {
        if (NoRoom(err))
            return false;
        throw EInOutError(IoText(err, path));
    }
    Fault(ssTempWritten);
    // The file keeps its owner where we may give it, and always its group and mode: in a
    // shared folder the next player of the group must still be able to write it.
    if (::fchown(tmp.Fd, file.St.st_uid, file.St.st_gid) != 0 &&
        ::fchown(tmp.Fd, uid_t(-1), file.St.st_gid) != 0)
        return false;
    if (::fchmod(tmp.Fd, file.St.st_mode & 07777) != 0)
        throw EInOutError(IoText(errno, path));
    // Only a new file that is on disk may replace the old one: renamed before, a power cut
    // could leave an empty file in its place.
    if (TopTenSyncCalls.Fsync(tmp.Fd) != 0) {
        if (NoRoom(errno))
            return false;
        throw EInOutError(IoText(errno, path));
    }
    Fault(ssTempSynced);
    const int fd = tmp.Fd;
    tmp.Fd = -1;
    if (::close(fd) != 0)
        throw EInOutError(IoText(errno, path));
    Fault(ssRenaming);
    if (TopTenSyncCalls.Rename(tmp.Path.c_str(), real.c_str()) != 0) {
        if (RefusedHere(errno)) // a sticky folder keeps others' files from being replaced
            return false;
        throw EInOutError(IoText(errno, path));
    }
    tmp.Exists = false;
    SyncFolder(real);
    return true;
}

// Keeps a damaged file's bytes beside it under a name of its own ("top10.gx.damaged", then
// "top10.gx.damaged-2", ...), never over an earlier one. False when no copy could be made.
bool KeepDamaged(const TLockedFile& file, const std::string& path, const void* bytes,
                 std::size_t size) {
    const std::string real = RealFile(path);
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        std::string name = real + kDamagedMark;
        if (n > 1)
            name.append(1, '-').append(std::to_string(n));
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, file.St.st_mode & 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return false;
        std::size_t done = 0;
        while (done < size) {
            const ssize_t w = ::write(fd, static_cast<const char*>(bytes) + done, size - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                break;
            done += std::size_t(w);
        }
        if (done != size || TopTenSyncCalls.Fsync(fd) != 0) {
            ::close(fd);
            ::unlink(name.c_str());
            return false;
        }
        (void)!::fchown(fd, file.St.st_uid, file.St.st_gid);
        ::close(fd);
        return true;
    }
    return false;
}

// A load: false, changing nothing, when the lock stayed with another program for waitMs.
bool Load(TTopTenTable& table, const std::string& path, int waitMs) {
    TLockedFile file;
    int err = OpenLocked(path, O_RDWR, file, waitMs);
    if (err == EWOULDBLOCK)
        return false;
    if (err == EISDIR || err == kNotRegularFile)
        throw EInOutError(IoText(err, path));
    if (err != 0) {
        // Start over with defaults in a file made anew.
        err = OpenLocked(path, O_RDWR | O_CREAT, file, waitMs);
        if (err == EWOULDBLOCK)
            return false;
        if (err != 0)
            throw EInOutError(MissingFileText(err, path));
    }
    TTopTenTable read{};
    const ssize_t got = ReadRecords(file.Fd, &read[1]);
    if (got < 0)
        throw EInOutError(IoText(errno, path)); // what cannot be read is not written over
    if (got == ssize_t(kFileSize)) {
        ClampNames(read);
        SortTopTen(read); // the file stays as it is until the next store
        table = read;
        return true;
    }
    // A short file keeps every whole record; only the places beyond them get the default
    // entry. The damaged original is kept beside it first; where it cannot be, the file is
    // left as it is.
    TTopTenTable mended = DefaultTopTen();
    const std::size_t whole = std::size_t(got) / sizeof(TTopTenEntry);
    std::copy(read.begin() + 1, read.begin() + 1 + std::ptrdiff_t(whole), mended.begin() + 1);
    ClampNames(mended);
    SortTopTen(mended);
    if (got == 0 || KeepDamaged(file, path, &read[1], std::size_t(got)))
        WriteInPlace(file, &mended[1], path);
    table = mended;
    return true;
}

// A store: kTopTenBusy, changing nothing, when the lock stayed with another program for waitMs.
int Store(TTopTenTable& table, const std::string& path, const TTopTenResult& result, int waitMs,
          const TTopTenStored& stored) {
    TLockedFile file;
    if (const int err = OpenLocked(path, O_RDWR, file, waitMs)) {
        if (err == EWOULDBLOCK)
            return kTopTenBusy;
        throw EInOutError(MissingFileText(err, path));
    }
    Fault(ssLocked);
    // The file as it is now: another copy of the game may have stored a result since we read it.
    TTopTenTable now = table;
    const ssize_t got = ReadRecords(file.Fd, &now[1]);
    if (got < 0)
        throw EInOutError(IoText(errno, path));
    if (got == ssize_t(kFileSize)) {
        ClampNames(now);
    } else {
        // A damaged file: what we read from it before is all there is. Its bytes are kept
        // where they can be; the result goes in either way.
        if (got > 0)
            KeepDamaged(file, path, &now[1], std::size_t(got));
        now = table;
    }
    // A new score takes its place in the table's order, whatever order the file was in.
    SortTopTen(now);
    bool changed = false;
    const int place = EnterTopTenResult(now, result, changed);
    Fault(ssRead);
    TLockedFile replacement;
    if (changed && !WriteReplacement(file, &now[1], path, replacement)) {
        replacement.Close();
        WriteInPlace(file, &now[1], path);
    }
    table = now;
    // Still under the lock, of the new file where one replaced the old.
    if (changed && stored)
        stored(path, now);
    return place;
}

} // namespace

bool WithTopTenFileLocked(const std::string& path, int waitMs,
                          const std::function<void(const TTopTenTable& table)>& what) {
    TLockedFile file;
    // Opened for writing where it may be, as a store opens it: some file systems (NFS) lock only
    // what is open for writing. A table the player may only read is read all the same.
    int err = OpenLocked(path, O_RDWR, file, waitMs);
    if (RefusedHere(err))
        err = OpenLocked(path, O_RDONLY, file, waitMs);
    if (err != 0)
        return false;
    TTopTenTable read{};
    const ssize_t got = ReadRecords(file.Fd, &read[1]);
    if (got < 0)
        return false;
    TTopTenTable table = DefaultTopTen();
    const std::size_t whole = std::size_t(got) / sizeof(TTopTenEntry);
    std::copy(read.begin() + 1, read.begin() + 1 + std::ptrdiff_t(whole), table.begin() + 1);
    ClampNames(table);
    what(table);
    return true;
}

void LoadTopTenFile(TTopTenTable& table, const std::string& path) {
    if (!Load(table, path, TopTenLockWaitMs))
        throw EInOutError(IoText(EWOULDBLOCK, path));
}

bool TryLoadTopTenFile(TTopTenTable& table, const std::string& path) {
    return Load(table, path, 0);
}

int StoreTopTenResult(TTopTenTable& table, const std::string& path, const TTopTenResult& result,
                      const TTopTenStored& stored) {
    const int place = Store(table, path, result, TopTenLockWaitMs, stored);
    if (place == kTopTenBusy)
        throw EInOutError(IoText(EWOULDBLOCK, path));
    return place;
}

int StoreTopTenResult(TTopTenTable& table, const std::string& path, const std::string& name,
                      std::int32_t score, const TTopTenStored& stored) {
    return StoreTopTenResult(table, path, TTopTenResult{name, score}, stored);
}

int TryStoreTopTenResult(TTopTenTable& table, const std::string& path, const TTopTenResult& result,
                         const TTopTenStored& stored) {
    return Store(table, path, result, 0, stored);
}

int TryStoreTopTenResult(TTopTenTable& table, const std::string& path, const std::string& name,
                         std::int32_t score, const TTopTenStored& stored) {
    return TryStoreTopTenResult(table, path, TTopTenResult{name, score}, stored);
}
