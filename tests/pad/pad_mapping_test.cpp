// The pad's mapping as tables, without SDL: what each button does in each scene, that it acts
// on its release once per press, the stick's two thresholds, and the name entry by pad.
#include "pad/pad_mapping.h"
#include <gtest/gtest.h>
#include <string>

namespace {

using B = TPadButton;
using S = TInputScene;

std::vector<TPlayerInput> Tap(TPadMapper& m, B button, const TInputContext& ctx, int pad = 7) {
    m.Pressed(pad, button, ctx);
    return m.Released(pad, button, ctx);
}

std::string Show(const std::vector<TPlayerInput>& inputs) {
    std::string s;
    for (const TPlayerInput& in : inputs)
        s += std::string(ActName(in.Act)) + "(" + std::to_string(in.Value) + ") ";
    return s;
}

struct TButtonCase {
    S Scene;
    B Button;
    TAct Act;
};

TEST(PadMapping, EachButtonDoesWhatTheTableSays) {
    const TButtonCase cases[] = {
        {S::Play, B::DpadLeft, TAct::ShiftLeft},
        {S::Play, B::StickLeft, TAct::ShiftLeft},
        {S::Play, B::DpadRight, TAct::ShiftRight},
        {S::Play, B::StickRight, TAct::ShiftRight},
        {S::Play, B::DpadUp, TAct::Rotate},
        {S::Play, B::B, TAct::Rotate},
        {S::Play, B::DpadDown, TAct::Drop},
        {S::Play, B::A, TAct::Drop},
        {S::Play, B::Start, TAct::Pause},
        {S::Play, B::Back, TAct::NewGame},
        {S::Play, B::RightShoulder, TAct::TopTen},
        {S::Play, B::X, TAct::None},
        {S::Play, B::Y, TAct::None},
        {S::Play, B::Guide, TAct::None},
        {S::Play, B::LeftShoulder, TAct::None},
        {S::Question, B::A, TAct::Yes},
        {S::Question, B::B, TAct::No},
        {S::Question, B::Start, TAct::None},
        {S::Question, B::DpadDown, TAct::None},
        {S::Bonus, B::DpadLeft, TAct::PrevKind},
        {S::Bonus, B::StickLeft, TAct::PrevKind},
        {S::Bonus, B::DpadRight, TAct::NextKind},
        {S::Bonus, B::StickRight, TAct::NextKind},
        {S::Bonus, B::A, TAct::PickKind},
        {S::Bonus, B::B, TAct::None},
        {S::Bonus, B::Start, TAct::None},
        // The intro and the about window close on any button, not on the stick.
        {S::Intro, B::StickLeft, TAct::None},
        {S::Intro, B::StickRight, TAct::None},
    };
    for (const TButtonCase& c : cases) {
        TPadMapper m;
        const auto out = Tap(m, c.Button, {c.Scene});
        const TAct got = out.empty() ? TAct::None : out[0].Act;
        EXPECT_LE(out.size(), 1u);
        EXPECT_EQ(got, c.Act) << PadButtonName(c.Button) << " in scene " << int(c.Scene) << ": "
                              << ActName(got) << ", not " << ActName(c.Act);
    }
    for (std::size_t b = 0; b < std::size_t(B::StickLeft); ++b) {
        TPadMapper m;
        EXPECT_EQ(Tap(m, B(b), {S::Intro}), (std::vector<TPlayerInput>{{TAct::Close, 0}}))
            << PadButtonName(B(b));
    }
}

TEST(PadMapping, NoButtonIsBoundTwiceInAScene) {
    const auto table = PadBindings();
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j)
            EXPECT_FALSE(table[i].Scene == table[j].Scene && table[i].Button == table[j].Button)
                << PadButtonName(table[i].Button) << " is bound twice";
}

