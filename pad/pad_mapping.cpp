#include "pad/pad_mapping.h"
#include <array>

namespace {

using B = TPadButton;
using S = TInputScene;

constexpr std::array kBindings{
    // In play: the game keys, the buttons' commands, and the toolbar's help and sound switch.
    TPadBinding{S::Play, B::DpadLeft, TAct::ShiftLeft},
    TPadBinding{S::Play, B::StickLeft, TAct::ShiftLeft},
    TPadBinding{S::Play, B::DpadRight, TAct::ShiftRight},
    TPadBinding{S::Play, B::StickRight, TAct::ShiftRight},
    TPadBinding{S::Play, B::DpadUp, TAct::Rotate},
    TPadBinding{S::Play, B::B, TAct::Rotate},
    TPadBinding{S::Play, B::DpadDown, TAct::Drop},
    TPadBinding{S::Play, B::A, TAct::Drop},
    TPadBinding{S::Play, B::Start, TAct::Pause},
    TPadBinding{S::Play, B::Back, TAct::NewGame},
    TPadBinding{S::Play, B::RightShoulder, TAct::TopTen},
    TPadBinding{S::Play, B::Guide, TAct::Exit},
    TPadBinding{S::Play, B::Y, TAct::Help},
    TPadBinding{S::Play, B::X, TAct::Sound},
    // The start prompt: Start, or A, begins the game it asks for.
    TPadBinding{S::Idle, B::Start, TAct::NewGame},
    TPadBinding{S::Idle, B::A, TAct::NewGame},
    // The day's stones.
    TPadBinding{S::Idle, B::LeftShoulder, TAct::Today},
    // The name entry: the commands a player may still want; the letters go by their own rules.
    TPadBinding{S::NameEntry, B::Guide, TAct::Exit},
    TPadBinding{S::NameEntry, B::Y, TAct::Help},
    TPadBinding{S::NameEntry, B::X, TAct::Sound},
    // A yes/no question.
    TPadBinding{S::Question, B::A, TAct::Yes},
    TPadBinding{S::Question, B::B, TAct::No},
    // The bonus window: the mark moves among the kinds, A takes the marked one.
    TPadBinding{S::Bonus, B::DpadLeft, TAct::PrevKind},
    TPadBinding{S::Bonus, B::StickLeft, TAct::PrevKind},
    TPadBinding{S::Bonus, B::DpadRight, TAct::NextKind},
    TPadBinding{S::Bonus, B::StickRight, TAct::NextKind},
    TPadBinding{S::Bonus, B::A, TAct::PickKind},
    // The top-ten list: up and down along the results whose replay is kept, A watches one.
    TPadBinding{S::List, B::DpadUp, TAct::RowUp},
    TPadBinding{S::List, B::DpadDown, TAct::RowDown},
    TPadBinding{S::List, B::A, TAct::Watch},
    TPadBinding{S::List, B::LeftShoulder, TAct::Race},
    // A replay being watched: B leaves it, as Exit game does.
    TPadBinding{S::Replay, B::B, TAct::Exit},
    // Race it.
    TPadBinding{S::Replay, B::LeftShoulder, TAct::Race},
};

// The start prompt, the list and a replay keep play's buttons for what they do not bind
// themselves.
bool FallsBackToPlay(TInputScene scene) {
    return scene == S::Idle || scene == S::List || scene == S::Replay;
}

// The act of button in scene's own rows, or None.
TAct Bound(TInputScene scene, TPadButton button) {
    for (const TPadBinding& b : kBindings)
        if (b.Scene == scene && b.Button == button)
            return b.Act;
    return TAct::None;
}

// The act of button where the player is, by the order PadBindings gives.
TAct Lookup(TPadButton button, const TInputContext& ctx) {
    TAct act = Bound(ctx.Scene, button);
    if (act == TAct::None && ctx.Scene == S::List && ctx.NoGame)
        act = Bound(S::Idle, button);
    if (act == TAct::None && FallsBackToPlay(ctx.Scene))
        act = Bound(S::Play, button);
    return act;
}

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                      " "
                                      "0123456789"
                                      "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
static_assert(kLetters.size() == 69, "the capitals, the space, the digits and the signs once");
static_assert(kPadButtons <= 32, "a pad's held buttons fit one word");

constexpr std::uint32_t Bit(TPadButton b) {
    return std::uint32_t(1) << unsigned(b);
}

bool IsStick(TPadButton b) {
    return b == B::StickLeft || b == B::StickRight;
}

} // namespace

