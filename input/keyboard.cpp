#include "input/keyboard.h"
#include "base/virtual_keys.h"
#include <array>

namespace {

constexpr std::array kBindings{
    TKeyBinding{VK_LEFT, kmNone, TAct::ShiftLeft},
    TKeyBinding{'K', kmNone, TAct::ShiftLeft},
    TKeyBinding{VK_NUMPAD0 + 4, kmNone, TAct::ShiftLeft},
    TKeyBinding{VK_RIGHT, kmNone, TAct::ShiftRight},
    TKeyBinding{VK_OEM_1, kmNone, TAct::ShiftRight},
    TKeyBinding{VK_NUMPAD0 + 6, kmNone, TAct::ShiftRight},
    TKeyBinding{VK_UP, kmNone, TAct::Rotate},
    TKeyBinding{'L', kmNone, TAct::Rotate},
    TKeyBinding{VK_NUMPAD0 + 5, kmNone, TAct::Rotate},
    // Keypad 5 without Num Lock.
    TKeyBinding{VK_CLEAR, kmNone, TAct::Rotate},
    TKeyBinding{VK_SPACE, kmNone, TAct::Drop},
};

} // namespace

std::span<const TKeyBinding> KeyBindings() {
    return kBindings;
}

TPlayerInput KeyReleased(int key, unsigned mods) {
    for (const TKeyBinding& b : kBindings)
        if (b.Key == key && b.Mods == mods)
            return {b.Act, 0};
    return {};
}

TPlayerInput CharTyped(char c) {
    if (c == VK_RETURN)
        return {TAct::Enter, 0};
    if (c == VK_BACK)
        return {TAct::RubOut, 0};
    if (c >= ' ' && c <= '~')
        return {TAct::Type, std::uint32_t(c)};
    return {};
}
