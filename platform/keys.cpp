#include "platform/keys.h"
#include <QChar>
#include <QList>
#include <QString>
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

namespace {

// Letters that no decomposition takes to ASCII, and the marks of typing that have a plain form.
struct TSpelling {
    char32_t Code;
    const char* Ascii;
};
constexpr TSpelling kSpellings[] = {
    {U'ß', "ss"}, {U'ẞ', "SS"}, {U'Æ', "AE"}, {U'æ', "ae"}, {U'Œ', "OE"}, {U'œ', "oe"}, {U'Ø', "O"},
    {U'ø', "o"},  {U'Đ', "D"},  {U'đ', "d"},  {U'Ð', "D"},  {U'ð', "d"},  {U'Ł', "L"},  {U'ł', "l"},
    {U'Þ', "TH"}, {U'þ', "th"}, {U'Ħ', "H"},  {U'ħ', "h"},  {U'Ŧ', "T"},  {U'ŧ', "t"},  {U'ı', "i"},
    {U'ȷ', "j"},  {U'ƒ', "f"},  {U'ſ', "s"},  {U'‘', "'"},  {U'’', "'"},  {U'‚', "'"},  {U'‛', "'"},
    {U'“', "\""}, {U'”', "\""}, {U'„', "\""}, {U'‐', "-"},  {U'‑', "-"},  {U'‒', "-"},  {U'–', "-"},
    {U'—', "-"},  {U'−', "-"},
};

const char* Spelling(char32_t c) {
    for (const TSpelling& s : kSpellings)
        if (s.Code == c)
            return s.Ascii;
    return nullptr;
}

// The ASCII form of one character, or false when it has none.
bool AppendAscii(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += char(c);
        return true;
    }
    if (const char* s = Spelling(c)) {
        out += s;
        return true;
    }
    // The compatibility decomposition splits a letter from its marks and a ligature or a
    // variant into its plain letters; the marks are left out. Whatever else is left must be
    // ASCII, or one of the letters above, or the character has no ASCII form at all.
    const QString parts = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    std::string ascii;
    for (char32_t p : parts.toUcs4()) {
        const QChar::Category kind = QChar::category(p);
        if (kind == QChar::Mark_NonSpacing || kind == QChar::Mark_SpacingCombining ||
            kind == QChar::Mark_Enclosing)
            continue;
        if (p >= 0x80 && !Spelling(p))
            return false;
        ascii += p < 0x80 ? std::string(1, char(p)) : std::string(Spelling(p));
    }
    if (ascii.empty())
        return false; // a mark alone
    out += ascii;
    return true;
}

} // namespace

std::string CharsFromQt(int qtKey, const std::u16string& text) {
    switch (qtKey) {
    case Qt::Key_Backspace:
        return "\b";
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return "\r";
    case Qt::Key_Escape:
        return "\x1b";
    case Qt::Key_Tab:
        return "\t";
    default:
        break;
    }
    std::string out;
    for (char32_t c : QString::fromStdU16String(text).toUcs4())
        AppendAscii(c, out);
    return out;
}

namespace {

// The X server's own wait before a held key repeats, where the server says none.
constexpr std::uint32_t kUsualRepeatDelayMs = 660;
// What a repeat's time stamp may lag the delay by: the server's timer is not exact.
constexpr std::uint32_t kRepeatSlackMs = 100;

} // namespace

TKeyRepeats::TKeyRepeats(std::uint32_t repeatDelayMs)
    : DelayMs(repeatDelayMs != 0 ? repeatDelayMs : kUsualRepeatDelayMs) {}

bool TKeyRepeats::IsRepeatPress(std::uint32_t key, std::uint64_t time, bool toolkitSaysRepeat) {
    // A pair: the server's release and press of one held key carry the same time stamp.
    const bool pair = key == LastReleased && time == LastReleaseTime;
    // Presses alone: the key still down since its last press, within the wait of a repeat. A
    // key whose release went to another window is pressed again later than that.
    const bool held = key == LastPressed && time >= LastPressTime &&
                      time - LastPressTime <= DelayMs + kRepeatSlackMs;
    LastPressed = key;
    LastPressTime = time;
    return toolkitSaysRepeat || pair || held;
}

bool TKeyRepeats::IsRepeatRelease(std::uint32_t key, std::uint64_t time, bool toolkitSaysRepeat) {
    LastReleased = key;
    LastReleaseTime = time;
    if (key == LastPressed)
        LastPressed = 0;
    return toolkitSaysRepeat;
}
