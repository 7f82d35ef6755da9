// A game from its start to its end: the defaults, a new game, the falling piece with its moves,
// landing, the fall timer and the keys, pause and continue, game over and the automatic pause.
#include "app/game_window.h"
#include "platform/clock.h"
#include "platform/keys.h"

void TGameWindow::InitGame() {
    // A top ten that can be neither read nor created is reported; the game goes on with the
    // default table in memory.
    try {
        LoadTopTen();
    } catch (const std::exception& e) {
        Application->ShowException(e.what());
    }
    Canvas().PenColor = RGB(191, 223, 127);
    SetGameDefaults(*this);
    Controls.HotControl = kNoControl;
    NextPiece(false);
    DropBonus = 0;
}

void TGameWindow::ClearGlass() {
    EmptyGlass(*this);
    GlassView.DrawGlass();
}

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

void TGameWindow::NextPiece(bool draw) {
    if (!RoomForPiece(*this)) {
        GameOver();
        return;
    }
    do {
        for (int i = 0; i < 3; ++i)
            Piece[i].Kind = NextKinds[i];
        Random.Seed(Clock().TimeOfDayMs());
        for (int i = 0; i < 3; ++i)
            do
                NextKinds[i] = std::uint8_t(Random.Next(Game.KindRange));
            while (NextKinds[i] == 0);
    } while (Piece[0].Kind == 0);
    PlaceNewPiece(*this);
    GlassView.DrawNextPiece(Game.ShowNext);
    if (draw) {
        StorePiece(*this);
        GlassView.DrawPiece();
    }
}

void TGameWindow::RotatePiece() {
    if (!Game.Playing || Game.Paused)
        return;
    CycleKinds(*this);
    GlassView.DrawPiece();
}

void TGameWindow::ShiftPiece(bool right) {
    if (!Game.Playing || Game.Paused)
        return;
    const int d = right ? 1 : -1;
    if (!CanShift(*this, d))
        return;
    MovePiece(*this, Piece[0].Col + d, Piece[2].Row);
    GlassView.DrawPiece();
}

void TGameWindow::DropPiece() {
    if (!Game.Playing || Game.Paused || Game.TopTenShown)
        return;
    DropBonus = Piece[2].Row;
    mover.SetEnabled(false);
    const int bottom = DropTarget(*this);
    MovePiece(*this, Piece[2].Col, bottom);
    GlassView.DrawPiece();
    DropBonus = bottom - DropBonus;
    if (FindMatches(*this) > 0)
        ResolveMatches();
    NextPiece(true);
    if (Game.Playing)
        mover.SetEnabled(true);
}

void TGameWindow::StepPiece() {
    if (LowerPiece(*this))
        return; // the timer draws the piece at its new place
    GlassView.DrawPiece();
    mover.SetEnabled(false);
    if (FindMatches(*this) > 0)
        ResolveMatches();
    mover.SetEnabled(true);
    NextPiece(true);
}

void TGameWindow::moverTimer() {
    if (Game.BonusActive)
        return;
    StepPiece();
    if (Game.Playing)
        GlassView.DrawPiece();
}

void TGameWindow::FormKeyUp(int key) {
    if (Game.BonusActive)
        return;
    switch (key) {
    case VK_CLEAR:
    case VK_UP:
    case 'L':
    case VK_NUMPAD0 + 5:
        RotatePiece();
        break;
    case VK_LEFT:
    case 'K':
    case VK_NUMPAD0 + 4:
        ShiftPiece(false);
        break;
    case VK_RIGHT:
    case VK_NUMPAD0 + 6:
    case VK_OEM_1:
        ShiftPiece(true);
        break;
    case VK_SPACE:
        DropPiece();
        break;
    default:
        break;
    }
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
