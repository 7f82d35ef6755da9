/*
 * Shows eight glass pictures in a small window placed by the game window; clicking one hands its
 * number to MarkKind and closes the window, a click elsewhere leaves it open.
 */
#include "game/bonus_unit.h"
#include "app/game_window.h"
#include "game/rules.h"

TBonus* Bonus = nullptr;

TBonus::TBonus() : TForm(200, 150, "Bonus") {}

void TBonus::FormCreate() {
    SetCursor(crCoolArrow);
    for (int k = 1; k <= 8; ++k) {
        // The column restarts after four: k = 1 and 5 give 40, k = 4 and 8 give 145.
        const int left = 35 * ((k - 1) % 4 + 1) + 5;
        const int top = k <= 4 ? 90 : 120;
        BonusRects[k] = Bounds(left, top, 24, 24);
    }
}

void TBonus::FormShow() {
    SetPosition(GameWindow->Left() + 80, GameWindow->Top() + 180);
}

void TBonus::FormPaint() {
    TBitmap picture;
    picture.LoadFromResourceName("bonus");
    Canvas().Draw(0, 0, picture);
    for (int k = 1; k <= 8; ++k)
        GameWindow->glassImg.Draw(Canvas(), BonusRects[k].Left, BonusRects[k].Top, k);
}

int TBonus::KindAt(int x, int y) const {
    // Kinds start at 1, so 0 tells both mouse handlers that no picture is hit.
    int kind = 0;
    for (int k = 1; k <= 8; ++k)
        if (BonusRects[k].Contains(x, y))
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
    MarkKind(*GameWindow, k);
    Close();
}
