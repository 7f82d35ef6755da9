// The toolkit's keys as the game's key handlers receive them.
#pragma once
#include "base/virtual_keys.h"
#include <cstdint>
#include <string>

// Maps a key of the toolkit to its virtual key code; 0 for keys the game has no code for.
// keypad: the key lies on the numeric keypad. nativeScanCode: the X11 key code (47 is the key
// right of L whatever the layout says it types).
int VirtualKeyFromQt(int qtKey, bool keypad, std::uint32_t nativeScanCode);

// The characters a key press types, as the game's single-byte characters: Backspace types 8,
// Enter 13, Escape 27, Tab 9; ASCII stands as it is. The font and the top-ten file hold ASCII
// only, so a letter with an accent or another mark is typed as its base letter (é e, Ñ N), a
// compatibility form as its plain one (the ligature ﬁ fi, a full-width Ａ A), and a few letters
// of their own as their usual spelling (ß ss, Ø O, Æ AE, Ł L, Þ TH). A character with none of
// these forms (€, Я, 中) types nothing: empty.
std::string CharsFromQt(int qtKey, const std::u16string& text);

// Asks the X server to report a held key as repeated presses and a single release when it goes
// up (XKB detectable auto-repeat). False off X11, or when the server cannot.
bool UseDetectableAutoRepeat();
