// The bonus window: shown modally when every kind has been removed often enough; the player
// clicks one of the eight stones and every stone of that kind is marked for removal.
#pragma once
#include "platform/form.h"
#include <array>

class TBonus : public TForm {
public:
    TBonus();
    void FormCreate() override;
    void FormShow() override;
    void FormPaint() override;
    void FormMouseMove(int x, int y) override;
    void FormMouseUp(TMouseButton button, int x, int y) override;
    // The kind 1..8 whose icon holds the point, or 0.
    int KindAt(int x, int y) const;

    std::array<TRect, 9> BonusRects{}; // kinds 1..8
};

extern TBonus* Bonus;
