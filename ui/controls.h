// The four command buttons and the six toolbar icons: where they are, their hints, and how
// they look at rest and under the pointer. What a click on them does is the window's.
#pragma once
#include "platform/form.h"
#include "platform/imagelist.h"
#include "ui/kept_picture.h"
#include <array>
#include <cstdint>
#include <string>

// The controls in the order of their hit rectangles: buttons first, then the toolbar's icons.
enum TControl {
    ctNewGame,
    ctPause,
    ctExit,
    ctTopTen,
    ctHelp,
    ctHomePage,
    ctMail,
    ctSound,
    ctAbout,
    ctMinimise
};
constexpr int kControlCount = 10;
constexpr std::uint8_t kNoControl = 255;

class TControls {
public:
    TControls(TForm& form, const TBitmap& background, TImageList& buttons, TImageList& icons);

    // The control whose rectangle holds the point (the last one listed), or kNoControl.
    int ControlAt(int x, int y) const;
    // One control at rest or lit under the pointer.
    void DrawControl(int index, bool hover);
    // All buttons and icons as a full repaint shows them, every pixel of kButtonsRect and
    // kIconsRect: at rest, but HotControl lit, the pointer being over it.
    void DrawAll();
    // Swaps the sound icon's two pictures, on and off, and shows the new one lit (the pointer
    // is over it) or at rest.
    void SwapSoundIcon(bool lit = true);

    static constexpr std::array<const char*, kControlCount> HintTexts{
        "Start new game",        "Pause/continue game", "Exit and close the game",
        "Show Top 10 scores",    "Open help window",    "Open browser (Homepage of Gemstack)",
        "Send e-mail to author", "Toggle sound on/off", "Show about dialog",
        "Minimize window"};
    std::array<TRect, kControlCount> HitRects{};
    // The control under the pointer, or kNoControl.
    std::uint8_t HotControl = kNoControl;

private:
    // Draws the control on canvas, whose (0, 0) stands for origin of the window.
    void DrawControl(TCanvas& canvas, TPoint origin, int index, bool hover);

    TForm& Form;
    const TBitmap& Background;
    TImageList& Buttons;
    TImageList& Icons;
    // The buttons and the icons at rest, as drawn last: most repaints show them so.
    TKeptPicture KeptButtons, KeptIcons;
};
