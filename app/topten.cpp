// The top ten in the running game: the table's file and the name typed after a game that earned
// a place. The file is never waited for: while another program holds it, a load or a store waits
// on the keeper's timer (topten/topten_keeper.h) and the screens say so.
#include "app/game_window.h"
#include "base/exceptions.h"

namespace {
constexpr int kMaxNameLength = 12;
constexpr const char* kNotStored = ".\nYour result is not stored. Press Enter to try again, or "
                                   "Start new game to play on without storing it";
} // namespace

void TGameWindow::LoadTopTen() {
    TopTenKeeper.Load();
}

// False while the result waits for another program's lock.
bool TGameWindow::SaveTopTen() {
    return TopTenKeeper.Store(Game.PlayerName, Game.Score) != kTopTenBusy;
}

void TGameWindow::FormKeyPress(char key) {
    // A result that waits for the file has its name: the keys wait with it.
    if (!Game.EnteringName || TopTenKeeper.Waiting() == twStore)
        return;
    std::string& name = Game.PlayerName;
    if (GlyphNumber(key) != 0) {
        if (name.size() >= kMaxNameLength)
            return;
        name += key;
        TopTenScreen.DrawTypedName(name);
    } else if (key == 8 && !name.empty()) {
        name.pop_back();
        TopTenScreen.EraseLastLetter(name);
    } else if (key == 13 && !name.empty()) {
        if (Game.Place < 1 || Game.Place > 10)
            return;
        // The result goes into the file as it is now, at its place there; the table then holds
        // what the file holds, which is the list shown.
        bool stored = false;
        try {
            stored = SaveTopTen();
        } catch (const EInOutError& e) {
            Game.SaveFailed = 1;
            throw EInOutError(e.what() + std::string(kNotStored));
        }
        if (stored)
            ResultStored();
        else
            TopTenScreen.ShowStoreWaiting();
    }
}

void TGameWindow::ResultStored() {
    Game.SaveFailed = 0;
    Game.EnteringName = 0;
    Game.TopTenShown = 1;
    Tunes.PlayTune("top.mp3", true);
    ShowTopTen();
    // A new best result shows in the status panel at once, as a repaint would show it.
    DrawStatus();
}

void TGameWindow::TopTenWaitDone(TTopTenWait what) {
    if (what == twStore) {
        ResultStored();
    } else if (Created) {
        // The table the file holds: the best result in the status panel, and the list.
        DrawStatus();
        if (Game.TopTenShown)
            ShowTopTen();
    }
}

void TGameWindow::TopTenWaitFailed(TTopTenWait what, const std::string& error) {
    if (what == twStore) {
        Game.SaveFailed = 1;
        Repaint(); // the entry without its waiting line
        throw EInOutError(error + kNotStored);
    }
    if (Game.TopTenShown) {
        Game.TopTenShown = 0; // no list is shown, so the next press tries again
        Repaint();
    }
    throw EInOutError(error);
}
