/*
 * Plays the screen's part in the top-ten file with a table in memory, and brings the game object
 * to known starting points. A load or a store is logged first and may then throw or report a wait;
 * a store changes File only when it gets past both. SetUp runs before each test, and StartGame and
 * Setup build on the state it leaves.
 */
#include "tests/game/gameplay_fixture.h"

std::vector<std::string> TRecordingScreen::Only(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& entry : Log)
        if (entry.rfind(prefix, 0) == 0)
            out.push_back(entry);
    return out;
}

std::vector<std::string> TRecordingScreen::Tunes() const {
    std::vector<std::string> out;
    // In "tune NAME interrupting" the name ends at the next space. Without one, find gives npos
    // and substr runs to the end of the entry.
    for (const std::string& entry : Only("tune "))
        out.push_back(entry.substr(5, entry.find(' ', 5) - 5));
    return out;
}

bool TRecordingScreen::LoadTopTen(TTopTenTable& table) {
    Log.push_back(FileHeld ? "load waits" : "load");
    if (LoadFails)
        throw EInOutError("Cannot read top10.gx");
    if (FileHeld)
        return false;
    table = File;
    return true;
}

bool TRecordingScreen::SaveTopTen(TTopTenTable& table, const std::string& name,
                                  std::int32_t score) {
    Log.push_back("save " + name + " " + std::to_string(score) + (FileHeld ? " waits" : ""));
    if (SaveFails)
        throw EInOutError("Cannot write top10.gx");
    if (FileHeld)
        return false;
    EnterTopTenResult(File, name, score);
    table = File;
    return true;
}

void GameTest::SetUp() {
    Game.LoadTopTen();
    Game.InitGame();
    Game.NextPiece(false);
    Screen.Log.clear();
}

void GameTest::StartGame() {
    Game.NewGame();
    Screen.Log.clear();
}

void GameTest::Setup(const TPicture& rows, std::array<int, 3> kinds) {
    StartGame();
    SetGlassAndPiece(S(), rows, kinds);
}

TPicture GameTest::Picture(int lines, bool pieceAsLetters) const {
    return BottomRows(Game.State(), lines, pieceAsLetters);
}

void GameTest::EndGame(int place) {
    G().Place = std::uint8_t(place);
    // Cell 4,3 is the lowest one a new piece needs, so NextPiece finds no room and ends the game.
    S().Glass(4, 3) = 1;
    Game.NextPiece(true);
}

void GameTest::SetTallies(int value, int firstKind) {
    for (int k = 1; k <= kKinds; ++k)
        G().Tallies[size_t(k)] = value;
    G().Tallies[1] = firstKind;
}
