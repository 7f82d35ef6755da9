/*
 * Writes each finished game's replay into a folder beside the top-ten file, and removes the ones
 * no longer worth keeping. StoreReplay encodes, writes a temporary file, renames it and then
 * prunes; each prune goes by a top-ten table, matched through ReplaysOfResults. Results whose
 * store had to wait are recorded as small hidden mark files, which EnterWaitingResults later turns
 * into table entries. The file's checksum links a replay to its result throughout.
 */
#include "replay/replay_store.h"
#include "base/data_file.h"
#include "replay/replay_index.h"
#include "topten/topten_file.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Temporary files are named ".replay-<pid>-<n>.tmp": hidden, and never taken for a replay.
constexpr const char* kTempPrefix = ".replay-";
constexpr const char* kTempSuffix = ".tmp";
// A temporary file this old is from a write that was cut off (a crash, a power cut).
constexpr std::time_t kStaleTempSeconds = 3600;

// The size test must come first: with a tail longer than s the subtraction would wrap and compare
// would throw.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool StartsWith(const std::string& s, const std::string& head) {
    return s.compare(0, head.size(), head) == 0;
}

// write may take only part of the bytes, so the loop goes on from done; a call interrupted by a
// signal is repeated, and any other error ends it with errno left for the caller.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            return false;
        done += std::size_t(w);
    }
    return true;
}

// Renames from to to unless to exists. 0, or errno (EEXIST when the name is taken).
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL and ENOSYS mean that the flag or the call is not supported, so the slower ways below
    // are tried. Any other error, EEXIST among them, is the answer.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot refuse in the rename itself: a hard link refuses a taken name.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    // Reached when a hard link could not be made for some reason other than a taken name. lstat
    // does not follow links, so even a dangling symbolic link counts as taken.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// fsync on the file does not cover its directory entry; syncing the folder is what puts the new
// name on disk. Failure is ignored, as the replay is already in place.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string Failed(std::string* why, const std::string& text) {
    if (why)
        *why = text;
    return "";
}

} // namespace

std::string ReplayFolderFor(const std::string& topTenPath) {
    const auto slash = topTenPath.find_last_of('/');
    if (slash == std::string::npos)
        return kReplayFolderName;
    // The slash is kept: "/home/games/top" gives "/home/games/replays", and "/top" gives
    // "/replays".
    return topTenPath.substr(0, slash + 1) + kReplayFolderName;
}

std::string ReplayFileName(const TReplay& replay) {
    const std::time_t t = std::time_t(replay.StartedAt);
    std::tm local{};
    // This text stands as the date when the start time cannot be converted to local time.
    char when[32] = "0000-00-00_00-00-00";
    if (::localtime_r(&t, &local))
        std::strftime(when, sizeof when, "%Y-%m-%d_%H-%M-%S", &local);
    return std::string(when) + "_" + std::to_string(replay.Score) + kReplayExtension;
}

std::string StoreReplay(const TReplay& replay, const std::string& topTenPath, std::string* why) {
    const std::string folder = ReplayFolderFor(topTenPath);
    std::vector<std::uint8_t> bytes;
    try {
        // Encoding comes before any change on disk, so a replay that fails its check leaves no
        // folder or file behind.
        bytes = EncodeReplay(replay);
    } catch (const EReplayError& e) {
        return Failed(why, e.what());
    }
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        return Failed(why, SystemErrorText(errno) + ": \"" + folder + "\"");

    // Written whole to a file of its own, put on disk, and only then given its name.
    std::string temp;
    int fd = -1;
    // O_EXCL makes open fail on a name that exists, so a leftover file is never overwritten; only
    // that failure moves on to the next n, up to 99.
    for (int n = 0; fd < 0 && n < 100; ++n) {
        temp = folder + "/" + kTempPrefix + std::to_string(::getpid()) + "-" + std::to_string(n) +
               kTempSuffix;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            return Failed(why, SystemErrorText(errno) + ": \"" + folder + "\"");
    }
    if (fd < 0)
        return Failed(why, "no free temporary name in \"" + folder + "\"");
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // errno is saved here because close may change it. The message below uses the saved value when
    // the write or fsync failed, and close's own errno when only close did.
    const int err = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        return Failed(why, SystemErrorText(written ? errno : err) + ": \"" + temp + "\"");
    }

    const std::string name = ReplayFileName(replay);
    const std::string stem = name.substr(0, name.size() - std::string(kReplayExtension).size());
    std::string path;
    // The names tried are the plain one, then "-2" up to "-99". Only a taken name leads to another
    // try; any other error, or the last name being taken too, removes the temporary file and gives
    // up.
    for (int n = 1; n < 100; ++n) {
        path = folder + "/" + (n == 1 ? name : stem + "-" + std::to_string(n) + kReplayExtension);
        const int e = RenameNoReplace(temp, path);
        if (e == 0)
            break;
        if (e != EEXIST || n == 99) {
            ::unlink(temp.c_str());
            return Failed(why, SystemErrorText(e) + ": \"" + path + "\"");
        }
    }
    SyncFolder(folder);
    PruneReplaysBeside(topTenPath);
    return path;
}

