// Which kept replay belongs to which result of the top ten, so that the list can mark a result
// whose game can be watched. A result's replay is one of a game that ended with a place and
// the result's score. Equal scores are placed below the older ones, so of the replays of one
// score the latest belongs to the lowest of the results that hold it, the one before to the
// result above, and so on: the same replays the folder keeps for them (replay/replay_store.h).
// Plain C++ over POSIX files; only the start and the end of each file are read.
#pragma once
#include "replay/replay.h"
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

// For each result 1..10 of the table (scores best first), the index in kept of its replay, or
// -1 when none is kept.
std::array<int, 10> ReplaysOfResults(const std::vector<TKeptReplay>& kept,
                                     const std::array<std::int32_t, 10>& scores);

// The path of each result's replay in the folder, or "" for a result without one.
std::array<std::string, 10> ReplayPathsOfResults(const std::string& folder,
                                                 const std::array<std::int32_t, 10>& scores);