const char* PadButtonName(TPadButton button) {
    static constexpr const char* kNames[kPadButtons] = {"A",
                                                        "B",
                                                        "X",
                                                        "Y",
                                                        "Back",
                                                        "Guide",
                                                        "Start",
                                                        "left stick",
                                                        "right stick",
                                                        "left shoulder",
                                                        "right shoulder",
                                                        "d-pad up",
                                                        "d-pad down",
                                                        "d-pad left",
                                                        "d-pad right",
                                                        "misc",
                                                        "paddle 1",
                                                        "paddle 2",
                                                        "paddle 3",
                                                        "paddle 4",
                                                        "touchpad",
                                                        "stick left",
                                                        "stick right"};
    return std::size_t(button) < kPadButtons ? kNames[std::size_t(button)] : "?";
}

std::span<const TPadBinding> PadBindings() {
    return kBindings;
}

std::string_view PadLetters() {
    return kLetters;
}

TPadMapper::TPadState& TPadMapper::State(int pad) {
    for (TPadState& s : Pads)
        if (s.Pad == pad)
            return s;
    Pads.push_back({});
    Pads.back().Pad = pad;
    return Pads.back();
}

void TPadMapper::Forget(int pad) {
    std::erase_if(Pads, [pad](const TPadState& s) { return s.Pad == pad; });
    if (HeldPad == pad)
        Holding = false;
}

std::vector<TPlayerInput> TPadMapper::Pressed(int pad, TPadButton button, const TInputContext& ctx,
                                              std::uint64_t nowMs) {
    if (std::size_t(button) >= kPadButtons || !ctx.Focused)
        return {};
    TPadState& s = State(pad);
    if (s.Down & Bit(button))
        return {}; // a press told twice is one press
    s.Down |= Bit(button);
    s.PressScene[std::size_t(button)] = ctx.Scene;
    if (ctx.Scene != S::NameEntry || (button != B::DpadUp && button != B::DpadDown))
        return {};
    Holding = true;
    HeldPad = pad;
    HeldButton = button;
    NextRepeatMs = nowMs + kLetterRepeatDelayMs;
    return StepLetter(button == B::DpadUp ? 1 : -1, ctx);
}

std::vector<TPlayerInput> TPadMapper::Released(int pad, TPadButton button,
                                               const TInputContext& ctx) {
    if (std::size_t(button) >= kPadButtons)
        return {};
    TPadState& s = State(pad);
    if (!(s.Down & Bit(button)))
        return {}; // held since before the pad was opened, or pressed while away, or twice
    s.Down &= ~Bit(button);
    if (Holding && HeldPad == pad && HeldButton == button)
        Holding = false;
    if (!ctx.Focused || s.PressScene[std::size_t(button)] != ctx.Scene)
        return {};
    if (ctx.Scene != S::NameEntry) {
        Choosing = false;
        Small = false;
    }
    switch (ctx.Scene) {
    case S::NameEntry:
        if (const TAct act = Bound(S::NameEntry, button); act != TAct::None)
            return {{act, 0}};
        return NameEntry(button, ctx);
    case S::Intro:
        if (IsStick(button))
            return {};
        return {{TAct::Close, 0}};
    default:
        if (const TAct act = Lookup(button, ctx); act != TAct::None)
            return {{act, 0}};
        return {};
    }
}

std::vector<TPlayerInput> TPadMapper::Tick(std::uint64_t nowMs, const TInputContext& ctx) {
    if (!Holding)
        return {};
    if (ctx.Scene != S::NameEntry || !ctx.Focused) {
        Holding = false;
        return {};
    }
    if (nowMs < NextRepeatMs)
        return {};
    // From now, not from when it was due: a late pump does not bring a burst of letters.
    NextRepeatMs = nowMs + kLetterRepeatMs;
    return StepLetter(HeldButton == B::DpadUp ? 1 : -1, ctx);
}

