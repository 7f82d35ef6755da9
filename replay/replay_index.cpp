/*
 * Matches the replay files of a folder with the ten rows of the top-ten table. KeptReplays lists
 * the files with their summaries; ReplaysOfResults pairs rows with them in two passes, by checksum
 * and then by score, and answers with indexes that hold only for that same list.
 * ReplayPathsOfResults runs both, then opens each match in full, because the summaries used for
 * matching are read without checking the checksum.
 */
#include "replay/replay_index.h"
#include "replay/replay_rules.h"
#include "replay/replay_store.h"
#include <algorithm>
#include <dirent.h>
#include <map>
#include <set>
#include <sys/stat.h>

std::vector<TKeptReplay> KeptReplays(const std::string& folder) {
    std::vector<TKeptReplay> kept;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return kept;
    const std::string extension = kReplayExtension;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // The length test drops a file named just ".replay" and keeps the subtraction below it
        // from wrapping.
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

TResultRows ResultRowsOf(const TTopTenTable& table) {
    TResultRows rows;
    // The table counts its results from 1 and the rows count from 0, so row 0 is result 1.
    for (std::size_t n = 0; n < 10; ++n)
        rows[n] = {table[n + 1].Score, TieOf(table[n + 1])};
    return rows;
}

namespace {

bool Placed(const TReplaySummary& s) {
    return s.End == TReplayEnd::GameOver && s.Place >= 1 && s.Place <= 10;
}

} // namespace

std::array<int, 10> ReplaysOfResults(const std::vector<TKeptReplay>& kept,
                                     const TResultRows& rows) {
    std::array<int, 10> of;
    of.fill(-1);
    std::set<std::uint32_t> ties;
    for (const TResultRow& row : rows)
        if (row.Tie != 0)
            ties.insert(row.Tie);
    // A tied result: its own game's replay and no other.
    std::map<std::uint32_t, int> byTie;
    // emplace keeps the first file met, so of two copies of one replay only one can be matched.
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (Placed(kept[i].Summary) && ties.count(kept[i].Summary.Checksum))
            byTie.emplace(kept[i].Summary.Checksum, int(i));
    for (std::size_t n = 0; n < 10; ++n) {
        // A tied row whose file is absent or shows another score stays at -1, since the score pass
        // skips tied rows. Erasing the match keeps a second row with the same tie from claiming
        // that file too.
        const auto found = rows[n].Tie != 0 ? byTie.find(rows[n].Tie) : byTie.end();
        if (found != byTie.end() && kept[size_t(found->second)].Summary.Score == rows[n].Score) {
            of[n] = found->second;
            byTie.erase(found);
        }
    }
    // The results without a tie share the replays no result is tied to, by score: of several,
    // the latest first (by start, then by name, as the folder orders them).
    std::map<std::int32_t, std::vector<int>> placed;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const TReplaySummary& s = kept[i].Summary;
        // ties holds the tie of every row, matched or not, so a replay that some row names cannot
        // go to an untied row of equal score.
        if (Placed(s) && s.Score > 0 && !ties.count(s.Checksum))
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
    // With results 3 and 4 untied at 500 and replays begun at 100 and 200, result 4 takes the one
    // begun at 200 and result 3 the one begun at 100. A result 2 at 500 would then get none.
    for (int n = 9; n >= 0; --n) {
        const TResultRow& row = rows[size_t(n)];
        if (row.Tie != 0)
            continue;
        const auto found = placed.find(row.Score);
        if (found == placed.end())
            continue;
        std::size_t& next = taken[row.Score];
        if (next < found->second.size())
            of[size_t(n)] = found->second[next++];
    }
    return of;
}

std::array<std::string, 10> ReplayPathsOfResults(const std::string& folder, const TResultRows& rows,
                                                 std::array<TChallengeKind, 10>* challenges) {
    const std::vector<TKeptReplay> kept = KeptReplays(folder);
    const std::array<int, 10> of = ReplaysOfResults(kept, rows);
    std::array<std::string, 10> paths;
    if (challenges)
        challenges->fill(TChallengeKind::None);
    for (std::size_t n = 0; n < 10; ++n) {
        if (of[n] < 0)
            continue;
        // Marked only when it will play: read whole, its checksum checked, and the result the
        // row holds.
        const std::string& path = kept[size_t(of[n])].Path;
        std::string why;
        // The reason in why is dropped: a row whose replay does not open just keeps its empty
        // path.
        const std::optional<TReplay> replay = OpenReplay(path, why);
        if (replay && replay->Score == rows[n].Score && replay->End == TReplayEnd::GameOver &&
            replay->Place >= 1 && replay->Place <= 10) {
            paths[n] = path;
            if (challenges)
                (*challenges)[n] = replay->Challenge.Kind;
        }
    }
    return paths;
}
