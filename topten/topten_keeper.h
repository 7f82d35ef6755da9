// The top-ten file as the window uses it. A load or a store that finds the file locked by
// another program (a second copy of the game, a sync tool) does not wait for it: it is tried
// again on a timer, so the window keeps painting and answering, and goes in by itself as soon
// as the lock is free. Only after a bound is it given up and reported; nothing changes then.
#pragma once
#include "platform/timer.h"
#include "topten/topten_file.h"
#include <cstdint>
#include <functional>
#include <string>

enum TTopTenWait { twNone, twLoad, twStore };

class TTopTenKeeper {
public:
    // Loads into and stores from table, which must outlive the keeper.
    TTopTenKeeper(TTopTenTable& table, std::string path);

    // Loads the file into the table now when its lock is free (true). Otherwise waits for it
    // (false), the table as it was until the load goes in; a store that waits already reads
    // the file when it goes in, so it stays and no load is added. Other failures throw as
    // LoadTopTenFile does, changing nothing.
    bool Load();
    // Stores a result now when the lock is free: its place, as StoreTopTenResult. Otherwise
    // waits for it, in place of a waiting load, and returns kTopTenBusy; a store given while
    // one waits takes its place. Other failures throw as StoreTopTenResult does, changing
    // nothing.
    int Store(const TTopTenResult& result);
    int Store(const std::string& name, std::int32_t score) { return Store({name, score}); }

    // What waits for the lock, if anything.
    TTopTenWait Waiting() const { return Pending; }
    // Drops what waits.
    void Cancel();

    // A waiting load (place 0) or store (its place) has gone in.
    std::function<void(TTopTenWait what, int place)> OnDone;
    // A waiting load or store failed, and waits no more: the lock stayed taken for GiveUpMs
    // ("In use by another program: ..."), or the file failed otherwise.
    std::function<void(TTopTenWait what, const std::string& error)> OnFailed;
    // Handed to each store, at once or after a wait: told of the result written, under the
    // file's lock (TTopTenStored). None by default.
    TTopTenStored Stored;

    // How often the lock is tried, and for how long in all before the wait is given up.
    static constexpr int kRetryMs = 200;
    int GiveUpMs = 30000;
    // Its ticks try again; an idle game has none.
    TTimer Retry{kRetryMs, false};

private:
    void RetryTimer();
    void Wait(TTopTenWait what);

    TTopTenTable& Table;
    std::string Path;
    TTopTenWait Pending = twNone;
    TTopTenResult Result;
    int Tries = 0;
};
