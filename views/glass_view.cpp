// The drawing of the glass, the piece and the preview.
#include "views/glass_view.h"
#include "ui/blend.h"
#include "ui/layout.h"

namespace {
// A stone about to vanish is mixed half into the background.
constexpr int kFadedAlpha = 50;
} // namespace

TGlassView::TGlassView(const TGameState& state, TForm& form, const TBitmap& background,
                       const TImageList& stones)
    : State(&state), Form(form), Background(&background), Stones(stones) {}

void TGlassView::Show(const TGameState& state, const TBitmap& background) {
    State = &state;
    Background = &background;
}

TRect TGlassView::GlassRect() const {
    const TRect first = CellRect(1, 1), last = CellRect(State->Game.Columns, State->Game.Rows);
    return Rect(first.Left, first.Top, last.Right, last.Bottom);
}

void TGlassView::EraseCell(int col, int row) {
    const TRect r = CellRect(col, row);
    Form.Canvas().CopyRect(r, Background->Canvas(), r);
}

void TGlassView::DrawGlass() {
    const TGame& g = State->Game;
    const bool showStones = g.Playing && !g.Paused;
    for (int col = 1; col <= g.Columns; ++col)
        for (int row = 1; row <= g.Rows; ++row) {
            const int k = State->Glass(col, row);
            if (showStones && k != 0) {
                const TRect r = CellRect(col, row);
                Stones.Draw(Form.Canvas(), r.Left, r.Top, k);
            } else {
                EraseCell(col, row);
            }
        }
}

bool TGlassView::CoversGlass() const {
    const TGame& g = State->Game;
    if (!g.Playing || g.Paused)
        return true; // every cell erased
    if (Stones.Width() != kCellSize || Stones.Height() != kCellSize ||
        Stones.DrawingStyle != TImageList::TDrawingStyle::dsNormal)
        return false;
    for (int col = 1; col <= g.Columns; ++col)
        for (int row = 1; row <= g.Rows; ++row)
            if (const int k = State->Glass(col, row); k != 0 && !Stones.Covers(k))
                return false;
    return true;
}

void TGlassView::DrawPiece() {
    const auto& piece = State->Piece;
    const auto& prev = State->PrevPiece;
    // 1. Erase what the last move uncovered.
    if (prev[0].Col != piece[0].Col || piece[2].Row >= prev[2].Row + 2) {
        for (int i = 2; i >= 0; --i)
            EraseCell(prev[size_t(i)].Col, prev[size_t(i)].Row);
    } else {
        EraseCell(prev[0].Col, prev[0].Row);
    }
    // 2. Draw its stones.
    for (const TPieceCell& c : piece) {
        const TRect r = CellRect(c.Col, c.Row);
        Stones.Draw(Form.Canvas(), r.Left, r.Top, c.Kind);
    }
}

void TGlassView::DrawNextPiece(bool show) {
    if (!show)
        return;
    for (int i = 0; i < 3; ++i) {
        const TRect r = NextStoneRect(i);
        Stones.Draw(Form.Canvas(), r.Left, r.Top, State->NextKinds[size_t(i)]);
    }
}

void TGlassView::EraseNextPiece() {
    const TRect r = Rect(NextStoneRect(0).Left, NextStoneRect(0).Top, NextStoneRect(2).Right,
                         NextStoneRect(2).Bottom);
    Form.Canvas().CopyRect(r, Background->Canvas(), r);
}

void TGlassView::DrawFaded(int col, int row) {
    TBitmap stone;
    Stones.GetBitmap(State->Glass(col, row), stone);
    const TRect r = CellRect(col, row);
    BlendDraw(Form.Canvas(), Background->Canvas(), r.Left, r.Top, stone, kFadedAlpha);
}

void TGlassView::ClearGlassArea() {
    Form.Canvas().CopyRect(kGlassArea, Background->Canvas(), kGlassArea);
}
