// What the window shows of the game: the full repaint, and the panels and the top-ten screen
// drawn with the game's values.
#include "app/game_window.h"

void TGameWindow::FormPaint() {
    if (!Created)
        return; // nothing to draw with: the error report has said why
    Canvas().Draw(0, 0, FieldBitmap);
    GlassView.DrawGlass();
    Panels.DrawTallyStones(Game.KindRange - 1);
    DrawTallies();
    Controls.DrawAll();
    if (Game.Playing)
        GlassView.DrawNextPiece(true);
    DrawStatus();
    if (Game.Paused && !Game.TopTenShown)
        Panels.ShowPausedText();
    if (Game.TopTenShown)
        ShowTopTen();
    if (Game.EnteringName)
        ShowNameEntry();
    if (Game.OopsShown)
        Panels.ShowOops();
    if (!Game.Playing && !Game.EnteringName && !Game.TopTenShown)
        Panels.ShowPressStart();
}

void TGameWindow::DrawTallies() {
    Panels.DrawTallies(Game.Tallies, Game.KindRange - 1);
}

void TGameWindow::DrawStatus() {
    Panels.DrawStatus(TopTen[1].Score, TopTen[1].Name(), Game.Place, Game.Score);
}

void TGameWindow::ShowTopTen() {
    GlassView.DrawGlass();
    TopTenScreen.ShowTopTen(TopTen, GlassView.GlassRect(), Game.Paused, Game.Playing,
                            TopTenKeeper.Waiting() == twLoad);
}

void TGameWindow::ShowNameEntry() {
    TopTenScreen.ShowNameEntry(Game.PlayerName, Game.Place, TopTenKeeper.Waiting() == twStore);
}
