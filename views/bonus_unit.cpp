#include "views/bonus_unit.h"
#include "ui/cursors.h"
#include "ui/layout.h"
#include <algorithm>

TBonus::TBonus(const TImageList& stones, const TForm& mainWindow)
    : TForm(kBonusWindowSize.X, kBonusWindowSize.Y, "Bonus"), Stones(stones),
      MainWindow(mainWindow) {}

void TBonus::FormCreate() {
    SetCursor(crCoolArrow);
    // Placed over the glass on every desktop, also where windows have no global positions.
    SetOwner(MainWindow, false);
    for (int k = 1; k <= kKinds; ++k)
        BonusRects[size_t(k)] = BonusIconRect(k, kKinds);
}

void TBonus::FormShow() {
    SetPosition(MainWindow.Left() + kBonusOffset.X, MainWindow.Top() + kBonusOffset.Y);
}

void TBonus::FormPaint() {
    TBitmap picture;
    picture.LoadFromResourceName("bonus");
    Canvas().Draw(0, 0, picture);
    for (int k = 1; k <= kKinds; ++k)
        Stones.Draw(Canvas(), BonusRects[size_t(k)].Left, BonusRects[size_t(k)].Top, k);
    if (Mark != 0) {
        // A light frame two pixels out from the marked stone, over the well's bevel.
        const TRect r = BonusRects[size_t(Mark)];
        TCanvas& c = Canvas();
        c.PenColor = RGB(255, 230, 120);
        for (int i = 2; i <= 3; ++i) {
            c.Line(r.Left - i, r.Top - i, r.Right + i, r.Top - i);
            c.Line(r.Left - i, r.Bottom + i - 1, r.Right + i, r.Bottom + i - 1);
            c.Line(r.Left - i, r.Top - i, r.Left - i, r.Bottom + i);
            c.Line(r.Right + i - 1, r.Top - i, r.Right + i - 1, r.Bottom + i);
        }
    }
}

int TBonus::KindAt(int x, int y) const {
    int kind = 0;
    for (int k = 1; k <= kKinds; ++k)
        if (BonusRects[size_t(k)].Contains(x, y))
            kind = k;
    return kind;
}

void TBonus::FormMouseMove(int x, int y) {
    if (KindAt(x, y) != 0)
        SetCursor(crHand);
    else if (Cursor() != crCoolArrow)
        SetCursor(crCoolArrow);
}

void TBonus::FormMouseUp(TMouseButton, int x, int y) {
    const int k = KindAt(x, y);
    if (k == 0)
        return;
    Chosen = k;
    Close();
}

int TBonus::ChooseKind() {
    Chosen = 0;
    // Framed from the start: a player without a pointer sees at once where the keys begin.
    Mark = 1;
    ShowModal();
    return Chosen;
}

void TBonus::MoveMark(int d, bool byRow) {
    if (!IsModal() || d == 0 || Mark == 0)
        return;
    auto wrap = [](int i, int n) { return (i % n + n) % n; };
    if (!byRow) {
        Mark = wrap(Mark - 1 + d, kKinds) + 1;
    } else {
        // The rows as the icons stand: the kinds level with the first make a row.
        int perRow = 0;
        for (int k = 1; k <= kKinds; ++k)
            perRow += BonusRects[size_t(k)].Top == BonusRects[1].Top;
        const int rows = (kKinds + perRow - 1) / perRow;
        const int row = wrap((Mark - 1) / perRow + d, rows), column = (Mark - 1) % perRow;
        Mark = std::min(row * perRow + column + 1, kKinds);
    }
    Repaint();
}

void TBonus::PickMark() {
    Choose(Mark);
}

void TBonus::Choose(int kind) {
    if (!IsModal() || kind < 1 || kind > kKinds)
        return;
    Chosen = kind;
    Close();
}
