#include "replay/replay_store.h"
#include "base/data_file.h"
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

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool StartsWith(const std::string& s, const std::string& head) {
    return s.compare(0, head.size(), head) == 0;
}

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
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot refuse in the rename itself: a hard link refuses a taken name.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

struct TStored {
    std::string Path;
    std::int64_t StartedAt;
    std::string Name;
    std::int32_t Score;
    bool Placed; // the game ended with a place in the top ten
};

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
    return topTenPath.substr(0, slash + 1) + kReplayFolderName;
}

std::string ReplayFileName(const TReplay& replay) {
    const std::time_t t = std::time_t(replay.StartedAt);
    std::tm local{};
    char when[32] = "0000-00-00_00-00-00";
    if (::localtime_r(&t, &local))
        std::strftime(when, sizeof when, "%Y-%m-%d_%H-%M-%S", &local);
    return std::string(when) + "_" + std::to_string(replay.Score) + kReplayExtension;
}

std::string StoreReplay(const TReplay& replay, const std::string& topTenPath, std::string* why) {
    const std::string folder = ReplayFolderFor(topTenPath);
    std::vector<std::uint8_t> bytes;
    try {
        bytes = EncodeReplay(replay);
    } catch (const EReplayError& e) {
        return Failed(why, e.what());
    }
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        return Failed(why, SystemErrorText(errno) + ": \"" + folder + "\"");

    // Written whole to a file of its own, put on disk, and only then given its name.
    std::string temp;
    int fd = -1;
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
    const int err = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        return Failed(why, SystemErrorText(written ? errno : err) + ": \"" + temp + "\"");
    }

    const std::string name = ReplayFileName(replay);
    const std::string stem = name.substr(0, name.size() - std::string(kReplayExtension).size());
    std::string path;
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

std::vector<std::int32_t> TopTenResultScores(const TTopTenTable& table) {
    std::vector<std::int32_t> scores;
    for (std::size_t n = 1; n <= 10; ++n)
        scores.push_back(table[n].Score);
    return scores;
}

void PruneReplaysBeside(const std::string& topTenPath, int waitMs) {
    const std::string folder = ReplayFolderFor(topTenPath);
    WithTopTenFileLocked(topTenPath, waitMs, [&](const TTopTenTable& table) {
        PruneReplays(folder, TopTenResultScores(table));
    });
}

void PruneStoredReplays(const std::string& topTenPath, const TTopTenTable& table) {
    PruneReplays(ReplayFolderFor(topTenPath), TopTenResultScores(table));
}

std::function<void(const TReplay&)>
ReplayKeeper(const std::string& topTenPath, std::function<void(const std::string& path)> written) {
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

void PruneReplays(const std::string& folder, const std::vector<std::int32_t>& topTenScores) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<TStored> stored;
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (StartsWith(name, kTempPrefix) && EndsWith(name, kTempSuffix)) {
            if (now - st.st_mtime > kStaleTempSeconds)
                ::unlink(path.c_str());
            continue;
        }
        if (!EndsWith(name, kReplayExtension))
            continue;
        try {
            const TReplaySummary r = ReadReplaySummary(path);
            stored.push_back(
                {path, r.StartedAt, name, r.Score, r.End == TReplayEnd::GameOver && r.Place <= 10});
        } catch (const std::exception&) {
            // Not ours to judge: a damaged replay stays for the player to look at.
        }
    }
    ::closedir(dir);

    std::sort(stored.begin(), stored.end(), [](const TStored& a, const TStored& b) {
        return a.StartedAt != b.StartedAt ? a.StartedAt > b.StartedAt : a.Name > b.Name;
    });
    // A game that ended with a place may not have its result in the table yet: its player is
    // typing a name, here or in another copy of the game. Its score takes the place it will take,
    // so that a replay the result will make one of the top ten's is not counted among the others
    // meanwhile (the others' oldest would go for it, and not come back).
    // (A score the table holds is taken for that result's, whose replay is kept by it.)
    std::vector<std::int32_t> table = topTenScores;
    for (const TStored& s : stored) {
        if (!s.Placed ||
            std::find(topTenScores.begin(), topTenScores.end(), s.Score) != topTenScores.end())
            continue;
        const auto lowest = std::min_element(table.begin(), table.end());
        if (lowest != table.end() && s.Score > *lowest)
            *lowest = s.Score;
    }
    std::map<std::int32_t, int> places; // how many results of the top ten hold each score
    for (std::int32_t s : table)
        ++places[s];
    int others = 0;
    for (const TStored& s : stored) {
        if (s.Placed && places[s.Score] > 0) {
            --places[s.Score];
            continue;
        }
        if (others < kKeptOtherReplays) {
            ++others;
            continue;
        }
        ::unlink(s.Path.c_str());
    }
}
