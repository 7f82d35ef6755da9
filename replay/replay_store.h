// The folder of replays beside the top-ten file: each game's replay is written there when the
// game ends, and the folder keeps the replays of the results in the top ten and the latest
// kKeptOtherReplays others. Plain C++ over POSIX files.
#pragma once
#include "replay/replay.h"
#include <cstdint>
#include <string>
#include <vector>

constexpr const char* kReplayFolderName = "replays";
constexpr const char* kReplayExtension = ".replay";
constexpr int kKeptOtherReplays = 20;

// The folder of replays beside the file at topTenPath ("replays" for a bare file name).
std::string ReplayFolderFor(const std::string& topTenPath);

// The file name a replay is stored under: its start in local time and its score, such as
// "2026-12-16_15-04-05_1234.replay".
std::string ReplayFileName(const TReplay& replay);

// Writes the replay into the folder (made when missing) under ReplayFileName, or with "-2",
// "-3"... before the extension when that name is taken; then prunes the folder. The file appears
// whole or not at all: it is written to a temporary file, put on disk, then renamed. Never
// throws: a replay that cannot be written (a full disk, a folder that cannot be written) is
// lost, nothing else. Returns the path written, or "" with the reason in why.
std::string StoreReplay(const TReplay& replay, const std::string& folder,
                        const std::vector<std::int32_t>& topTenScores, std::string* why = nullptr);

// Removes the replays the folder need not keep. Kept are: the replays of results in the top ten
// (a game that ended with a place, whose score a result of topTenScores still has; of several
// with one score, the latest, as many as the table holds that score), and the latest
// kKeptOtherReplays of the rest, by their start. Only the start and the end of each file are
// read. Files that are not replays, or not of a version this program knows, are left alone;
// temporary files of a write that was cut off are removed once they are an hour old. Errors are
// ignored.
void PruneReplays(const std::string& folder, const std::vector<std::int32_t>& topTenScores);