void PruneReplaysBeside(const std::string& topTenPath, int waitMs) {
    const std::string folder = ReplayFolderFor(topTenPath);
    // The prune runs inside the callback, while the lock is held, so the table cannot be changed
    // by another copy that takes the lock between reading it and removing files.
    WithTopTenFileLocked(topTenPath, waitMs, [&](const TTopTenTable& table) {
        PruneReplays(folder, ResultRowsOf(table));
    });
}

void PruneStoredReplays(const std::string& topTenPath, const TTopTenTable& table) {
    PruneReplays(ReplayFolderFor(topTenPath), ResultRowsOf(table));
}

std::uint32_t ReplayTie(const TReplay& replay) {
    try {
        const std::vector<std::uint8_t> bytes = EncodeReplay(replay);
        std::uint32_t tie = 0;
        // The last four bytes are read lowest first: 78 56 34 12 in hex give 0x12345678. The
        // replay is encoded anew, so this needs no file on disk.
        for (std::size_t i = 0; i < 4; ++i)
            tie |= std::uint32_t(bytes[bytes.size() - 4 + i]) << (8 * i);
        return tie;
    } catch (const EReplayError&) {
        return 0;
    }
}

namespace {

constexpr const char* kWaitingSuffix = ".waiting";

// ".NAME.replay.waiting" beside "NAME.replay": hidden, and never taken for a replay.
std::string WaitingMarkOf(const std::string& replayPath) {
    const auto slash = replayPath.find_last_of('/');
    const std::size_t at = slash == std::string::npos ? 0 : slash + 1;
    return replayPath.substr(0, at) + "." + replayPath.substr(at) + kWaitingSuffix;
}

} // namespace

