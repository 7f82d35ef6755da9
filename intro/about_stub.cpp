/*
 * Defines ShowAbout with an empty body: calling it has no effect.
 */
#include "app/game_window.h"
void TGameWindow::ShowAbout() {}
