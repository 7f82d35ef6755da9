// The top-ten table's file: ten records of 36 bytes, little-endian, no header.
// Several copies of the game may share the file: every load and save holds an exclusive
// advisory lock on it (flock) while it reads or writes.
#pragma once
#include "topten/topten_table.h"
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/file.h>
#include <unistd.h>

constexpr const char* kTopTenFile = "top10.gx";

// What a store that has written a result tells its caller: the file's path and the table
// written, while the store still holds the lock on the new file, so that what must follow the
// table (the folder of replays beside it) follows it before another copy may store. Not called
// for a result that takes no place; what it throws leaves the store, the result being written.
using TTopTenStored = std::function<void(const std::string& path, const TTopTenTable& table)>;

// Fills the table from the file. A missing or empty file gives ten "No Name" / 0 entries, which
// are written to the file (created when missing). A short file keeps every whole record it holds
// and gets the default entry in the places beyond them; its bytes are first kept beside it as
// "top10.gx.damaged" (or "-2", "-3", ... after that name when it is taken), and only when they
// could be kept is the file rewritten with the mended table. A length byte above 24 is read as
// 24. Throws EInOutError, leaving the table as it was, when the file can be neither read nor
// created (naming a folder that cannot be written as the cause), when it is not a regular file,
// or when another program holds its lock longer than TopTenLockWaitMs.
void LoadTopTenFile(TTopTenTable& table, const std::string& path);

// The same without waiting: false, changing neither table nor file, when another program holds
// the lock now.
bool TryLoadTopTenFile(TTopTenTable& table, const std::string& path);

// Stores one result. Under the file's lock it reads the table the file holds now (the table
// given, when the file is shorter than ten records), enters the result (EnterTopTenResult),
// writes it back and leaves the written table in table. Returns the place, or 11 when ten
// stored results are not below the score (the file is left alone then). Throws
// EInOutError, changing neither table nor file, when the file is missing or cannot be written.
// Writes a temporary file beside the real file (through a symbolic link), flushed to disk, with
// the file's group and mode, renames it over the file and flushes the folder; where that cannot
// be done (a folder that cannot be written, a group the user may not give, a disk without a
// free block or inode) rewrites the file in place and flushes it. A short file's bytes are kept
// beside it first, as LoadTopTenFile does, where they can be. Waits up to TopTenLockWaitMs for
// another program's lock, then throws "In use by another program".
// stored, when given, is told of the result written (TTopTenStored). A tied result whose row
// the file holds already is not entered again (TTopTenResult): the file is rewritten only when
// the row takes another name, and stored is told only of a table written.
int StoreTopTenResult(TTopTenTable& table, const std::string& path, const TTopTenResult& result,
                      const TTopTenStored& stored = {});
int StoreTopTenResult(TTopTenTable& table, const std::string& path, const std::string& name,
                      std::int32_t score, const TTopTenStored& stored = {});

// The same without waiting: kTopTenBusy, changing neither table nor file, when another program
// holds the lock now.
constexpr int kTopTenBusy = 0;
int TryStoreTopTenResult(TTopTenTable& table, const std::string& path, const TTopTenResult& result,
                         const TTopTenStored& stored = {});
int TryStoreTopTenResult(TTopTenTable& table, const std::string& path, const std::string& name,
                         std::int32_t score, const TTopTenStored& stored = {});

// Runs what with the table as the file holds it now, under the file's lock: no other copy's store
// comes between the reading and the end of what. The file is only read; where it is shorter than
// ten records, the places beyond its whole records hold the default entry. Waits up to waitMs for
// another program's lock. False, without calling what, when the file cannot be opened or read
// or the lock stays taken.
bool WithTopTenFileLocked(const std::string& path, int waitMs,
                          const std::function<void(const TTopTenTable& table)>& what);

// Test seam: called after each step of a store; throwing from it simulates a failure there,
// ending the process a crash.
enum TSaveStep {
    ssLocked = 1,     // the file is open and locked
    ssRead,           // its table is read and the result inserted
    ssTempCreated,    // the temporary file exists, empty
    ssTempWritten,    // the records are in it
    ssTempSynced,     // it has the file's group and mode, is on disk and closed
    ssRenaming,       // just before it replaces the file
    ssInPlaceWritten, // in place: the records are written over the file
    ssInPlaceSynced,  // in place: the file is cut to ten records and on disk
};
extern std::function<void(TSaveStep step)> TopTenSaveFault;
// How long a load or a store waits for another program's lock before it gives up.
extern int TopTenLockWaitMs;
// Test seam: the calls that make a store last through a power cut, in the order they are made,
// and the lock's, which a file system without locks refuses.
struct TTopTenSyncCalls {
    int (*Fsync)(int fd) = ::fsync;
    int (*Rename)(const char* from, const char* to) = std::rename;
    int (*Flock)(int fd, int operation) = ::flock;
};
extern TTopTenSyncCalls TopTenSyncCalls;
