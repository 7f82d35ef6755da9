// Key codes as the game's key handlers receive them (virtual key codes of the classic desktop).
#pragma once
#include <cstdint>
#include <string>

enum TVirtualKey {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_CLEAR = 12,
    VK_RETURN = 13,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_NUMPAD0 = 96,
    VK_OEM_1 = 186, // the key right of L on a US layout
};

// Maps a key of the toolkit to its virtual key code; 0 for keys the game has no code for.
// keypad: the key lies on the numeric keypad. nativeScanCode: the X11 key code (47 is the key
// right of L whatever the layout says it types).
int VirtualKeyFromQt(int qtKey, bool keypad, std::uint32_t nativeScanCode);

// The single-byte character a key press types, or -1 for none. Backspace types 8, Enter 13.
int CharFromQt(int qtKey, const std::u16string& text);

// Asks the X server to report a held key as repeated presses and a single release when it goes
// up (XKB detectable auto-repeat). False off X11, or when the server cannot.
bool UseDetectableAutoRepeat();
