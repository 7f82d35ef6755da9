// The keyboard's feed into the input door: which key does what, as one table.
#pragma once
#include "input/player_input.h"
#include <span>

// Modifier keys held with a key.
enum TKeyMods : unsigned { kmNone = 0, kmCtrl = 1 };

struct TKeyBinding {
    int Key;       // a virtual key code (base/virtual_keys.h)
    unsigned Mods; // exactly these modifiers held
    TAct Act;
};

// Every binding of a key, in the order they are looked up.
std::span<const TKeyBinding> KeyBindings();
// What releasing key with mods held does: the first binding that matches, or None. Game keys
// act on the release, once per press.
TPlayerInput KeyReleased(int key, unsigned mods = kmNone);
// What a typed character does: Enter (13), RubOut (8), Type for a printable character, None for
// any other.
TPlayerInput CharTyped(char c);
