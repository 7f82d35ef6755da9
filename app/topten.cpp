// The top ten's file, as the game's screen keeps it for the game.
#include "app/game_window.h"
#include "topten/topten_file.h"

void TGameWindow::LoadTopTen(TTopTenTable& table) {
    LoadTopTenFile(table, kTopTenFile);
}

void TGameWindow::SaveTopTen(TTopTenTable& table, const std::string& name, std::int32_t score) {
    StoreTopTenResult(table, kTopTenFile, name, score);
}
