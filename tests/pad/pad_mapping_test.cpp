// The pad's mapping as tables, without SDL: what each button does in each scene, that it acts
// on its release once per press, the presses dropped while the game has no focus, the stick's
// two thresholds, and the name entry by pad with its held up and down.
#include "pad/pad_mapping.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using B = TPadButton;
using S = TInputScene;

std::vector<TPlayerInput> Tap(TPadMapper& m, B button, const TInputContext& ctx, int pad = 7) {
    std::vector<TPlayerInput> out = m.Pressed(pad, button, ctx);
    const std::vector<TPlayerInput> more = m.Released(pad, button, ctx);
    out.insert(out.end(), more.begin(), more.end());
    return out;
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
    bool NoGame = false; // on the list: no game under it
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
        {S::Play, B::Guide, TAct::Exit},
        {S::Play, B::Y, TAct::Help},
        {S::Play, B::X, TAct::Sound},
        {S::Play, B::LeftShoulder, TAct::None},
        // The start prompt: Start and A begin a game; the rest as in play.
        {S::Idle, B::Start, TAct::NewGame},
        {S::Idle, B::A, TAct::NewGame},
        {S::Idle, B::Back, TAct::NewGame},
        {S::Idle, B::RightShoulder, TAct::TopTen},
        {S::Idle, B::Guide, TAct::Exit},
        {S::Idle, B::Y, TAct::Help},
        {S::Idle, B::X, TAct::Sound},
        {S::Idle, B::DpadLeft, TAct::ShiftLeft},
        {S::Idle, B::LeftShoulder, TAct::Today},
        // The list over a paused game: Start continues it; over none, Start begins one. A
        // watches on either.
        {S::List, B::Start, TAct::Pause},
        {S::List, B::Start, TAct::NewGame, true},
        {S::List, B::A, TAct::Watch},
        {S::List, B::A, TAct::Watch, true},
        {S::List, B::DpadUp, TAct::RowUp, true},
        {S::List, B::DpadDown, TAct::RowDown},
        {S::List, B::Back, TAct::NewGame},
        {S::List, B::Guide, TAct::Exit, true},
        {S::List, B::X, TAct::Sound},
        // The left shoulder races the chosen result, over a game or none.
        {S::List, B::LeftShoulder, TAct::Race},
        {S::List, B::LeftShoulder, TAct::Race, true},
        // B leaves only a replay: on the list, over a game or none, it is play's, which the list
        // does not take.
        {S::List, B::B, TAct::Rotate},
        {S::List, B::B, TAct::Rotate, true},
        // A replay: B leaves it; the rest as in play.
        {S::Replay, B::B, TAct::Exit},
        {S::Replay, B::Guide, TAct::Exit},
        {S::Replay, B::Start, TAct::Pause},
        {S::Replay, B::Y, TAct::Help},
        {S::Replay, B::LeftShoulder, TAct::Race},
        // The name entry: the commands the letters leave free.
        {S::NameEntry, B::Guide, TAct::Exit},
        {S::NameEntry, B::Y, TAct::Help},
        {S::NameEntry, B::X, TAct::Sound},
        {S::NameEntry, B::Back, TAct::None},
        {S::NameEntry, B::RightShoulder, TAct::None},
        {S::NameEntry, B::LeftShoulder, TAct::None},
        {S::Question, B::A, TAct::Yes},
        {S::Question, B::B, TAct::No},
        {S::Question, B::Start, TAct::None},
        {S::Question, B::DpadDown, TAct::None},
        {S::Question, B::Guide, TAct::None},
        {S::Question, B::X, TAct::None},
        {S::Bonus, B::DpadLeft, TAct::PrevKind},
        {S::Bonus, B::StickLeft, TAct::PrevKind},
        {S::Bonus, B::DpadRight, TAct::NextKind},
        {S::Bonus, B::StickRight, TAct::NextKind},
        {S::Bonus, B::A, TAct::PickKind},
        {S::Bonus, B::B, TAct::None},
        {S::Bonus, B::Start, TAct::None},
        {S::Bonus, B::Y, TAct::None},
        // The intro and the about window close on any button, not on the stick.
        {S::Intro, B::StickLeft, TAct::None},
        {S::Intro, B::StickRight, TAct::None},
    };
    for (const TButtonCase& c : cases) {
        TPadMapper m;
        TInputContext ctx{c.Scene};
        ctx.NoGame = c.NoGame;
        const auto out = Tap(m, c.Button, ctx);
        const TAct got = out.empty() ? TAct::None : out[0].Act;
        EXPECT_LE(out.size(), 1u);
        EXPECT_EQ(got, c.Act) << PadButtonName(c.Button) << " in scene " << int(c.Scene)
                              << (c.NoGame ? " over no game" : "") << ": " << ActName(got)
                              << ", not " << ActName(c.Act);
    }
    for (std::size_t b = 0; b < std::size_t(B::StickLeft); ++b) {
        TPadMapper m;
        EXPECT_EQ(Tap(m, B(b), {S::Intro}), (std::vector<TPlayerInput>{{TAct::Close, 0}}))
            << PadButtonName(B(b));
    }
}