TEST(PadMapping, AButtonActsOnItsReleaseOncePerPress) {
    TPadMapper m;
    const TInputContext play{S::Play};
    // Released without a press seen (held when the pad was plugged in): nothing.
    EXPECT_TRUE(m.Released(1, B::A, play).empty());
    m.Pressed(1, B::A, play);
    m.Pressed(1, B::A, play); // a press told twice is one press
    EXPECT_EQ(Show(m.Released(1, B::A, play)), "drop(0) ");
    EXPECT_TRUE(m.Released(1, B::A, play).empty());
    // Two pads hold their buttons apart; a pad forgotten (pulled out) drops what it held.
    m.Pressed(1, B::A, play);
    m.Pressed(2, B::A, play);
    m.Forget(1);
    EXPECT_TRUE(m.Released(1, B::A, play).empty());
    EXPECT_EQ(Show(m.Released(2, B::A, play)), "drop(0) ");
}

TEST(PadMapping, APressCountsOnlyInTheSceneItWasMadeIn) {
    TPadMapper m;
    // Back pressed in play asks whether to break the game; its release must not answer.
    m.Pressed(1, B::A, {S::Play});
    EXPECT_TRUE(m.Released(1, B::A, {S::Question}).empty());
    EXPECT_EQ(Show(Tap(m, B::A, {S::Question})), "yes(0) ");
}

TEST(PadMapping, TheStickPressesPastOneMarkAndReleasesInsideAnother) {
    struct TCase {
        std::vector<int> Values; // the first is where the stick rests when the pad is opened
        std::string Inputs;
    };
    const TCase cases[] = {
        {{0, -kStickPress, -kStickRelease, -kStickRelease + 1}, "shift left(0) "},
        {{0, kStickPress, kStickRelease, kStickRelease - 1}, "shift right(0) "},
        // Not far enough, and back: nothing.
        {{0, -kStickPress + 1, 0, kStickPress - 1, 0}, ""},
        // From left straight over to right: the left is released, the right pressed.
        {{0, -32768, 32767, 0}, "shift left(0) shift right(0) "},
        // Resting past the mark when opened: nothing until it has come back once.
        {{-32768, 0, -32768, 0}, "shift left(0) "},
        {{-32768, -32768, -20000}, ""},
        // Jitter beyond the mark while held is one press.
        {{0, -20000, -9000, -20000, 0}, "shift left(0) "},
    };
    for (const TCase& c : cases) {
        TPadMapper m;
        std::vector<TPlayerInput> all;
        for (int v : c.Values) {
            auto out = m.StickMoved(3, v, {S::Play});
            all.insert(all.end(), out.begin(), out.end());
        }
        std::string values;
        for (int v : c.Values)
            values += std::to_string(v) + " ";
        EXPECT_EQ(Show(all), c.Inputs) << "stick at " << values;
    }
}

TEST(PadMapping, TheLettersAreEveryPrintableCharacterOnce) {
    const std::string_view letters = PadLetters();
    ASSERT_EQ(letters.size(), 95u);
    EXPECT_EQ(letters.front(), 'A');
    for (int c = 32; c <= 126; ++c)
        EXPECT_EQ(std::count(letters.begin(), letters.end(), char(c)), 1) << "character " << c;
}

// The name entry as the game keeps it: the typed name, and what Type, RubOut and Enter do to it.
struct TNameLine {
    std::string Name;
    bool Entered = false;
    static constexpr std::size_t kMax = 12;
    TInputContext Ctx() const { return {S::NameEntry, Name.size(), kMax}; }
    void Take(const std::vector<TPlayerInput>& inputs) {
        for (const TPlayerInput& in : inputs) {
            if (in.Act == TAct::Type && Name.size() < kMax)
                Name += char(in.Value);
            else if (in.Act == TAct::RubOut && !Name.empty())
                Name.pop_back();
            else if (in.Act == TAct::Enter)
                Entered = true;
        }
    }
};

// Buttons by letters: u d l r (d-pad), a b, s (Start), < > (the stick).
void Play(TPadMapper& m, TNameLine& line, std::string_view buttons) {
    for (char c : buttons) {
        const B b = c == 'u'   ? B::DpadUp
                    : c == 'd' ? B::DpadDown
                    : c == 'l' ? B::DpadLeft
                    : c == 'r' ? B::DpadRight
                    : c == 'a' ? B::A
                    : c == 'b' ? B::B
                    : c == 's' ? B::Start
                    : c == 'x' ? B::X
                               : B::Count;
        if (c == '<' || c == '>') {
            line.Take(m.StickMoved(1, 0, line.Ctx()));
            line.Take(m.StickMoved(1, c == '<' ? -32768 : 32767, line.Ctx()));
            line.Take(m.StickMoved(1, 0, line.Ctx()));
            continue;
        }
        ASSERT_NE(b, B::Count) << c;
        m.Pressed(1, b, line.Ctx());
        line.Take(m.Released(1, b, line.Ctx()));
    }
}

