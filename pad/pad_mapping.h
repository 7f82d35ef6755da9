// What a gamepad's buttons do, by what is open: the default mapping as a table, and the name
// entry by pad, arcade style. Plain C++: the pad's adapter (pad/gamepad.h) feeds it SDL's events
// as these buttons; tests feed it by hand.
#pragma once
#include "input/input_feed.h"
#include "input/player_input.h"
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// A standard pad's buttons, numbered as SDL's game-controller API numbers them, and the left
// stick pushed left or right, which counts as a button of its own.
enum class TPadButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Misc1,
    Paddle1,
    Paddle2,
    Paddle3,
    Paddle4,
    Touchpad,
    // The left stick, pushed past kStickPress and back inside kStickRelease.
    StickLeft,
    StickRight,
    Count
};
constexpr std::size_t kPadButtons = std::size_t(TPadButton::Count);
// The button's name, for tests and messages.
const char* PadButtonName(TPadButton button);

// How far the left stick's x axis (-32768 .. 32767) must go to press, and come back to release:
// apart, so that a stick resting near the edge does not chatter.
constexpr int kStickPress = 16000;
constexpr int kStickRelease = 8000;

struct TPadBinding {
    TInputScene Scene;
    TPadButton Button;
    TAct Act;
};

// The fixed part of the mapping, looked up in this order: the scene's own rows, then, for the
// start prompt, the list (over no game, the start prompt's first) and a replay, play's rows. In
// the intro any button closes, and the name entry's letters go by their own rules (TPadMapper);
// neither is in the table.
std::span<const TPadBinding> PadBindings();

// The letters a pad's up and down run through in the name entry, in capitals: A to Z, the
// space, the digits, then the signs. With small letters chosen (the left shoulder) A to Z are a
// to z; so every character the font has (printable ASCII) is reached.
std::string_view PadLetters();

// How long up or down in the name entry must be held before the letter goes on changing, and
// how often it changes then (ms).
constexpr std::uint64_t kLetterRepeatDelayMs = 400;
constexpr std::uint64_t kLetterRepeatMs = 100;

// Turns one or more pads' presses and releases into the door's inputs. A button acts when it is
// released, once per press, and only if it was pressed while the same scene was open: a press
// that opened a question does not answer it on its release. Up and down in the name entry act
// on the press instead, and again while held (Tick). While no window of the game has the focus
// (TInputContext::Focused false) presses are dropped: neither they nor their releases act.
class TPadMapper {
public:
    // pad: any number naming the pad (SDL's instance id); nowMs: a steady clock's time.
    std::vector<TPlayerInput> Pressed(int pad, TPadButton button, const TInputContext& ctx,
                                      std::uint64_t nowMs = 0);
    std::vector<TPlayerInput> Released(int pad, TPadButton button, const TInputContext& ctx);
    // The left stick's x axis moved to value: a press or a release of StickLeft/StickRight. The
    // first value of a pad is where it rests: one already past kStickPress presses nothing until
    // the stick has come back.
    std::vector<TPlayerInput> StickMoved(int pad, int value, const TInputContext& ctx);
    // Called at each pump: up or down held in the name entry changes the letter again once
    // kLetterRepeatDelayMs have passed since its press, then every kLetterRepeatMs, at most
    // once a call.
    std::vector<TPlayerInput> Tick(std::uint64_t nowMs, const TInputContext& ctx);
    // The pad is gone: its held buttons are forgotten.
    void Forget(int pad);

private:
    struct TPadState {
        int Pad = 0;
        std::uint32_t Down = 0; // a bit per button
        TInputScene PressScene[kPadButtons]{};
        enum class TStick : std::uint8_t { Unknown, Centre, Left, Right } Stick = TStick::Unknown;
    };
    TPadState& State(int pad);
    std::vector<TPlayerInput> NameEntry(TPadButton button, const TInputContext& ctx);
    // The letter being chosen moved by step (+1 up, -1 down), or begun.
    std::vector<TPlayerInput> StepLetter(int step, const TInputContext& ctx);
    // The letter being chosen taken as it stands: its mark goes.
    void EndChoosing(std::vector<TPlayerInput>& out);
    // The letter being chosen, typed and marked.
    void TypeLetter(std::vector<TPlayerInput>& out) const;

    std::vector<TPadState> Pads;
    // The name entry's letter being chosen: shown as the name's last character, while the name
    // still has the length it had when that letter was typed.
    bool Choosing = false;
    std::size_t Letter = 0;
    std::size_t ChosenLength = 0;
    // Small letters instead of capitals, for this letter and the ones after it.
    bool Small = false;
    // Up or down held in the name entry: which pad, which way, and when it next acts.
    bool Holding = false;
    int HeldPad = 0;
    TPadButton HeldButton = TPadButton::DpadUp;
    std::uint64_t NextRepeatMs = 0;
};
