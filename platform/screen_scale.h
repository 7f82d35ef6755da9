// The whole scale the windows are shown at on each screen, chosen before the toolkit starts (it
// fixes its scales then): the scale the desktop states, rounded halves up, and lowered until the
// program's largest window fits the screen's free area. Also keeping shown windows on their
// screen when it changes. Private to the platform and its tests.
#pragma once
#include "base/types.h"
#include <string>
#include <vector>

// A screen as the X server tells it before the toolkit starts: its name (the toolkit's name for
// it) and its free area (without the desktop's panels), in the screen's own pixels.
struct TScreenArea {
    std::string Name;
    TRect Area;
};

// What the X server says of its screens: Xft.dpi (0 when not set) and its monitors, the primary
// first, the others in the server's order, as the toolkit lists them.
struct TXScreenFacts {
    double Dpi = 0;
    std::vector<TScreenArea> Screens;
};

// What the user's environment asks of the toolkit's scale: QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS ("1.5;2" by screen order, or "name=1.5;" by name) and whether the
// screens' dpi is used (QT_ENABLE_HIGHDPI_SCALING other than 0).
struct TScaleAsked {
    std::string ScaleFactor;
    std::string ScreenFactors;
    bool UseDpi = true;
};

// What the toolkit is to be told in their place: QT_SCALE_FACTOR (empty: unset),
// QT_SCREEN_SCALE_FACTORS (empty: unset) and whether it scales by the screens' dpi; Scales holds
// the scale chosen for each screen of the facts, in their order.
struct TScaleTold {
    std::string ScaleFactor;
    std::string ScreenFactors;
    bool UseDpi = true;
    std::vector<int> Scales;
};

// The factor a QT_SCREEN_SCALE_FACTORS list gives the screen of that name and place in the
// toolkit's order: an entry "name=f" of its name, else the index-th entry without a name; 0 when
// none applies or the entry is not a number.
double ListedScreenFactor(const std::string& list, const std::string& name, int index);

// The list with each factor replaced by its whole scale (WholeScale); names and order kept, an
// entry that is not a number kept as it is.
std::string WholeScreenFactors(const std::string& list);

// The largest whole scale not above stated (1 at least) at which a window of the size given fits
// the area.
int FittingScale(int stated, TPoint area, TPoint window);

// The toolkit's settings that show each screen of the facts at a whole scale that fits window.
// With no screens known (another platform than X11, or no server), the factors asked are only
// made whole.
TScaleTold ChooseScales(const TScaleAsked& asked, const TXScreenFacts& facts, TPoint window);

// x11_screen.cpp: reads Xft.dpi and the monitors of the X server named (the DISPLAY when null);
// false when no server answers or it tells no monitors.
bool X11ReadScreenFacts(const char* display, TXScreenFacts& facts);

// form.cpp: moves each shown window that no longer lies wholly inside its screen's free area
// back inside (after a change of resolution, a panel that grew, a screen unplugged).
void KeepFormsOnScreen();
