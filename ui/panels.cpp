// The full repaint, the tally marks, the status panel and the message screens.
#include "app/game_window.h"
#include <algorithm>

namespace {
constexpr TRect kStatusPanel{235, 40, 359, 115};
constexpr int kTallySlots = 10;
constexpr TPoint kSlotErase{15, 16};
// The status panel's values end here, right-aligned.
constexpr int kValueRight = 350;
// Room left between a text and a number that would run into it.
constexpr int kTextGap = 4;
} // namespace

void TGameWindow::FormPaint() {
    if (!Created)
        return; // nothing to draw with: the error report has said why
    Canvas().Draw(0, 0, FieldBitmap);
    DrawGlass();
    TBitmap picture;
    glassImg.DrawingStyle = TImageList::TDrawingStyle::dsNormal;
    for (int k = 1; k <= Game.KindRange - 1; ++k) {
        glassImg.GetBitmap(k, picture);
        BlendDraw(Canvas(), FieldBitmap.Canvas(), 320, (Game.CellSize + 3) * k + 239, picture, 70);
    }
    DrawTallies();
    for (int i = 0; i <= 3; ++i) {
        btnImg.GetBitmap(i, picture);
        BlendDraw(Canvas(), FieldBitmap.Canvas(), 213, 130 + 33 * i, picture, 60);
    }
    if (Game.Playing)
        DrawNextPiece(true);
    DrawStatus();
    if (Game.Paused && !Game.TopTenShown)
        ShowPausedText();
    if (Game.TopTenShown)
        ShowTopTen();
    if (Game.EnteringName)
        ShowNameEntry();
    if (Game.OopsShown)
        ShowOops();
    if (!Game.Playing && !Game.EnteringName && !Game.TopTenShown)
        ShowPressStart();
    for (int i = 0; i <= 5; ++i) {
        menus.GetBitmap(i, picture);
        DrawGreyed(Canvas(), 214 + 24 * i, 5, picture, 100);
    }
}

void TGameWindow::DrawTallies() {
    const int rowStep = Game.CellSize + 3;
    pointImg.DrawingStyle = TImageList::TDrawingStyle::dsNormal;
    for (int k = 1; k <= Game.KindRange - 1; ++k)
        for (int j = 1; j <= Game.Tallies[k] && j <= kTallySlots; ++j) {
            const int image = j <= 5 ? 0 : j <= 8 ? 1 : 2;
            pointImg.Draw(Canvas(), 315 - 12 * j, rowStep * k + 243, image);
        }
    // The faded ball is blended into what lies under it, so the whole ball must lie on the
    // background first, or every redraw darkens its edge. The balls sit in the middle of their
    // marks, reaching past a 12 x 12 square; the mark's first 15 columns and full height hold
    // all of it and only the transparent edge of the neighbour to the right.
    pointImg.DrawingStyle = TImageList::TDrawingStyle::dsSelected;
    for (int k = 1; k <= Game.KindRange - 1; ++k)
        for (int j = std::max(Game.Tallies[k], 0) + 1; j <= kTallySlots; ++j) {
            const TRect slot = Bounds(315 - 12 * j, rowStep * k + 243, kSlotErase.X, kSlotErase.Y);
            Canvas().CopyRect(slot, FieldBitmap.Canvas(), slot);
            pointImg.Draw(Canvas(), slot.Left, slot.Top, 3);
        }
    pointImg.DrawingStyle = TImageList::TDrawingStyle::dsNormal;
}

void TGameWindow::DrawStatus() {
    CharsetBitmap.LoadFromResourceName("charset1");
    Canvas().CopyRect(kStatusPanel, FieldBitmap.Canvas(), kStatusPanel);
    // No text leaves the panel. A value is shown whole; a label that it would run into gives
    // way, and a name too long for the panel shows its beginning.
    auto labelled = [this](int y, const std::string& label, const std::string& value) {
        const int valueLeft = kValueRight - TextWidth(GlyphMetrics, value);
        TRect labelClip = kStatusPanel;
        labelClip.Right = std::min(labelClip.Right, valueLeft - kTextGap);
        DrawText(kStatusPanel.Left, y, Canvas(), label, false, labelClip);
        DrawText(kValueRight, y, Canvas(), value, true, kStatusPanel);
    };
    labelled(40, "Top score:", std::to_string(TopTen[1].Score));
    const std::string best = TopTen[1].Name();
    if (TextWidth(GlyphMetrics, best) <= kValueRight - kStatusPanel.Left)
        DrawText(kValueRight, 60, Canvas(), best, true, kStatusPanel);
    else
        DrawText(kStatusPanel.Left, 60, Canvas(), best, false, kStatusPanel);
    labelled(80, "Your place:", std::to_string(Game.Place));
    labelled(100, "Your score:", std::to_string(Game.Score));
    CharsetBitmap.LoadFromResourceName("charset");
    CharsetBitmap.SetPixelFormat(TPixelFormat::pfDevice);
}

void TGameWindow::ShowPausedText() {
    DrawText(48, 110, Canvas(), "Game is paused", false);
    DrawText(20, 150, Canvas(), "Press {Pause/Continue}", false);
    DrawText(40, 170, Canvas(), "button to continue", false);
    DrawText(78, 190, Canvas(), "playing", false);
}

void TGameWindow::ShowOops() {
    DrawText(36, 70, Canvas(), "Ooops.. Game over.", false);
}

void TGameWindow::ShowPressStart() {
    DrawText(20, 150, Canvas(), "Press {Start new game}", false);
    DrawText(44, 170, Canvas(), "button to begin", false);
    DrawText(64, 190, Canvas(), "new game", false);
}
