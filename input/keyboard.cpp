#include "input/keyboard.h"
#include <array>

namespace {

constexpr bool kOnPress = true, kOnRelease = false;

constexpr std::array kBindings{
    TKeyBinding{VK_LEFT, ssNone, TAct::ShiftLeft, kOnRelease},
    TKeyBinding{'K', ssNone, TAct::ShiftLeft, kOnRelease},
    TKeyBinding{VK_NUMPAD0 + 4, ssNone, TAct::ShiftLeft, kOnRelease},
    TKeyBinding{VK_RIGHT, ssNone, TAct::ShiftRight, kOnRelease},
    TKeyBinding{VK_OEM_1, ssNone, TAct::ShiftRight, kOnRelease},
    TKeyBinding{VK_NUMPAD0 + 6, ssNone, TAct::ShiftRight, kOnRelease},
    TKeyBinding{VK_UP, ssNone, TAct::Rotate, kOnRelease},
    TKeyBinding{'L', ssNone, TAct::Rotate, kOnRelease},
    TKeyBinding{VK_NUMPAD0 + 5, ssNone, TAct::Rotate, kOnRelease},
    // Keypad 5 without Num Lock.
    TKeyBinding{VK_CLEAR, ssNone, TAct::Rotate, kOnRelease},
    TKeyBinding{VK_SPACE, ssNone, TAct::Drop, kOnRelease},
    // The commands, by the desktop's usual game shortcuts, on the press as a desktop's
    // shortcuts are: a chord's keys are let go in any order.
    TKeyBinding{'N', ssCtrl, TAct::NewGame, kOnPress},
    TKeyBinding{'P', ssNone, TAct::Pause, kOnPress},
    TKeyBinding{VK_PAUSE, ssNone, TAct::Pause, kOnPress},
    TKeyBinding{'H', ssCtrl, TAct::TopTen, kOnPress},
    TKeyBinding{'Q', ssCtrl, TAct::Exit, kOnPress},
    TKeyBinding{VK_F1, ssNone, TAct::Help, kOnPress},
    // Replays: along the list's results and watch one, the game that just ended from its
    // game-over screen too; the pace of a replay being watched.
    TKeyBinding{VK_UP, ssNone, TAct::RowUp, kOnPress, 0, TInputScene::List},
    TKeyBinding{VK_DOWN, ssNone, TAct::RowDown, kOnPress, 0, TInputScene::List},
    TKeyBinding{'R', ssNone, TAct::Watch, kOnPress},
    TKeyBinding{'1', ssNone, TAct::Speed, kOnPress, 1, TInputScene::Replay},
    TKeyBinding{'2', ssNone, TAct::Speed, kOnPress, 2, TInputScene::Replay},
    TKeyBinding{'4', ssNone, TAct::Speed, kOnPress, 4, TInputScene::Replay},
    TKeyBinding{'8', ssNone, TAct::Speed, kOnPress, 8, TInputScene::Replay},
    // Challenges: race the replay the list has chosen or the one being watched; the day's
    // stones from the start prompt.
    TKeyBinding{'C', ssNone, TAct::Race, kOnPress, 0, TInputScene::List},
    TKeyBinding{'C', ssNone, TAct::Race, kOnPress, 0, TInputScene::Replay},
    TKeyBinding{'C', ssNone, TAct::Race, kOnPress, 0, TInputScene::Idle},
    TKeyBinding{'D', ssNone, TAct::Today, kOnPress, 0, TInputScene::Idle},
    // The bonus window: the arrows move the frame over the kinds, Enter or Space takes the framed
    // one. On the release, as the game keys: the Space that takes a kind drops no piece after.
    TKeyBinding{VK_LEFT, ssNone, TAct::PrevKind, kOnRelease, 0, TInputScene::Bonus},
    TKeyBinding{VK_RIGHT, ssNone, TAct::NextKind, kOnRelease, 0, TInputScene::Bonus},
    TKeyBinding{VK_UP, ssNone, TAct::PrevKind, kOnRelease, kByRow, TInputScene::Bonus},
    TKeyBinding{VK_DOWN, ssNone, TAct::NextKind, kOnRelease, kByRow, TInputScene::Bonus},
    TKeyBinding{VK_RETURN, ssNone, TAct::PickKind, kOnRelease, 0, TInputScene::Bonus},
    TKeyBinding{VK_SPACE, ssNone, TAct::PickKind, kOnRelease, 0, TInputScene::Bonus},
};

// The scenes whose keys are theirs alone: the bonus window is closed by a choice only.
bool OwnKeysOnly(TInputScene scene) {
    return scene == TInputScene::Bonus;
}

// A key that types a character into the name entry.
bool TypesACharacter(int key) {
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == VK_SPACE ||
           key == VK_OEM_1;
}

} // namespace

std::span<const TKeyBinding> KeyBindings() {
    return kBindings;
}

std::string KeyName(int key, unsigned shift) {
    std::string name;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        name = std::string(1, char(key));
    else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
        name = "keypad " + std::string(1, char('0' + key - VK_NUMPAD0));
    else if (key >= VK_F1 && key < VK_F1 + 12)
        name = "F" + std::to_string(key - VK_F1 + 1);
    else
        switch (key) {
        case VK_BACK:
            name = "Backspace";
            break;
        case VK_TAB:
            name = "Tab";
            break;
        // What keypad 5 sends while Num Lock is off; it has no key of its own.
        case VK_CLEAR:
            name = "keypad 5 without Num Lock";
            break;
        case VK_RETURN:
            name = "Enter";
            break;
        case VK_PAUSE:
            name = "Pause";
            break;
        case VK_ESCAPE:
            name = "Escape";
            break;
        case VK_SPACE:
            name = "Space";
            break;
        case VK_LEFT:
            name = "Left arrow";
            break;
        case VK_UP:
            name = "Up arrow";
            break;
        case VK_RIGHT:
            name = "Right arrow";
            break;
        case VK_DOWN:
            name = "Down arrow";
            break;
        // The key is found by its place, whatever a layout prints on it.
        case VK_OEM_1:
            name = "; (the key right of L)";
            break;
        default:
            return {};
        }
    return shift & ssCtrl ? "Ctrl+" + name : name;
}

namespace {

TPlayerInput Lookup(int key, unsigned shift, TInputScene scene, bool onPress) {
    if (scene == TInputScene::NameEntry && shift == ssNone && TypesACharacter(key))
        return {};
    for (const TKeyBinding& b : kBindings)
        if (b.Key == key && b.Shift == shift && b.OnPress == onPress && b.Scene == scene)
            return {b.Act, b.Value};
    if (OwnKeysOnly(scene))
        return {};
    for (const TKeyBinding& b : kBindings)
        if (b.Key == key && b.Shift == shift && b.OnPress == onPress && !b.Scene)
            return {b.Act, b.Value};
    return {};
}

} // namespace

TPlayerInput KeyPressed(int key, unsigned shift, TInputScene scene) {
    return Lookup(key, shift, scene, kOnPress);
}

TPlayerInput KeyReleased(int key, unsigned shift, TInputScene scene) {
    return Lookup(key, shift, scene, kOnRelease);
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
