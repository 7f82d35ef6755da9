// Game flow: a new game, pause and continue, game over and the automatic pause.
#include "app/game_window.h"

void TGameWindow::NewGame() {
    Game.OopsShown = 0;
    Tunes.PlayTune("intro.mp3", false);
    ClearGlass();
    Game.Score = 0;
    Game.Level = 0;
    mover.SetInterval(kStartFallInterval);
    NextPiece(true);
    mover.SetEnabled(true);
    ClearTallies(*this);
    DrawTallies();
    Game.Playing = 1;
    Game.Paused = 0;
    Game.TopTenShown = 0;
    Game.Place = 11;
    DrawStatus();
}

void TGameWindow::SetPaused(bool on) {
    if (on) {
        Game.Paused = 1;
        mover.SetEnabled(false);
        GlassView.ClearGlassArea();
        Panels.ShowPausedText();
    } else {
        Game.Paused = 0;
        GlassView.DrawGlass();
        GlassView.DrawPiece();
        mover.SetEnabled(true);
    }
}

void TGameWindow::GameOver() {
    mover.SetEnabled(false);
    Game.Playing = 0;
    Game.OopsShown = 1;
    ClearGlass();
    // The preview goes with the stones: with no game running, a repaint shows none.
    GlassView.EraseNextPiece();
    if (Game.Place < 11) {
        Game.OopsShown = 0;
        Game.EnteringName = 1;
        Game.SaveFailed = 0;
        ShowNameEntry();
    } else {
        Panels.ShowOops();
        Panels.ShowPressStart();
        Tunes.PlayTune("pause.mp3", true);
    }
}

void TGameWindow::FormDeactivate() {
    if (Game.Playing && !Game.Paused && !Game.BonusActive)
        SetPaused(true);
}
