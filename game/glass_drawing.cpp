// The game state's start-up values and the drawing of the glass, the piece and the preview.
#include "app/game_window.h"
#include "game/rules.h"
#include "platform/application.h"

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
    HotControl = 255;
    NextPiece(false);
    DropBonus = 0;
    InitControls();
}

void TGameWindow::ClearGlass() {
    // The cells are emptied first because DrawGlass reads them and paints background wherever one
    // holds 0.
    EmptyGlass(*this);
    DrawGlass();
}

TRect TGameWindow::CellRect(int col, int row) const {
    // Cells count from 1, so column 1 starts one CellSize to the right of OriginX: the origin is
    // the corner of a cell (0, 0) outside the glass.
    const int left = col * Game.CellSize + Game.OriginX;
    const int top = row * Game.CellSize + Game.OriginY;
    return Bounds(left, top, Game.CellSize, Game.CellSize);
}

TRect TGameWindow::GlassRect() const {
    const TRect first = CellRect(1, 1), last = CellRect(Game.Columns, Game.Rows);
    return Rect(first.Left, first.Top, last.Right, last.Bottom);
}

namespace {
void EraseCell(TGameWindow& w, int col, int row) {
    const TRect r = w.CellRect(col, row);
    // The same rectangle serves as source and target, so FieldBitmap has to match the window's
    // coordinates pixel for pixel.
    w.Canvas().CopyRect(r, w.FieldBitmap.Canvas(), r);
}
} // namespace

void TGameWindow::DrawGlass() {
    // While paused or without a game, every cell gets the background, which hides the stones
    // without touching Glass.
    const bool showStones = Game.Playing && !Game.Paused;
    for (int col = 1; col <= Game.Columns; ++col)
        for (int row = 1; row <= Game.Rows; ++row) {
            const int k = Glass(col, row);
            if (showStones && k != 0) {
                const TRect r = CellRect(col, row);
                glassImg.Draw(Canvas(), r.Left, r.Top, k);
            } else {
                EraseCell(*this, col, row);
            }
        }
}

void TGameWindow::DrawPiece() {
    // 1. Erase what the last move uncovered.
    if (PrevPiece[0].Col != Piece[0].Col || Piece[2].Row >= PrevPiece[2].Row + 2) {
        // A sideways move uncovers all three cells, and a fall of two rows or more uncovers at
        // least two. Erasing all three covers both cases, as the drawing below restores any cell
        // still occupied.
        for (int i = 2; i >= 0; --i)
            EraseCell(*this, PrevPiece[i].Col, PrevPiece[i].Row);
    } else {
        // After a fall of one row only the old top cell is uncovered: rows 3, 4, 5 become 4, 5, 6,
        // leaving row 3. If the piece has not moved, this cell is simply drawn again below.
        EraseCell(*this, PrevPiece[0].Col, PrevPiece[0].Row);
    }
    // 2. Draw its stones.
    for (const TPieceCell& c : Piece) {
        const TRect r = CellRect(c.Col, c.Row);
        glassImg.Draw(Canvas(), r.Left, r.Top, c.Kind);
    }
}

void TGameWindow::DrawNextPiece(bool show) {
    if (!show)
        return;
    for (int i = 0; i < 3; ++i)
        glassImg.Draw(Canvas(), PreviewX + Game.CellSize, PreviewY + (i + 1) * Game.CellSize,
                      NextKinds[i]);
}

void TGameWindow::EraseNextPiece() {
    // One cell wide and three high, the same area that DrawNextPiece fills with its offsets of one
    // to three cells.
    const TRect r = Bounds(PreviewX + Game.CellSize, PreviewY + Game.CellSize, Game.CellSize,
                           3 * Game.CellSize);
    Canvas().CopyRect(r, FieldBitmap.Canvas(), r);
}
