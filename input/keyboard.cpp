#include "input/keyboard.h"
#include <array>

namespace {

constexpr std::array kBindings{
    TKeyBinding{VK_LEFT, ssNone, TAct::ShiftLeft},
    TKeyBinding{'K', ssNone, TAct::ShiftLeft},
    TKeyBinding{VK_NUMPAD0 + 4, ssNone, TAct::ShiftLeft},
    TKeyBinding{VK_RIGHT, ssNone, TAct::ShiftRight},
    TKeyBinding{VK_OEM_1, ssNone, TAct::ShiftRight},
    TKeyBinding{VK_NUMPAD0 + 6, ssNone, TAct::ShiftRight},
    TKeyBinding{VK_UP, ssNone, TAct::Rotate},
    TKeyBinding{'L', ssNone, TAct::Rotate},
    TKeyBinding{VK_NUMPAD0 + 5, ssNone, TAct::Rotate},
    // Keypad 5 without Num Lock.
    TKeyBinding{VK_CLEAR, ssNone, TAct::Rotate},
    TKeyBinding{VK_SPACE, ssNone, TAct::Drop},
    // The commands, by the desktop's usual game shortcuts.
    TKeyBinding{'N', ssCtrl, TAct::NewGame},
    TKeyBinding{'P', ssNone, TAct::Pause},
    TKeyBinding{VK_PAUSE, ssNone, TAct::Pause},
    TKeyBinding{'H', ssCtrl, TAct::TopTen},
    TKeyBinding{'Q', ssCtrl, TAct::Exit},
    TKeyBinding{VK_F1, ssNone, TAct::Help},
    // Replays: along the list's results and watch one, the game that just ended from its
    // game-over screen too; the pace of a replay being watched.
    TKeyBinding{VK_UP, ssNone, TAct::RowUp, 0, TInputScene::List},
    TKeyBinding{VK_DOWN, ssNone, TAct::RowDown, 0, TInputScene::List},
    TKeyBinding{'R', ssNone, TAct::Watch},
    TKeyBinding{'1', ssNone, TAct::Speed, 1, TInputScene::Replay},
    TKeyBinding{'2', ssNone, TAct::Speed, 2, TInputScene::Replay},
    TKeyBinding{'4', ssNone, TAct::Speed, 4, TInputScene::Replay},
    TKeyBinding{'8', ssNone, TAct::Speed, 8, TInputScene::Replay},
};

// A key that types a character into the name entry.
bool TypesACharacter(int key) {
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == VK_SPACE ||
           key == VK_OEM_1;
}

} // namespace

std::span<const TKeyBinding> KeyBindings() {
    return kBindings;
}

TPlayerInput KeyReleased(int key, unsigned shift, TInputScene scene) {
    if (scene == TInputScene::NameEntry && shift == ssNone && TypesACharacter(key))
        return {};
    for (const TKeyBinding& b : kBindings)
        if (b.Key == key && b.Shift == shift && b.Scene == scene)
            return {b.Act, b.Value};
    for (const TKeyBinding& b : kBindings)
        if (b.Key == key && b.Shift == shift && !b.Scene)
            return {b.Act, b.Value};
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
