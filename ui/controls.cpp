// The command buttons and toolbar icons: hit rectangles and looks.
#include "ui/controls.h"
#include "ui/blend.h"
#include "ui/layout.h"
#include <string>

namespace {
// Blend of a button, grey wash of an icon: at rest and under the pointer.
constexpr int kButtonRest = 60, kButtonHover = 87;
// The wash runs the other way from the blend: 100 leaves an icon wholly grey at rest, 0 gives it
// its own colours under the pointer.
constexpr int kIconRest = 100, kIconHover = 0;
// Places in the icon list: 3 is drawn in the toolbar, while 6 lies past the six drawn there and
// holds the picture not in use.
constexpr int kSoundIcon = 3, kOtherSoundIcon = 6;
} // namespace

TControls::TControls(TForm& form, const TBitmap& background, TImageList& buttons, TImageList& icons)
    : Form(form), Background(background), Buttons(buttons), Icons(icons) {
    for (int i = 0; i < kButtonCount; ++i)
        HitRects[size_t(i)] = ButtonRect(i);
    for (int i = 0; i < kIconCount; ++i)
        HitRects[size_t(kButtonCount + i)] = IconRect(i);
}

int TControls::ControlAt(int x, int y) const {
    int k = kNoControl;
    for (int i = 0; i < kControlCount; ++i)
        if (HitRects[size_t(i)].Contains(x, y))
            k = i;
    return k;
}

void TControls::DrawControl(int index, bool hover) {
    DrawControl(Form.Canvas(), {0, 0}, index, hover);
}

void TControls::DrawControl(TCanvas& canvas, TPoint origin, int index, bool hover) {
    TBitmap picture;
    const TRect& r = HitRects[size_t(index)];
    if (index < kButtonCount) {
        Buttons.GetBitmap(index, picture);
        // The background is read at the control's place in the window even when canvas is a kept
        // picture, where only the target shifts by origin: the second button, at top 163, lands at
        // 33 when origin's top is 130.
        BlendDraw(canvas, {r.Left - origin.X, r.Top - origin.Y}, Background.Canvas(), r.Left, r.Top,
                  picture, hover ? kButtonHover : kButtonRest);
    } else {
        Icons.GetBitmap(index - kButtonCount, picture);
        DrawGreyed(canvas, r.Left - origin.X, r.Top - origin.Y, picture,
                   hover ? kIconHover : kIconRest);
    }
}

void TControls::DrawAll() {
    const auto kept = [&](TKeptPicture& picture, const TRect& where, const TImageList& list,
                          int first, int count) {
        picture.Show(Form.Canvas(), where,
                     DrawnFrom({Background.PixelsKey(), std::int64_t(list.Version())}),
                     [&](TCanvas& canvas) {
                         // Fills the gaps that no control draws, such as the 8 rows between one
                         // button and the next (33 apart, 25 high).
                         canvas.CopyRect(Bounds(0, 0, where.Width(), where.Height()),
                                         Background.Canvas(), where);
                         for (int i = first; i < first + count; ++i)
                             DrawControl(canvas, {where.Left, where.Top}, i, false);
                     });
    };
    kept(KeptButtons, kButtonsRect, Buttons, 0, kButtonCount);
    kept(KeptIcons, kIconsRect, Icons, kButtonCount, kIconCount);
    // A repaint comes with no move (a restore, an uncovering) and may come after the pointer's
    // last one: the control under it stays lit.
    if (HotControl != kNoControl)
        DrawControl(HotControl, true);
}

void TControls::SwapSoundIcon(bool lit) {
    TBitmap a, b;
    Icons.GetBitmap(kOtherSoundIcon, a);
    Icons.GetBitmap(kSoundIcon, b);
    // The higher place is emptied first, so that 3 still names the sound icon; filling 3 before 6
    // then moves the icons after it back to places 4 and 5, and 6 is again the next one.
    Icons.Delete(kOtherSoundIcon);
    Icons.Delete(kSoundIcon);
    Icons.Insert(kSoundIcon, a);
    Icons.Insert(kOtherSoundIcon, b);
    const TRect r = IconRect(kSoundIcon);
    DrawGreyed(Form.Canvas(), r.Left, r.Top, a, lit ? kIconHover : kIconRest);
}
