// The drawing of the glass, the piece and the preview.
#include "views/glass_view.h"
#include "base/rects.h"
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
    const TRect glass = GlassRect();
    const std::size_t cells = std::size_t(g.Columns) * std::size_t(g.Rows);
    // Anything the cells were drawn from that has changed since: the background again, and
    // every stone on it. Stones of another size than the cells would reach into their
    // neighbours, so they are always drawn so, in one pass.
    if (Layer.Width() != glass.Width() || Layer.Height() != glass.Height())
        Layer = TBitmap(glass.Width(), glass.Height());
    TCanvas& layer = Layer.Canvas();
    const bool whole = LayerCells.size() != cells || LayerBackground != Background->PixelsKey() ||
                       LayerStones != Stones.Version() || LayerStyle != Stones.DrawingStyle ||
                       Stones.Width() != kCellSize || Stones.Height() != kCellSize;
    if (whole) {
        layer.CopyRect(Bounds(0, 0, glass.Width(), glass.Height()), Background->Canvas(), glass);
        LayerCells.assign(cells, 0);
        LayerBackground = Background->PixelsKey();
        LayerStones = Stones.Version();
        LayerStyle = Stones.DrawingStyle;
    }
    for (int col = 1; col <= g.Columns; ++col)
        for (int row = 1; row <= g.Rows; ++row) {
            const int k = showStones ? State->Glass(col, row) : 0;
            int& drawn =
                LayerCells[std::size_t(col - 1) * std::size_t(g.Rows) + std::size_t(row - 1)];
            if (drawn == k)
                continue;
            const TRect r = CellRect(col, row);
            const int x = r.Left - glass.Left, y = r.Top - glass.Top;
            // A stone that leaves some of its cell uncovered shows the background there, not
            // the stone drawn before it.
            if (!whole && (k == 0 || !Stones.Covers(k)))
                layer.CopyRect(Bounds(x, y, r.Width(), r.Height()), Background->Canvas(), r);
            if (k != 0)
                Stones.Draw(layer, x, y, k);
            drawn = k;
        }
    Form.Canvas().CopyRect(glass, layer, Bounds(0, 0, glass.Width(), glass.Height()));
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
    // The rim reaches into the tallies' rows, whose marks are not the glass's to clear.
    const TRect tallies[] = {TalliesRect(kKinds)};
    for (const TRect& r : RectsOutside(kGlassArea, tallies))
        Form.Canvas().CopyRect(r, Background->Canvas(), r);
}
