/*
 * Tries the file at once and, when its lock is taken, hands the work to a timer. Load and Store
 * record what waits through Wait, and RetryTimer repeats that try. One wait stands at a time, held
 * in Pending.
 */
#include "topten/topten_keeper.h"
#include "base/exceptions.h"
#include <utility>

TTopTenKeeper::TTopTenKeeper(TTopTenTable& table, std::string path)
    : Table(table), Path(std::move(path)) {
    Retry.OnTimer = [this] { RetryTimer(); };
}

bool TTopTenKeeper::Load() {
    if (Pending == twStore)
        return false;
    if (TryLoadTopTenFile(Table, Path)) {
        Cancel();
        return true;
    }
    // A load asked for again while one waits keeps its count in Tries, so repeated calls do not
    // put off giving up.
    if (Pending != twLoad)
        Wait(twLoad);
    return false;
}

int TTopTenKeeper::Store(const TTopTenResult& result) {
    const int place = TryStoreTopTenResult(Table, Path, result, Stored);
    if (place != kTopTenBusy) {
        Cancel();
        return place;
    }
    Result = result;
    Wait(twStore);
    return kTopTenBusy;
}

void TTopTenKeeper::Cancel() {
    Pending = twNone;
    Retry.SetEnabled(false);
}

void TTopTenKeeper::Wait(TTopTenWait what) {
    Pending = what;
    Tries = 0;
    Retry.SetEnabled(true);
}

void TTopTenKeeper::RetryTimer() {
    const TTopTenWait what = Pending;
    bool done = false;
    int place = 0;
    std::string error;
    try {
        if (what == twLoad) {
            done = TryLoadTopTenFile(Table, Path);
        } else if (what == twStore) {
            place = TryStoreTopTenResult(Table, Path, Result, Stored);
            done = place != kTopTenBusy;
        }
    } catch (const EInOutError& e) {
        error = e.what();
    }
    if (what != twNone && !done && error.empty()) {
        // With 200 ms ticks and a 30000 ms bound, the 149th busy try (29800) waits on and the
        // 150th gives up.
        if (++Tries * kRetryMs < GiveUpMs)
            return;
        error = "In use by another program: \"" + Path + "\"";
    }
    // Ends the wait before the callbacks run, so that a Load or Store called from one can start a
    // new wait that stays.
    Cancel();
    if (what == twNone)
        return;
    if (!error.empty()) {
        if (OnFailed)
            OnFailed(what, error);
    } else if (OnDone) {
        OnDone(what, place);
    }
}
