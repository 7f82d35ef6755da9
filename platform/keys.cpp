#include "platform/keys.h"
#include <Qt>

int VirtualKeyFromQt(int qtKey, bool keypad, std::uint32_t nativeScanCode) {
    constexpr std::uint32_t kX11KeyRightOfL = 47;
    if (nativeScanCode == kX11KeyRightOfL)
        return VK_OEM_1;
    if (keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return VK_NUMPAD0 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Clear:
        return VK_CLEAR;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Semicolon:
        return VK_OEM_1;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_F1:
        return VK_F1;
    default:
        return 0;
    }
}

int CharFromQt(int qtKey, const std::u16string& text) {
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Tab:
        return 9;
    default:
        break;
    }
    if (text.size() != 1 || text[0] > 255)
        return -1;
    return int(text[0]);
}
