/*
 * Binds each cursor id to an image file and its hot spot; the arrow's is the top-left corner.
 */
#include "ui/cursors.h"
#include "platform/application.h"

void RegisterGameCursors() {
    TScreen::RegisterCursor(crHand, "hand.png", 6, 3);
    TScreen::RegisterCursor(crCoolArrow, "cool_arrow.png", 0, 0);
    TScreen::RegisterCursor(crCoolCross, "cool_cross.png", 10, 10);
}