std::vector<TPlayerInput> TPadMapper::StickMoved(int pad, int value, const TInputContext& ctx) {
    using TStick = TPadState::TStick;
    TPadState& s = State(pad);
    std::vector<TPlayerInput> out;
    auto take = [&](std::vector<TPlayerInput> more) {
        out.insert(out.end(), more.begin(), more.end());
    };
    // State(pad) stays valid: Released and Pressed find the same pad and add none.
    switch (s.Stick) {
    case TStick::Unknown:
        if (value > -kStickRelease && value < kStickRelease)
            s.Stick = TStick::Centre;
        return out;
    case TStick::Left:
        if (value <= -kStickRelease)
            return out;
        s.Stick = TStick::Centre;
        take(Released(pad, B::StickLeft, ctx));
        break;
    case TStick::Right:
        if (value >= kStickRelease)
            return out;
        s.Stick = TStick::Centre;
        take(Released(pad, B::StickRight, ctx));
        break;
    case TStick::Centre:
        break;
    }
    if (value <= -kStickPress) {
        s.Stick = TStick::Left;
        take(Pressed(pad, B::StickLeft, ctx));
    } else if (value >= kStickPress) {
        s.Stick = TStick::Right;
        take(Pressed(pad, B::StickRight, ctx));
    }
    return out;
}

namespace {

// The letter at index i of the ring, in small letters or capitals.
char LetterAt(std::size_t i, bool small) {
    const char c = kLetters[i];
    return small && c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

std::vector<TPlayerInput> TPadMapper::StepLetter(int step, const TInputContext& ctx) {
    // The letter being chosen is the name's last character only while nothing else (a key
    // typed, a letter rubbed out) has changed the name's length since.
    const bool choosing = Choosing && ctx.NameLength == ChosenLength;
    std::vector<TPlayerInput> out;
    if (!choosing) {
        if (ctx.NameLength >= ctx.MaxNameLength)
            return {}; // the name is full: rub out first
        Choosing = true;
        Letter = 0;
        ChosenLength = ctx.NameLength + 1;
    } else {
        // A name does not begin with a space (NameTakesCharacter): the first letter skips it.
        const std::size_t n = kLetters.size();
        do
            Letter = step > 0 ? (Letter + 1) % n : (Letter + n - 1) % n;
        while (ChosenLength == 1 && kLetters[Letter] == ' ');
        out.push_back({TAct::RubOut, 0});
    }
    TypeLetter(out);
    return out;
}

void TPadMapper::TypeLetter(std::vector<TPlayerInput>& out) const {
    out.push_back({TAct::Type, std::uint32_t(LetterAt(Letter, Small))});
    out.push_back({TAct::MarkLetter, 1});
}

void TPadMapper::EndChoosing(std::vector<TPlayerInput>& out) {
    if (!Choosing)
        return;
    Choosing = false;
    out.push_back({TAct::MarkLetter, 0});
}

std::vector<TPlayerInput> TPadMapper::NameEntry(TPadButton button, const TInputContext& ctx) {
    std::vector<TPlayerInput> out;
    switch (button) {
    case B::LeftShoulder:
        // Small letters or capitals, from the letter being chosen on.
        Small = !Small;
        if (Choosing && ctx.NameLength == ChosenLength && kLetters[Letter] >= 'A' &&
            kLetters[Letter] <= 'Z') {
            out.push_back({TAct::RubOut, 0});
            TypeLetter(out);
        }
        return out;
    case B::DpadRight:
    case B::StickRight:
    case B::A:
        // The letter shown is taken as it stands; the next up or down starts a new one.
        EndChoosing(out);
        return out;
    case B::DpadLeft:
    case B::StickLeft:
    case B::B:
        EndChoosing(out);
        out.push_back({TAct::RubOut, 0});
        return out;
    case B::Start:
        EndChoosing(out);
        out.push_back({TAct::Enter, 0});
        return out;
    default:
        return {}; // up and down acted on their press
    }
}
