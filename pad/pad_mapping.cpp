#include "pad/pad_mapping.h"
#include <array>

namespace {

using B = TPadButton;
using S = TInputScene;

constexpr std::array kBindings{
    // In play: the game keys and three of the buttons' commands.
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
    // A replay being watched: B leaves it, as Exit game does.
    TPadBinding{S::Replay, B::B, TAct::Exit},
};

// The list and a replay keep play's buttons for what they do not bind themselves.
bool FallsBackToPlay(TInputScene scene) {
    return scene == S::List || scene == S::Replay;
}

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                      "abcdefghijklmnopqrstuvwxyz"
                                      "0123456789"
                                      "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"
                                      " ";
static_assert(kLetters.size() == 95, "every printable character once");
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
}

void TPadMapper::Pressed(int pad, TPadButton button, const TInputContext& ctx) {
    if (std::size_t(button) >= kPadButtons)
        return;
    TPadState& s = State(pad);
    s.Down |= Bit(button);
    s.PressScene[std::size_t(button)] = ctx.Scene;
}

std::vector<TPlayerInput> TPadMapper::Released(int pad, TPadButton button,
                                               const TInputContext& ctx) {
    if (std::size_t(button) >= kPadButtons)
        return {};
    TPadState& s = State(pad);
    if (!(s.Down & Bit(button)))
        return {}; // held since before the pad was opened, or released twice
    s.Down &= ~Bit(button);
    if (s.PressScene[std::size_t(button)] != ctx.Scene)
        return {};
    if (ctx.Scene != S::NameEntry)
        Choosing = false;
    switch (ctx.Scene) {
    case S::NameEntry:
        return NameEntry(button, ctx);
    case S::Intro:
        if (IsStick(button))
            return {};
        return {{TAct::Close, 0}};
    default:
        for (const TPadBinding& b : kBindings)
            if (b.Scene == ctx.Scene && b.Button == button)
                return {{b.Act, 0}};
        if (FallsBackToPlay(ctx.Scene))
            for (const TPadBinding& b : kBindings)
                if (b.Scene == S::Play && b.Button == button)
                    return {{b.Act, 0}};
        return {};
    }
}

std::vector<TPlayerInput> TPadMapper::StickMoved(int pad, int value, const TInputContext& ctx) {
    using TStick = TPadState::TStick;
    TPadState& s = State(pad);
    std::vector<TPlayerInput> out;
    auto release = [&](TPadButton b) {
        auto more = Released(pad, b, ctx);
        out.insert(out.end(), more.begin(), more.end());
    };
    // State(pad) stays valid: Released finds the same pad and adds none.
    switch (s.Stick) {
    case TStick::Unknown:
        if (value > -kStickRelease && value < kStickRelease)
            s.Stick = TStick::Centre;
        return out;
    case TStick::Left:
        if (value <= -kStickRelease)
            return out;
        s.Stick = TStick::Centre;
        release(B::StickLeft);
        break;
    case TStick::Right:
        if (value >= kStickRelease)
            return out;
        s.Stick = TStick::Centre;
        release(B::StickRight);
        break;
    case TStick::Centre:
        break;
    }
    if (value <= -kStickPress) {
        s.Stick = TStick::Left;
        Pressed(pad, B::StickLeft, ctx);
    } else if (value >= kStickPress) {
        s.Stick = TStick::Right;
        Pressed(pad, B::StickRight, ctx);
    }
    return out;
}

std::vector<TPlayerInput> TPadMapper::NameEntry(TPadButton button, const TInputContext& ctx) {
    // The letter being chosen is the name's last character only while nothing else (a key
    // typed, a letter rubbed out) has changed the name's length since.
    const bool choosing = Choosing && ctx.NameLength == ChosenLength;
    switch (button) {
    case B::DpadUp:
    case B::DpadDown:
        if (!choosing) {
            if (ctx.NameLength >= ctx.MaxNameLength)
                return {}; // the name is full: rub out first
            Choosing = true;
            Letter = 0;
            ChosenLength = ctx.NameLength + 1;
            return {{TAct::Type, std::uint32_t(kLetters[Letter])}};
        }
        Letter = button == B::DpadUp ? (Letter + 1) % kLetters.size()
                                     : (Letter + kLetters.size() - 1) % kLetters.size();
        return {{TAct::RubOut, 0}, {TAct::Type, std::uint32_t(kLetters[Letter])}};
    case B::DpadRight:
    case B::StickRight:
    case B::A:
        // The letter shown is taken as it stands; the next up or down starts a new one.
        Choosing = false;
        return {};
    case B::DpadLeft:
    case B::StickLeft:
    case B::B:
        Choosing = false;
        return {{TAct::RubOut, 0}};
    case B::Start:
        Choosing = false;
        return {{TAct::Enter, 0}};
    default:
        return {};
    }
}
