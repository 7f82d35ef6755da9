// The toolkit's keys as the game's key handlers receive them.
#pragma once
#include "base/virtual_keys.h"
#include <cstdint>
#include <string>

// Maps a key of the toolkit to its virtual key code; 0 for keys the game has no code for.
// keypad: the key lies on the numeric keypad. nativeScanCode: the X11 key code (47 is the key
// right of L whatever the layout says it types).
int VirtualKeyFromQt(int qtKey, bool keypad, std::uint32_t nativeScanCode);

// The single-byte character a key press types, or -1 for none. Backspace types 8, Enter 13.
int CharFromQt(int qtKey, const std::u16string& text);

// Asks the X server to report a held key as repeated presses and a single release when it goes
// up (XKB detectable auto-repeat). False off X11, or when the server cannot.
bool UseDetectableAutoRepeat();
