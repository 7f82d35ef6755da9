// The top ten in the running game: the table's file and the name typed after a game that earned
// a place.
#include "app/game_window.h"
#include "base/exceptions.h"

void TGameWindow::LoadTopTen() {
    LoadTopTenFile(TopTen, kTopTenFile);
}

void TGameWindow::SaveTopTen() {
    StoreTopTenResult(TopTen, kTopTenFile, Game.PlayerName, Game.Score);
}

void TGameWindow::FormKeyPress(char key) {
    if (!Game.EnteringName)
        return;
    std::string& name = Game.PlayerName;
    if (GlyphNumber(key) != 0) {
        if (!NameTakesCharacter(name, key))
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
        try {
            SaveTopTen();
        } catch (const EInOutError& e) {
            Game.SaveFailed = 1;
            throw EInOutError(std::string(e.what()) +
                              ".\nYour result is not stored. Press Enter to try again, or "
                              "Start new game to play on without storing it");
        }
        Game.SaveFailed = 0;
        Game.EnteringName = 0;
        Game.TopTenShown = 1;
        Tunes.PlayTune("top.mp3", true);
        ShowTopTen();
        // A new best result shows in the status panel at once, as a repaint would show it.
        DrawStatus();
    }
}
