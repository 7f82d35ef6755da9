// Which kept replay belongs to which result of the top ten, so that the list can mark a result
// whose game can be watched and the folder keeps the replays of the table's results. A result
// stored by this program is tied to its game's replay: its entry keeps that file's checksum
// (TTopTenResult), and only that replay is its own, whatever the scores, the dates and the
// clocks of the copies of the game that share the folder. A result without a tie (stored before
// results were tied) takes, of the replays of games that ended with a place and its score and
// that no result is tied to, the latest for the lowest of the results that hold that score, the
// one before for the result above, and so on; a result of no more than 0 without a tie, as the
// default entries are, has none. Plain C++ over POSIX files; only the start and the end of each
// file are read.
#pragma once
#include "replay/replay.h"
#include "topten/topten_table.h"
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TKeptReplay {
    std::string Path;
    TReplaySummary Summary;
};

// The replays in the folder, each with its start and its result; files that are not replays
// of a version this program knows are left out. A missing folder holds none.
std::vector<TKeptReplay> KeptReplays(const std::string& folder);

// A result of the top ten as it is matched with its replay: its score and its tie (0: none).
struct TResultRow {
    std::int32_t Score = 0;
    std::uint32_t Tie = 0;
};
using TResultRows = std::array<TResultRow, 10>;

// The rows of results 1..10 of a table.
TResultRows ResultRowsOf(const TTopTenTable& table);

// For each result 1..10 (best first), the index in kept of its replay, or -1 when none is kept.
std::array<int, 10> ReplaysOfResults(const std::vector<TKeptReplay>& kept, const TResultRows& rows);

// The path of each result's replay in the folder, or "" for a result without one it can play:
// a replay whose file is damaged, or made under other rules, or whose result is not the row's,
// is not given.
// challenges, when given, receives what the game of each replay given was played as.
std::array<std::string, 10>
ReplayPathsOfResults(const std::string& folder, const TResultRows& rows,
                     std::array<TChallengeKind, 10>* challenges = nullptr);
