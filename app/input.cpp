// The keys, the typed characters, the fall timer and the loss of the activation, handed to the
// game as its inputs.
#include "app/game_window.h"
#include "platform/keys.h"

void TGameWindow::moverTimer() {
    Recorded.FallTick();
}

void TGameWindow::FormKeyUp(int key) {
    switch (key) {
    case VK_CLEAR:
    case VK_UP:
    case 'L':
    case VK_NUMPAD0 + 5:
        Recorded.Key(TGameKey::Rotate);
        break;
    case VK_LEFT:
    case 'K':
    case VK_NUMPAD0 + 4:
        Recorded.Key(TGameKey::ShiftLeft);
        break;
    case VK_RIGHT:
    case VK_NUMPAD0 + 6:
    case VK_OEM_1:
        Recorded.Key(TGameKey::ShiftRight);
        break;
    case VK_SPACE:
        Recorded.Key(TGameKey::Drop);
        break;
    default:
        break;
    }
}

void TGameWindow::FormKeyPress(char key) {
    Recorded.TypeKey(key);
}

void TGameWindow::FormDeactivate() {
    Recorded.Deactivated();
}
