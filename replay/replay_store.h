// The folder of replays beside the top-ten file: each game's replay is written there when the
// game ends, and the folder keeps the replays of the results in the top ten and the latest
// kKeptOtherReplays others. Plain C++ over POSIX files.
#pragma once
#include "replay/replay.h"
#include "replay/replay_index.h"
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
// calls it under the store's lock. A result makes its replay one of the top ten's, and the result
// it pushes out makes another's one of the others; the folder follows before another copy may
// store. Takes no lock of its own: elsewhere, PruneReplaysBeside.
void PruneStoredReplays(const std::string& topTenPath, const TTopTenTable& table);

// The tie of a replay's result (TTopTenResult): the checksum its file ends with; 0 for a replay
// that cannot be written.
std::uint32_t ReplayTie(const TReplay& replay);

// A result whose store waits for another program's lock on the top-ten file is marked beside
// its replay, so that the result of a game whose program ends before the store goes in (killed,
// a power cut, the display lost) is entered by the next copy of the game to start.
// MarkResultWaiting writes the mark, holding the name the result is stored under (at most 24
// characters are kept); ClearResultWaiting removes it. Errors are ignored.
void MarkResultWaiting(const std::string& replayPath, const std::string& name);
void ClearResultWaiting(const std::string& replayPath);
// Enters every marked result of the folder beside the top-ten file at topTenPath into that file,
// tied to its replay, under the name its mark holds, without waiting for another program's lock;
// a result the table holds already keeps its row and name. Removes the marks of the results
// entered and of replays that are gone or took no place; leaves the rest for the next start.
// Never throws.
void EnterWaitingResults(const std::string& topTenPath);

// What the game does with each game's replay: the handler for the end of every game, which
// stores it beside the top-ten file at topTenPath (StoreReplay; one that cannot be written is
// reported on stderr and lost). It sets up nothing else: the stores of results into that file
// prune the folder when they are handed PruneStoredReplays. written, when given, is told the path
// of each replay stored ("" for one that could not be).
std::function<void(const TReplay&)>
ReplayKeeper(const std::string& topTenPath,
             std::function<void(const std::string& path)> written = nullptr);

// Removes the replays the folder need not keep. Kept are: the replays of the results of rows,
// the top ten as stored, each found as the list finds it (replay/replay_index.h), and of the
// rest the latest kKeptOtherReplays by their start. Only the start and the end of each file are
// read. Files that are not replays, or not of a version this program knows, are left alone;
// temporary files of a write that was cut off are removed once they are an hour old. Errors are
// ignored.
void PruneReplays(const std::string& folder, const TResultRows& rows);
