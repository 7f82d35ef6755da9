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
// How long the X server waits before it repeats a held key, in ms; 0 off X11.
std::uint32_t AutoRepeatDelayMs();

// Tells a held key's auto-repeat from the key pressed again, by the events' time stamps (ms of
// the server), whatever the server sends: with detectable auto-repeat a held key comes as more
// presses alone; without, as release/press pairs of one time stamp, which the toolkit marks as
// repeats only when the pair has arrived whole. Only the key pressed last is ever repeated.
class TKeyRepeats {
public:
    // repeatDelayMs: the server's wait before the first repeat (AutoRepeatDelayMs); 0 where
    // unknown, when a usual desktop's longest is taken.
    explicit TKeyRepeats(std::uint32_t repeatDelayMs);
    // A press of key (one code per physical key) at time: true when it is only a repeat: the
    // toolkit says so, or it comes at the time of the key's last release, or the key is the one
    // last pressed, not released since, and pressed again within the delay.
    bool IsRepeatPress(std::uint32_t key, std::uint64_t time, bool toolkitSaysRepeat);
    // A release of key at time: true when it is only a repeat's (as the toolkit marks it); the
    // press that follows a repeat's release is known by its time stamp all the same.
    bool IsRepeatRelease(std::uint32_t key, std::uint64_t time, bool toolkitSaysRepeat);

private:
    std::uint32_t DelayMs;
    std::uint32_t LastPressed = 0; // 0: none, or released since
    std::uint64_t LastPressTime = 0;
    std::uint32_t LastReleased = 0;
    std::uint64_t LastReleaseTime = 0;
};
