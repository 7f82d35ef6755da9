// The folder of replays beside the top-ten file: each game's replay is written there when the
// game ends, and the folder keeps the replays of the results in the top ten and the latest
// kKeptOtherReplays others. Plain C++ over POSIX files.
#pragma once
#include "replay/replay.h"
#include "topten/topten_table.h"
#include <cstdint>
#include <functional>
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

// Writes the replay into the folder of replays beside the top-ten file at topTenPath (made when
// missing) under ReplayFileName, or with "-2", "-3"... before the extension when that name is
// taken; then prunes the folder by the table that file holds (PruneReplaysBeside). The file
// appears whole or not at all: it is written to a temporary file, put on disk, then renamed.
// Never throws: a replay that cannot be written (a full disk, a folder that cannot be written) is
// lost, nothing else. Returns the path written, or "" with the reason in why.
std::string StoreReplay(const TReplay& replay, const std::string& topTenPath,
                        std::string* why = nullptr);

// How long a prune waits for another program's lock on the top-ten file. A lock is held for
// the moment of a store; one kept longer (a sync tool) costs the prune, which the next store
// makes up, rather than a game that stops answering.
constexpr int kPruneLockWaitMs = 1000;

// Prunes the folder of replays beside the top-ten file at topTenPath (PruneReplays) by the table
// as the file holds it, under the file's lock: copies of the game that end games together, or
// store results while another prunes, each decide from the same table, and the folder keeps
// exactly what the rule says. Prunes nothing when the file cannot be read or its lock stays
// taken for waitMs: nothing is removed on a guess.
void PruneReplaysBeside(const std::string& topTenPath, int waitMs = kPruneLockWaitMs);

// Prunes the folder of replays beside the top-ten file at topTenPath (PruneReplays) by table,
// the table just written there: the hook a store of that file is given (TTopTenStored), which
// calls it under the store's lock. The result of a game whose replay was written before its name
// was entered makes that replay one of the top ten's, and the result it pushes out makes
// another's one of the others; the folder follows before another copy may store. Takes no lock
// of its own: elsewhere, PruneReplaysBeside.
void PruneStoredReplays(const std::string& topTenPath, const TTopTenTable& table);

// What the game does with each game's replay: the handler for the end of every game, which
// stores it beside the top-ten file at topTenPath (StoreReplay; one that cannot be written is
// reported on stderr and lost). It sets up nothing else: the stores of results into that file
// prune the folder when they are handed PruneStoredReplays. written, when given, is told the path
// of each replay stored ("" for one that could not be).
std::function<void(const TReplay&)>
ReplayKeeper(const std::string& topTenPath,
             std::function<void(const std::string& path)> written = nullptr);

// The scores of a top-ten table's results, best first, as PruneReplays takes them.
std::vector<std::int32_t> TopTenResultScores(const TTopTenTable& table);

// Removes the replays the folder need not keep. Kept are: the replays of results in the top ten
// (a game that ended with a place, whose score a result of topTenScores still has; of several
// with one score, the latest, as many as the table holds that score), counting as results the
// games that ended with a place whose score the table does not hold but would still take (its
// name is being typed: the score takes the lowest place it beats), and the latest
// kKeptOtherReplays of the rest, by their start. Only the start and the end of each file are
// read. Files that are not replays, or not of a version this program knows, are left alone;
// temporary files of a write that was cut off are removed once they are an hour old. Errors are
// ignored.
void PruneReplays(const std::string& folder, const std::vector<std::int32_t>& topTenScores);
