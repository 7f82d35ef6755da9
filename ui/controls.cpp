// The command buttons and toolbar icons: hit rectangles and looks.
#include "ui/controls.h"
#include "ui/blend.h"
#include "ui/layout.h"

namespace {
// Blend of a button, grey wash of an icon: at rest and under the pointer.
constexpr int kButtonRest = 60, kButtonHover = 87;
constexpr int kIconRest = 100, kIconHover = 0;
// Places in the icon list: 3 is drawn as control 4 + 3 = ctSound, while 6 lies past the six
// toolbar icons and keeps the picture not shown.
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

// index must be 0..9; kNoControl would read past the end of HitRects.
void TControls::DrawControl(int index, bool hover) {
    TBitmap picture;
    const TRect& r = HitRects[size_t(index)];
    if (index < kButtonCount) {
        Buttons.GetBitmap(index, picture);
        // Blended with the background picture rather than what the form shows, so repeated drawing
        // does not build up.
        BlendDraw(Form.Canvas(), Background.Canvas(), r.Left, r.Top, picture,
                  hover ? kButtonHover : kButtonRest);
    } else {
        Icons.GetBitmap(index - kButtonCount, picture);
        DrawGreyed(Form.Canvas(), r.Left, r.Top, picture, hover ? kIconHover : kIconRest);
    }
}

void TControls::DrawAll() {
    for (int i = 0; i < kControlCount; ++i)
        DrawControl(i, false);
}

void TControls::SwapSoundIcon() {
    TBitmap a, b;
    Icons.GetBitmap(kOtherSoundIcon, a);
    Icons.GetBitmap(kSoundIcon, b);
    // The higher place goes first, since deleting 3 would shift picture 6 down to 5. Inserting
    // runs the other way: a at 3 pushes the later icons back up, so b lands at 6.
    Icons.Delete(kOtherSoundIcon);
    Icons.Delete(kSoundIcon);
    Icons.Insert(kSoundIcon, a);
    Icons.Insert(kOtherSoundIcon, b);
    const TRect r = IconRect(kSoundIcon);
    DrawGreyed(Form.Canvas(), r.Left, r.Top, a, kIconHover);
}
