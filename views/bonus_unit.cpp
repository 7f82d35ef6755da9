#include "views/bonus_unit.h"
#include "ui/cursors.h"
#include "ui/layout.h"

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
    ShowModal();
    return Chosen;
}