TEST(PadMapping, ThePlayersCommandsAreReachedWhereverAGameOrItsPromptShows) {
    // Exit game, the help and the sound switch, from every scene but the windows in front.
    for (S scene : {S::Play, S::Idle, S::List, S::Replay, S::NameEntry}) {
        std::set<TAct> reached;
        for (std::size_t b = 0; b < kPadButtons; ++b) {
            TPadMapper m;
            for (const TPlayerInput& in : Tap(m, B(b), {scene, 0, 12}))
                reached.insert(in.Act);
        }
        for (TAct act : {TAct::Exit, TAct::Help, TAct::Sound})
            EXPECT_TRUE(reached.count(act)) << ActName(act) << " in scene " << int(scene);
    }
}

TEST(PadMapping, PressesWhileTheGameHasNoFocusAreDroppedNotKept) {
    TInputContext away{S::Play};
    away.Focused = false;
    const TInputContext here{S::Play};
    struct TCase {
        bool PressHere, ReleaseHere;
        std::string Inputs;
    };
    const TCase cases[] = {
        {true, true, "pause(0) "},
        {false, false, ""},
        // Pressed away, released back in the game: the press was never taken.
        {false, true, ""},
        // Pressed in the game, released away: dropped too.
        {true, false, ""},
    };
    for (const TCase& c : cases) {
        TPadMapper m;
        std::vector<TPlayerInput> all = m.Pressed(1, B::Start, c.PressHere ? here : away);
        const auto more = m.Released(1, B::Start, c.ReleaseHere ? here : away);
        all.insert(all.end(), more.begin(), more.end());
        // Nothing comes later either.
        const auto later = m.Released(1, B::Start, here);
        all.insert(all.end(), later.begin(), later.end());
        EXPECT_EQ(Show(all), c.Inputs) << "pressed " << (c.PressHere ? "here" : "away")
                                       << ", released " << (c.ReleaseHere ? "here" : "away");
    }
    // The name entry's up acts on the press: not while away.
    TPadMapper m;
    TInputContext entry{S::NameEntry, 0, 12};
    entry.Focused = false;
    EXPECT_TRUE(m.Pressed(1, B::DpadUp, entry).empty());
    EXPECT_TRUE(m.Tick(1000, entry).empty());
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

TEST(PadNameEntry, TheLettersComeAToZFirstAndReachEveryCharacterOfTheFont) {
    const std::string_view letters = PadLetters();
    EXPECT_EQ(letters.substr(0, 37), "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789");
    std::string all(letters);
    for (char c = 'a'; c <= 'z'; ++c)
        all += c; // the small letters, by the left shoulder
    std::ranges::sort(all);
    std::string printable;
    for (int c = 32; c <= 126; ++c)
        printable += char(c);
    EXPECT_EQ(all, printable);
}

// The name entry as the game keeps it: the typed name, and what Type, RubOut and Enter do to it;
// the marked letter as the screen is told of it.
struct TNameLine {
    std::string Name;
    bool Entered = false;
    bool Marked = false;
    static constexpr std::size_t kMax = 12;
    TInputContext Ctx() const { return {S::NameEntry, Name.size(), kMax}; }
    void Take(const std::vector<TPlayerInput>& inputs) {
        for (const TPlayerInput& in : inputs) {
            if (in.Act == TAct::Type && Name.size() < kMax && !(Name.empty() && in.Value == ' '))
                Name += char(in.Value);
            else if (in.Act == TAct::RubOut && !Name.empty())
                Name.pop_back();
            else if (in.Act == TAct::Enter)
                Entered = true;
            else if (in.Act == TAct::MarkLetter)
                Marked = in.Value != 0;
        }
    }
};

// Buttons by letters: u d l r (d-pad), a b, s (Start), c (left shoulder: the case), o (right
// shoulder), < > (the stick).
void Play(TPadMapper& m, TNameLine& line, std::string_view buttons) {
    for (char c : buttons) {
        const B b = c == 'u'   ? B::DpadUp
                    : c == 'd' ? B::DpadDown
                    : c == 'l' ? B::DpadLeft
                    : c == 'r' ? B::DpadRight
                    : c == 'a' ? B::A
                    : c == 'b' ? B::B
                    : c == 's' ? B::Start
                    : c == 'c' ? B::LeftShoulder
                    : c == 'o' ? B::RightShoulder
                               : B::Count;
        if (c == '<' || c == '>') {
            line.Take(m.StickMoved(1, 0, line.Ctx()));
            line.Take(m.StickMoved(1, c == '<' ? -32768 : 32767, line.Ctx()));
            line.Take(m.StickMoved(1, 0, line.Ctx()));
            continue;
        }
        ASSERT_NE(b, B::Count) << c;
        line.Take(m.Pressed(1, b, line.Ctx()));
        line.Take(m.Released(1, b, line.Ctx()));
    }
}

std::string Ups(int n) {
    return std::string(std::size_t(n), 'u');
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
        {"", "dd", "~"},  // down from the first letter wraps round to the last
        {"", "ddu", "A"}, // and back
        {"", Ups(26), "Z"},
        // A name does not begin with a space: the first letter goes from Z to the digits.
        {"", Ups(27), "0"},
        {"", "u" + Ups(26) + "d", "Z"},
        {"P", Ups(27), "P "},
        {"", "uuru", "BA"}, // right takes the B; up starts the next letter at A
        {"", "uuau", "BA"},
        {"", "uu>uuu", "BC"}, // the stick as the d-pad
        {"", "uo", "A"},      // other buttons leave the letter alone
        // The left shoulder: small letters for this letter and the ones after, until pressed
        // again; a digit or a sign has no small form.
        {"", "uuc", "b"},
        {"", "ucruu", "ab"},
        {"", "ucrcu", "aA"},
        {"", "cu", "a"},
        {"", Ups(28) + "c", "1"},
        {"", Ups(28) + "cr" + "u", "1a"},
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

TEST(PadNameEntry, PadTakesTwentyFivePresses) {
    TPadMapper m;
    TNameLine line;
    const std::string buttons = Ups(16) + "r" + "ucr" + "uuuu" + "s";
    Play(m, line, buttons);
    EXPECT_EQ(line.Name, "Pad");
    EXPECT_TRUE(line.Entered);
    EXPECT_EQ(buttons.size(), 25u);
}

TEST(PadNameEntry, UpRunsThroughEveryLetterAndComesBack) {
    TPadMapper m;
    TNameLine line{"X"};
    std::string seen;
    for (std::size_t i = 0; i <= PadLetters().size(); ++i) {
        Play(m, line, "u");
        ASSERT_EQ(line.Name.size(), 2u);
        seen += line.Name[1];
    }
    EXPECT_EQ(seen, std::string(PadLetters()) + "A");
}

TEST(PadNameEntry, TheLetterBeingChosenIsMarkedUntilTakenRubbedOutOrEntered) {
    struct TCase {
        std::string Buttons;
        std::string Inputs;
    };
    const TCase cases[] = {
        {"u", "type(65) mark letter(1) "},
        {"uu", "type(65) mark letter(1) rub out(0) type(66) mark letter(1) "},
        {"ur", "type(65) mark letter(1) mark letter(0) "},
        {"ua", "type(65) mark letter(1) mark letter(0) "},
        {"ul", "type(65) mark letter(1) mark letter(0) rub out(0) "},
        {"us", "type(65) mark letter(1) mark letter(0) enter(0) "},
        // Nothing marked, nothing to take the mark from.
        {"r", ""},
        {"l", "rub out(0) "},
        {"s", "enter(0) "},
        {"c", ""},
    };
    for (const TCase& c : cases) {
        TPadMapper m;
        std::vector<TPlayerInput> all;
        std::size_t length = 3;
        for (char b : c.Buttons) {
            const B button = b == 'u'   ? B::DpadUp
                             : b == 'r' ? B::DpadRight
                             : b == 'a' ? B::A
                             : b == 'l' ? B::DpadLeft
                             : b == 'c' ? B::LeftShoulder
                                        : B::Start;
            const TInputContext ctx{S::NameEntry, length, 12};
            auto out = Tap(m, button, ctx);
            for (const TPlayerInput& in : out)
                length += in.Act == TAct::Type ? 1 : in.Act == TAct::RubOut ? -1 : 0;
            all.insert(all.end(), out.begin(), out.end());
        }
        EXPECT_EQ(Show(all), c.Inputs) << c.Buttons;
    }
}

TEST(PadNameEntry, AHeldUpOrDownGoesOnAfterADelayAtASteadyRate) {
    // Events at times (ms): p press, r release, t a pump's tick; e a tick with the entry left,
    // w a tick with the game away from the focus.
    struct TCase {
        B Button;
        std::vector<std::pair<char, std::uint64_t>> Events;
        std::string After;
    };
    const std::uint64_t d = kLetterRepeatDelayMs, r = kLetterRepeatMs;
    const TCase cases[] = {
        // Not before the delay.
        {B::DpadUp, {{'p', 0}, {'t', 16}, {'t', d - 1}}, "A"},
        {B::DpadUp, {{'p', 0}, {'t', d}}, "B"},
        {B::DpadUp, {{'p', 0}, {'t', d}, {'t', d + r - 1}}, "B"},
        {B::DpadUp, {{'p', 0}, {'t', d}, {'t', d + r}, {'t', d + 2 * r}}, "D"},
        // A pump that comes late brings one letter, not the ones it missed.
        {B::DpadUp, {{'p', 0}, {'t', d + 5 * r}}, "B"},
        {B::DpadUp, {{'p', 0}, {'t', d + 5 * r}, {'t', d + 6 * r - 1}}, "B"},
        {B::DpadDown, {{'p', 0}, {'t', d}, {'t', d + r}}, "}"},
        // Let go, it stops.
        {B::DpadUp, {{'p', 0}, {'t', d}, {'r', d + 1}, {'t', d + r}, {'t', d + 9 * r}}, "B"},
        // The entry left or the focus gone, it stops for good.
        {B::DpadUp, {{'p', 0}, {'e', d}, {'t', d + r}}, "A"},
        {B::DpadUp, {{'p', 0}, {'w', d}, {'t', d + r}}, "A"},
    };
    for (const TCase& c : cases) {
        TPadMapper m;
        TNameLine line;
        std::string trace;
        for (const auto& [what, at] : c.Events) {
            TInputContext ctx = line.Ctx();
            if (what == 'e')
                ctx.Scene = S::Play;
            if (what == 'w')
                ctx.Focused = false;
            if (what == 'p')
                line.Take(m.Pressed(1, c.Button, ctx, at));
            else if (what == 'r')
                line.Take(m.Released(1, c.Button, ctx));
            else
                line.Take(m.Tick(at, ctx));
            trace += std::string(1, what) + std::to_string(at) + " ";
        }
        EXPECT_EQ(line.Name, c.After) << PadButtonName(c.Button) << ": " << trace;
    }
    // A full name: a held up types nothing, now or later.
    TPadMapper m;
    EXPECT_TRUE(m.Pressed(1, B::DpadUp, {S::NameEntry, 12, 12}, 0).empty());
    EXPECT_TRUE(m.Tick(d, {S::NameEntry, 12, 12}).empty());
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

TEST(PadNameEntry, LeavingTheEntryEndsTheLetterBeingChosenAndTheSmallLetters) {
    TPadMapper m;
    TNameLine line;
    Play(m, line, "ucu");
    Tap(m, B::A, {S::Play}, 1); // a game in between
    Play(m, line, "u");
    EXPECT_EQ(line.Name, "bA");
}

} // namespace