TEST(PadNameEntry, UpAndDownShowTheLetterBeingChosenAndRightOrATakeIt) {
    struct TCase {
        std::string Before;
        std::string Buttons;
        std::string After;
    };
    const TCase cases[] = {
        {"", "u", "A"},
        {"", "d", "A"},
        {"", "uu", "B"},
        {"", "uud", "A"},
        {"", "dd", " "},    // down from the first letter wraps round to the last
        {"", "ddu", "A"},   // and back
        {"", "uuru", "BA"}, // right takes the B; up starts the next letter at A
        {"", "uuau", "BA"},
        {"", "uu>uuu", "BC"}, // the stick as the d-pad
        {"", "ux", "A"},      // other buttons leave the letter alone
        // Left or B rub out the letter being chosen, then the ones taken.
        {"AB", "uul", "AB"},
        {"AB", "uulb", "A"},
        {"AB", "<", "A"},
        {"", "bl", ""},
        // A name kept from the last entry goes on from its end.
        {"Ann", "uuu", "AnnC"},
        // A full name takes no new letter until one is rubbed out.
        {"ABCDEFGHIJKL", "uu", "ABCDEFGHIJKL"},
        {"ABCDEFGHIJKL", "luu", "ABCDEFGHIJKB"},
        {"ABCDEFGHIJK", "uuu", "ABCDEFGHIJKC"},
    };
    for (const TCase& c : cases) {
        TPadMapper m;
        TNameLine line{c.Before};
        Play(m, line, c.Buttons);
        EXPECT_EQ(line.Name, c.After) << "\"" << c.Before << "\" + " << c.Buttons;
        EXPECT_FALSE(line.Entered);
    }
    // Nothing is typed into a full name, not even a letter the game would refuse.
    TPadMapper m;
    EXPECT_TRUE(Tap(m, B::DpadUp, {S::NameEntry, 12, 12}).empty());
}

TEST(PadNameEntry, UpRunsThroughEveryLetterAndComesBack) {
    TPadMapper m;
    TNameLine line;
    std::string seen;
    for (std::size_t i = 0; i <= PadLetters().size(); ++i) {
        Play(m, line, "u");
        ASSERT_EQ(line.Name.size(), 1u);
        seen += line.Name;
    }
    EXPECT_EQ(seen, std::string(PadLetters()) + "A");
}

TEST(PadNameEntry, StartIsEnterWithTheLetterShown) {
    TPadMapper m;
    TNameLine line;
    Play(m, line, "uus");
    EXPECT_TRUE(line.Entered);
    EXPECT_EQ(line.Name, "B");
    // After Enter, up begins a fresh letter instead of changing the B.
    line.Entered = false;
    Play(m, line, "u");
    EXPECT_EQ(line.Name, "BA");
}

TEST(PadNameEntry, AKeyTypedMeanwhileEndsTheLetterBeingChosen) {
    TPadMapper m;
    TNameLine line;
    Play(m, line, "uu"); // B being chosen
    line.Name += 'x';    // typed on the keyboard
    Play(m, line, "u");
    EXPECT_EQ(line.Name, "BxA");
    line.Name.pop_back(); // Backspace on the keyboard
    Play(m, line, "u");
    EXPECT_EQ(line.Name, "BxA");
}

TEST(PadNameEntry, LeavingTheEntryEndsTheLetterBeingChosen) {
    TPadMapper m;
    TNameLine line;
    Play(m, line, "uu");
    Tap(m, B::A, {S::Play}, 1); // a game in between
    Play(m, line, "u");
    EXPECT_EQ(line.Name, "BA");
}

} // namespace
