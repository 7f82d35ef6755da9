#include "replay/replay_index.h"
#include "replay/replay_store.h"
#include <algorithm>
#include <dirent.h>
#include <map>
#include <sys/stat.h>

std::vector<TKeptReplay> KeptReplays(const std::string& folder) {
    std::vector<TKeptReplay> kept;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return kept;
    const std::string extension = kReplayExtension;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() <= extension.size() || name[0] == '.' ||
            name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        try {
            kept.push_back({path, ReadReplaySummary(path)});
        } catch (const std::exception&) {
            // Not a replay this program can play: nothing to mark.
        }
    }
    ::closedir(dir);
    return kept;
}

std::array<int, 10> ReplaysOfResults(const std::vector<TKeptReplay>& kept,
                                     const std::array<std::int32_t, 10>& scores) {
    std::array<int, 10> of;
    of.fill(-1);
    // The replays of placed games by score, the latest first (by start, then by name, as the
    // folder orders them).
    std::map<std::int32_t, std::vector<int>> placed;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const TReplaySummary& s = kept[i].Summary;
        if (s.End == TReplayEnd::GameOver && s.Place >= 1 && s.Place <= 10)
            placed[s.Score].push_back(int(i));
    }
    for (auto& [score, list] : placed)
        std::sort(list.begin(), list.end(), [&](int a, int b) {
            const TKeptReplay &x = kept[size_t(a)], &y = kept[size_t(b)];
            return x.Summary.StartedAt != y.Summary.StartedAt
                       ? x.Summary.StartedAt > y.Summary.StartedAt
                       : x.Path > y.Path;
        });
    // From the lowest result up: each takes the latest replay of its score not yet taken.
    std::map<std::int32_t, std::size_t> taken;
    for (int n = 9; n >= 0; --n) {
        const auto found = placed.find(scores[size_t(n)]);
        if (found == placed.end())
            continue;
        std::size_t& next = taken[scores[size_t(n)]];
        if (next < found->second.size())
            of[size_t(n)] = found->second[next++];
    }
    return of;
}

std::array<std::string, 10> ReplayPathsOfResults(const std::string& folder,
                                                 const std::array<std::int32_t, 10>& scores) {
    const std::vector<TKeptReplay> kept = KeptReplays(folder);
    const std::array<int, 10> of = ReplaysOfResults(kept, scores);
    std::array<std::string, 10> paths;
    for (std::size_t n = 0; n < 10; ++n)
        if (of[n] >= 0)
            paths[n] = kept[size_t(of[n])].Path;
    return paths;
}
