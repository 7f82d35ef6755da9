// Key codes as the game's key handlers receive them (virtual key codes of the classic desktop).
#pragma once

enum TVirtualKey {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_CLEAR = 12,
    VK_RETURN = 13,
    VK_PAUSE = 19,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_NUMPAD0 = 96,
    VK_F1 = 112,
    VK_OEM_1 = 186, // the key right of L on a US layout
};

// The modifier keys held with a key.
enum TShiftState : unsigned { ssNone = 0, ssCtrl = 1 };
