// The keyboard's feed into the input door: which key does what, as one table.
#pragma once
#include "base/virtual_keys.h"
#include "input/player_input.h"
#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct TKeyBinding {
    int Key;        // a virtual key code (base/virtual_keys.h)
    unsigned Shift; // exactly these modifier keys held (TShiftState)
    TAct Act;
    bool OnPress;            // acts when the key goes down; else when it comes up
    std::uint32_t Value = 0; // what the act carries
    // Only in this scene, where it goes before a binding of the same key for every scene.
    std::optional<TInputScene> Scene = std::nullopt;
};

// Every binding of a key, in the order they are looked up.
std::span<const TKeyBinding> KeyBindings();
// The key with the modifiers shift held, as the players' documents name it: "Left arrow", "K",
// "keypad 4", "Ctrl+N". Empty for a key not named here; every key of the table has a name, and
// two keys never share one.
std::string KeyName(int key, unsigned shift = ssNone);
// What pressing or releasing key with the modifiers shift held does in scene: the first binding
// of that moment for the scene that matches, else the first for every scene (but in the bonus
// window, which takes its own keys only), or None. Game keys and the bonus window's act on the
// release, once per press; the commands on the press, as a desktop's shortcuts do. In the name
// entry a key that types a letter does only that: its binding without a modifier does nothing
// there.
TPlayerInput KeyPressed(int key, unsigned shift = ssNone, TInputScene scene = TInputScene::Play);
TPlayerInput KeyReleased(int key, unsigned shift = ssNone, TInputScene scene = TInputScene::Play);
// What a typed character does: Enter (13), RubOut (8), Type for a printable character, None for
// any other.
TPlayerInput CharTyped(char c);
