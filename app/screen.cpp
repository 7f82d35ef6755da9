// What the window shows of the game: the full repaint, and the game's screen, each call handed
// to the part that draws it with the game's values.
#include "app/game_window.h"

// The field picture goes down first because everything after it is drawn over it. What follows is
// chosen from the game's flags alone, so a repaint at any moment brings back the screen that fits
// the game's state.
void TGameWindow::FormPaint() {
    if (!Created)
        return; // nothing to draw with: the error report has said why
    const TGame& g = Play.Game();
    Canvas().Draw(0, 0, FieldBitmap);
    GlassView.DrawGlass();
    Panels.DrawTallyStones(kKinds);
    ShowTallies();
    Controls.DrawAll();
    if (g.Playing)
        GlassView.DrawNextPiece(true);
    ShowStatus();
    // With the top ten open over a paused game both flags are set, and only the list is drawn.
    if (g.Paused && !g.TopTenShown)
        Panels.ShowPausedText();
    if (g.TopTenShown)
        ShowList();
    if (g.EnteringName)
        AskForName();
    if (g.OopsShown)
        Panels.ShowOops();
    // After a game that made no place, OopsShown is set as well, so this adds the prompt to the
    // message, the same pair that ShowGameOver draws.
    if (!g.Playing && !g.EnteringName && !g.TopTenShown)
        Panels.ShowPressStart();
}

void TGameWindow::ShowGlass() {
    GlassView.DrawGlass();
}

void TGameWindow::ShowPiece() {
    GlassView.DrawPiece();
}

void TGameWindow::ShowNextKinds() {
    GlassView.DrawNextPiece(true);
}

void TGameWindow::HideNextKinds() {
    GlassView.EraseNextPiece();
}

void TGameWindow::ShowFaded(int col, int row) {
    GlassView.DrawFaded(col, row);
}

void TGameWindow::Wait(int ms) {
    Clock().Sleep(ms);
}

// The glass is cleared first, or the text would lie among the stones.
void TGameWindow::ShowPaused() {
    GlassView.ClearGlassArea();
    Panels.ShowPausedText();
}

void TGameWindow::ShowGameOver() {
    Panels.ShowOops();
    Panels.ShowPressStart();
}

// The table counts its entries from 1, so entry 1 is the leader shown beside the player's own
// score.
void TGameWindow::ShowStatus() {
    const TTopTenEntry& best = Play.TopTen()[1];
    Panels.DrawStatus(best.Score, best.Name(), Play.Game().Place, Play.Game().Score);
}

void TGameWindow::ShowTallies() {
    Panels.DrawTallies(Play.Game().Tallies, kKinds);
}

void TGameWindow::RepaintAll() {
    Repaint();
}

// The last argument is true while a finished result still waits for the top-ten file.
void TGameWindow::AskForName() {
    TopTenScreen.ShowNameEntry(Play.Game().PlayerName, Play.Game().Place,
                               Play.Mode() == TMode::NameWaits);
}

void TGameWindow::ShowNameLonger() {
    TopTenScreen.DrawTypedName(Play.Game().PlayerName);
}

void TGameWindow::ShowNameShorter() {
    TopTenScreen.EraseLastLetter(Play.Game().PlayerName);
}

void TGameWindow::ShowStoreWaiting() {
    TopTenScreen.ShowStoreWaiting();
}

void TGameWindow::ShowList() {
    GlassView.DrawGlass();
    TopTenScreen.ShowTopTen(Play.TopTen(), GlassView.GlassRect(), Play.Game().Paused,
                            Play.Game().Playing, Play.TopTenWaits());
}

int TGameWindow::ChooseBonusKind() {
    return BonusWindow.ChooseKind();
}

// Only IDYES agrees; whatever else the box returns counts as a refusal.
bool TGameWindow::Ask(const std::string& question) {
    return Application->MessageBox(question, "Gemstack", MB_YESNO) == IDYES;
}

void TGameWindow::PlayTune(const std::string& fileName, bool interrupt) {
    Tunes.PlayTune(fileName, interrupt);
}

// The interval is set before the timer is enabled, so the fall starts at the new pace.
void TGameWindow::StartFall(int intervalMs) {
    mover.SetInterval(intervalMs);
    mover.SetEnabled(true);
}

void TGameWindow::StopFall() {
    mover.SetEnabled(false);
}
