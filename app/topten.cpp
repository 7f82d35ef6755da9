// The top ten's file, as the game's screen keeps it for the game. The file is never waited for:
// while another program holds it, a load or a store waits on the keeper's timer
// (topten/topten_keeper.h), and what then goes in or fails is handed to the game.
#include "app/game_window.h"
#include "base/exceptions.h"
#include "topten/topten_file.h"

bool TGameWindow::LoadTopTen(TTopTenTable& table) {
    KeptTopTen = table;
    if (!TopTenKeeper.Load())
        return false;
    table = KeptTopTen;
    return true;
}

bool TGameWindow::SaveTopTen(TTopTenTable& table, const std::string& name, std::int32_t score) {
    KeptTopTen = table;
    if (TopTenKeeper.Store(name, score) == kTopTenBusy)
        return false;
    table = KeptTopTen;
    return true;
}

void TGameWindow::TopTenWaitDone(TTopTenWait what) {
    if (what == twStore)
        Play.ResultStored(KeptTopTen);
    else
        Play.TopTenLoaded(KeptTopTen);
}

void TGameWindow::TopTenWaitFailed(TTopTenWait what, const std::string& error) {
    if (what == twStore)
        Play.StoreFailed(error);
    else
        Play.LoadFailed(error);
}

void TGameWindow::StoreWaitingResult() {
    // A watched game is the replay's: it has no result to store.
    if (Recorded.Watching())
        return;
    constexpr const char* kNotStored = ".\nYour result is not stored";
    // Leaving at the name entry stores the result first, as Enter would have.
    try {
        if (Play.StoreResultOnLeaving())
            return;
    } catch (const EInOutError& e) {
        Application->ShowException(e.what() + std::string(kNotStored));
        return;
    }
    if (Play.Mode() != TMode::NameWaits)
        return;
    // Leaving must not drop the result silently: one last try, waiting for the lock as long as a
    // store at once may.
    TopTenKeeper.Cancel();
    TTopTenTable table = Play.TopTen();
    try {
        StoreTopTenResult(table, kTopTenFile, Play.Game().PlayerName, Play.Game().Score);
    } catch (const EInOutError& e) {
        Application->ShowException(e.what() + std::string(kNotStored));
    }
}