void MarkResultWaiting(const std::string& replayPath, const std::string& name) {
    if (replayPath.empty())
        return;
    const std::string mark = WaitingMarkOf(replayPath);
    const int fd =
        ::open(mark.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return;
    // The cut is by bytes, and matches the buffer EnterWaitingResults reads the name back into.
    const std::string kept = name.substr(0, kReplayNameCapacity);
    const bool written =
        WriteAll(fd, std::vector<std::uint8_t>(kept.begin(), kept.end())) && ::fsync(fd) == 0;
    ::close(fd);
    // A mark that was not written whole is removed, so that a result is not entered later under a
    // partial name.
    if (!written)
        ::unlink(mark.c_str());
}

void ClearResultWaiting(const std::string& replayPath) {
    if (!replayPath.empty())
        ::unlink(WaitingMarkOf(replayPath).c_str());
}

void EnterWaitingResults(const std::string& topTenPath) {
    const std::string folder = ReplayFolderFor(topTenPath);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    // Names are gathered and the folder closed first, since the loop below removes marks and its
    // stores may prune the same folder.
    std::vector<std::string> marks;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (StartsWith(name, ".") && EndsWith(name, std::string(kReplayExtension) + kWaitingSuffix))
            marks.push_back(name);
    }
    ::closedir(dir);
    // Stored names begin with the start time, so sorting by name enters the results in the order
    // their games began, by local time.
    std::sort(marks.begin(), marks.end());
    for (const std::string& mark : marks) {
        const std::string markPath = folder + "/" + mark;
        // Undoes WaitingMarkOf: ".a.replay.waiting" has 17 characters, and dropping the dot and
        // the 8 of the suffix leaves "a.replay".
        const std::string replayPath =
            folder + "/" + mark.substr(1, mark.size() - 1 - std::string(kWaitingSuffix).size());
        TReplaySummary summary;
        try {
            summary = ReadReplaySummary(replayPath);
        } catch (const std::exception&) {
            // Its replay is gone or is none: nothing tells the result any more.
            ::unlink(markPath.c_str());
            continue;
        }
        // These can never become tied entries: the game did not run to its end, took no place in
        // the ten, or has a checksum of 0, which as a tie means none.
        if (summary.End != TReplayEnd::GameOver || summary.Place > 10 || summary.Checksum == 0) {
            ::unlink(markPath.c_str());
            continue;
        }
        std::string name;
        if (const int fd = ::open(markPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); fd >= 0) {
            char buf[kReplayNameCapacity];
            const ssize_t got = ::read(fd, buf, sizeof buf);
            ::close(fd);
            if (got > 0)
                name.assign(buf, std::size_t(got));
        }
        // An empty or unreadable mark still enters its result, under the default name.
        if (name.empty())
            name = kDefaultTopTenName;
        try {
            TTopTenTable table = DefaultTopTen();
            // Only the busy answer keeps the mark; after any other return it has served its
            // purpose and is removed. An exception keeps it as well.
            if (TryStoreTopTenResult(table, topTenPath,
                                     TTopTenResult{name, summary.Score, summary.Checksum, false},
                                     PruneStoredReplays) == kTopTenBusy)
                continue; // another program holds the file: the next start tries again
            ::unlink(markPath.c_str());
        } catch (const std::exception&) {
            // A file that cannot be written now keeps the mark for a start that can.
        }
    }
}

std::function<void(const TReplay&)>
ReplayKeeper(const std::string& topTenPath, std::function<void(const std::string& path)> written) {
    // Both captures are copies, so the handler can outlive the arguments it was made from.
    return [topTenPath, written](const TReplay& replay) {
        // A replay that cannot be written costs the player that replay and nothing else.
        std::string why;
        const std::string path = StoreReplay(replay, topTenPath, &why);
        if (path.empty())
            std::fprintf(stderr, "gemstack: the game's replay is not kept: %s\n", why.c_str());
        if (written)
            written(path);
    };
}

// Works in two steps: old temporary files go first, then the replays are split into those matched
// to a row and the rest, and the rest is cut to the newest. With all rows matched, up to 10 + 20
// replays stay.
void PruneReplays(const std::string& folder, const TResultRows& rows) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (!StartsWith(name, kTempPrefix) || !EndsWith(name, kTempSuffix))
            continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        // Age is counted from the last change and must exceed an hour, so a temporary file that
        // another copy is still writing is left alone.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            now - st.st_mtime > kStaleTempSeconds)
            ::unlink(path.c_str());
    }
    ::closedir(dir);

    // The table as stored decides: the replays of its results are kept, each by the one rule the
    // list marks them by, and of the rest the latest kKeptOtherReplays. A game whose result never
    // reached the table (its program was killed before it could store it) is one of the rest.
    std::vector<TKeptReplay> kept = KeptReplays(folder);
    std::vector<bool> ofResult(kept.size());
    for (int i : ReplaysOfResults(kept, rows))
        if (i >= 0)
            ofResult[std::size_t(i)] = true;
    std::vector<std::size_t> rest;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (!ofResult[i])
            rest.push_back(i);
    // Newest first, with equal starts settled by the greater path, the same order ReplaysOfResults
    // uses. Paths within a folder differ, so the outcome does not depend on the order readdir
    // gave.
    std::sort(rest.begin(), rest.end(), [&](std::size_t a, std::size_t b) {
        const TKeptReplay &x = kept[a], &y = kept[b];
        return x.Summary.StartedAt != y.Summary.StartedAt
                   ? x.Summary.StartedAt > y.Summary.StartedAt
                   : x.Path > y.Path;
    });
    // With 23 in rest, indexes 20, 21 and 22 are removed, the three oldest; with 20 or fewer the
    // loop does not run.
    for (std::size_t k = kKeptOtherReplays; k < rest.size(); ++k)
        ::unlink(kept[rest[k]].Path.c_str());
}
