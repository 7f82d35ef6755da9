// The game's start, the falling piece: bringing it into play, its moves, landing, the fall timer
// and the keys.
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

void TGameWindow::LevelUp() {
    ++Game.Level;
    mover.SetInterval(FasterFall(mover.Interval()));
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
