// The bonus window: shown modally when every kind has been removed often enough; the player
// clicks one of the stones, and the window says which kind was chosen.
#pragma once
#include "game/game_state.h"
#include "platform/form.h"
#include "platform/imagelist.h"

class TBonus : public TForm {
public:
    // Shows the stones of the image list, placed over the main window.
    TBonus(const TImageList& stones, const TForm& mainWindow);
    void FormCreate() override;
    void FormShow() override;
    void FormPaint() override;
    void FormMouseMove(int x, int y) override;
    void FormMouseUp(TMouseButton button, int x, int y) override;
    // The kind 1..kKinds whose icon holds the point, or 0.
    int KindAt(int x, int y) const;
    // Shows the window modally with the first kind marked; returns the kind the player chose, or
    // 0 when it was closed without a choice.
    int ChooseKind();

    // ---- the choice without a pointer: a mark, framed, moved over the kinds ----
    // Moves the mark d kinds on, or with byRow d rows on to the kind in the same place (the last
    // kind where a short row has none there), wrapping round. Nothing unless the window is open.
    void MoveMark(int d, bool byRow = false);
    // Chooses the marked kind and closes the window.
    void PickMark();
    // Chooses kind (1..kKinds) and closes the window; nothing for another number or unless the
    // window is open.
    void Choose(int kind);
    // The marked kind, or 0 before the window first opens.
    int Marked() const { return Mark; }

    TPerKind<TRect> BonusRects{};

private:
    const TImageList& Stones;
    const TForm& MainWindow;
    int Chosen = 0;
    int Mark = 0;
};
