// What a player can do, whatever it comes from: the keyboard (input/keyboard.h), a gamepad, the
// mouse on the window's controls. The window takes every one through one door and hands it on
// to the game, a question or the bonus window, by what is open (the scene).
//
// A new device is a new feeder of these; a new thing to do is a new act here and a line where
// the window hands it on.
#pragma once
#include <cstdint>

enum class TAct : std::uint8_t {
    None,
    // The game keys: they move the falling piece.
    ShiftLeft,
    ShiftRight,
    Rotate,
    Drop,
    // The commands of the four buttons.
    NewGame,
    Pause,
    TopTen,
    Exit,
    // The help document.
    Help,
    // The sound switch of the toolbar: the tunes on or off.
    Sound,
    // The name entry: a typed character (Value, printable ASCII), Enter, rub out the last one.
    Type,
    Enter,
    RubOut,
    // The name entry by a pad: the name's last letter is the one being chosen (Value 1), or no
    // letter is (0); the screen marks it meanwhile.
    MarkLetter,
    // The answers to a yes/no question.
    Yes,
    No,
    // The bonus window: the kind Value (1 .. kKinds) is chosen.
    ChooseKind,
    // The bonus window without a pointer: move the mark to the kind before or after the marked
    // one, or with Value kByRow to the kind a row above or below (the window wraps round), and
    // choose the marked kind.
    PrevKind,
    NextKind,
    PickKind,
    // Close the window in front that closes on any key: the intro, the about window.
    Close,
    // Replays: the choice moves one result up or down the top-ten list; watch the result Value
    // (1..10) of the list, or with 0 the one chosen, or the game that just ended; watch at Value
    // times the pace it was played (1, 2, 4 or 8).
    RowUp,
    RowDown,
    Watch,
    Speed,
    // Challenges: a new game on the stones of the replay that Watch would watch (Value as
    // Watch's), or of the replay being watched; a new game on the day's stones.
    Race,
    Today,
};

// The Value of PrevKind and NextKind that moves the mark by a row of the bonus window.
constexpr std::uint32_t kByRow = 1;

struct TPlayerInput {
    TAct Act = TAct::None;
    std::uint32_t Value = 0;
    friend bool operator==(const TPlayerInput&, const TPlayerInput&) = default;
};

// What is open and takes the player's input; what a device's button means depends on it (a
// pad's A drops the piece in play and says yes to a question).
enum class TInputScene : std::uint8_t {
    Play,
    // No game runs: the start prompt, after the start or a game that ended without a place.
    Idle,
    NameEntry,
    Question,
    Bonus,
    Intro,
    // The top-ten list, over no game or a paused one.
    List,
    // A replay being watched, or its end screen.
    Replay,
};

// The act's name, for tests and messages.
const char* ActName(TAct act);
