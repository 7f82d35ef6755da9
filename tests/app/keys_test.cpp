// The game keys: the key codes of the toolkit's keys, the commands of the released codes, and
// presses and releases that are only auto-repeat; keys with Ctrl in the name entry.
#include "platform/keys.h"
#include "tests/support/play_fixture.h"
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <vector>

namespace {

enum class TEffect { Rotate, Left, Right, Drop, Nothing };

struct KeyCase {
    int code;
    TEffect effect;
};

// GoogleTest finds this by argument-dependent lookup and prints the code in its messages instead
// of the raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << "code " << c.code;
}

// The piece at column 4, rows 8..10, kinds 1, 2, 3, in an otherwise empty glass.
void ExpectEffect(const TGameState& w, TEffect effect) {
    // Checks the piece and the glass together, since a falling piece is also stored in the glass:
    // a move that updated only one of them would fail here. k0 is the top stone's kind, k2 the
    // bottom one's.
    auto at = [&](int col, int k0, int k1, int k2) {
        EXPECT_EQ(w.Piece[0].Col, col);
        EXPECT_EQ(w.Piece[2].Row, 10);
        EXPECT_EQ(w.Piece[0].Kind, k0);
        EXPECT_EQ(w.Piece[1].Kind, k1);
        EXPECT_EQ(w.Piece[2].Kind, k2);
        EXPECT_EQ(w.Glass(col, 8), k0);
        EXPECT_EQ(w.Glass(col, 10), k2);
    };
    switch (effect) {
    // The bottom stone goes to the top and the others move down one: 1, 2, 3 becomes 3, 1, 2.
    case TEffect::Rotate:
        return at(4, 3, 1, 2);
    case TEffect::Left:
        return at(3, 1, 2, 3);
    case TEffect::Right:
        return at(5, 1, 2, 3);
    case TEffect::Nothing:
        return at(4, 1, 2, 3);
    // The stones land in rows 17 to 19 with their order kept. The piece itself can't be checked
    // with at, because by then it is the next one, whose top stone is in row 1.
    case TEffect::Drop:
        EXPECT_EQ(w.Glass(4, 17), 1);
        EXPECT_EQ(w.Glass(4, 19), 3);
        EXPECT_EQ(w.Piece[0].Row, 1);
        return;
    }
}

class KeyUpTest : public PlayFixture, public ::testing::WithParamInterface<KeyCase> {
protected:
    // Every code gets a fixture of its own, so each case starts from the position that
    // ExpectEffect assumes.
    void SetUp() override {
        PlayFixture::SetUp();
        Setup({});
        PlacePiece(4, 10, 1, 2, 3);
    }
};

TEST_P(KeyUpTest, EachReleasedCodeGivesItsCommand) {
    W->FormKeyUp(GetParam().code);
    ExpectEffect(S(), GetParam().effect);
}

// Letters come as their capital's code: 75 is K, 76 is L. The codes 100 to 102 are keypad 4 to 6,
// and 98 and 104 are keypad 2 and 8, which do nothing. The code forms the test's name, so no code
// may appear twice.
INSTANTIATE_TEST_SUITE_P(
    Codes, KeyUpTest,
    ::testing::Values(KeyCase{12, TEffect::Rotate}, KeyCase{38, TEffect::Rotate},
                      KeyCase{76, TEffect::Rotate}, KeyCase{101, TEffect::Rotate},
                      KeyCase{37, TEffect::Left}, KeyCase{75, TEffect::Left},
                      KeyCase{100, TEffect::Left}, KeyCase{39, TEffect::Right},
                      KeyCase{102, TEffect::Right}, KeyCase{186, TEffect::Right},
                      KeyCase{32, TEffect::Drop}, KeyCase{40, TEffect::Nothing},
                      KeyCase{98, TEffect::Nothing}, KeyCase{104, TEffect::Nothing},
                      KeyCase{13, TEffect::Nothing}, KeyCase{'J', TEffect::Nothing}),
    [](const auto& info) { return "Code" + std::to_string(info.param.code); });

// ---- the toolkit's keys ----

struct QtKeyCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    int qtKey;
    bool keypad;
    std::uint32_t scanCode;
    int code;
};

void PrintTo(const QtKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class VirtualKeyTest : public ::testing::TestWithParam<QtKeyCase> {};

TEST_P(VirtualKeyTest, MapsTheToolkitKeyToItsCode) {
    const QtKeyCase& c = GetParam();
    EXPECT_EQ(VirtualKeyFromQt(c.qtKey, c.keypad, c.scanCode), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyTest,
    ::testing::Values(QtKeyCase{"Left", Qt::Key_Left, false, 113, 37},
                      QtKeyCase{"Up", Qt::Key_Up, false, 111, 38},
                      QtKeyCase{"Right", Qt::Key_Right, false, 114, 39},
                      QtKeyCase{"Down", Qt::Key_Down, false, 116, 40},
                      QtKeyCase{"Space", Qt::Key_Space, false, 65, 32},
                      QtKeyCase{"K", Qt::Key_K, false, 45, 75},
                      QtKeyCase{"L", Qt::Key_L, false, 46, 76},
                      QtKeyCase{"Semicolon", Qt::Key_Semicolon, false, 47, 186},
                      QtKeyCase{"KeyRightOfLOnAnotherLayout", Qt::Key_Odiaeresis, false, 47, 186},
                      QtKeyCase{"SemicolonElsewhere", Qt::Key_Semicolon, false, 0, 186},
                      QtKeyCase{"Keypad4NumLock", Qt::Key_4, true, 83, 100},
                      QtKeyCase{"Keypad5NumLock", Qt::Key_5, true, 84, 101},
                      QtKeyCase{"Keypad6NumLock", Qt::Key_6, true, 85, 102},
                      QtKeyCase{"Keypad4", Qt::Key_Left, true, 83, 37},
                      QtKeyCase{"Keypad5", Qt::Key_Clear, true, 84, 12},
                      QtKeyCase{"Keypad6", Qt::Key_Right, true, 85, 39},
                      QtKeyCase{"Keypad8", Qt::Key_Up, true, 80, 38},
                      QtKeyCase{"Digit4", Qt::Key_4, false, 13, '4'},
                      QtKeyCase{"F1", Qt::Key_F1, false, 67, 112},
                      QtKeyCase{"Pause", Qt::Key_Pause, false, 127, 19},
                      QtKeyCase{"F2", Qt::Key_F2, false, 68, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- releases as the toolkit reports them ----

using KeyRelease = PlayFixture;

// sendEvent delivers before it returns, so the event can live on the stack and the caller can
// check the effect at once. This constructor leaves the native scan code at 0, so the rule for
// scan code 47 plays no part.
void Release(QWidget* w, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    QKeyEvent e(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(w, &e);
}

TEST_F(KeyRelease, AnAutoRepeatedReleaseIsNoRelease) {
    Setup({});
    PlacePiece(4, 10, 1, 2, 3);
    QWidget* w = MainWidget();
    ASSERT_NE(w, nullptr);
    Release(w, Qt::Key_Left, Qt::NoModifier, true);
    Release(w, Qt::Key_Up, Qt::NoModifier, true);
    ExpectEffect(S(), TEffect::Nothing);
    // The same key without the repeat flag does move the piece, which shows that the releases
    // above reached the window and were ignored for the flag alone.
    Release(w, Qt::Key_Left, Qt::NoModifier, false);
    ExpectEffect(S(), TEffect::Left);
}

TEST_F(KeyRelease, TheKeypadDigitsWithNumLockMoveThePiece) {
    Setup({});
    PlacePiece(4, 10, 1, 2, 3);
    QWidget* w = MainWidget();
    ASSERT_NE(w, nullptr);
    Release(w, Qt::Key_6, Qt::KeypadModifier, false);
    ExpectEffect(S(), TEffect::Right);
    // Nothing means back at the start here: the 6 took the piece from column 4 to 5, and the 4
    // returns it to 4. The rotation below is then checked in the column that ExpectEffect expects.
    Release(w, Qt::Key_4, Qt::KeypadModifier, false);
    ExpectEffect(S(), TEffect::Nothing);
    Release(w, Qt::Key_5, Qt::KeypadModifier, false);
    ExpectEffect(S(), TEffect::Rotate);
}

void Press(QWidget* w, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    QKeyEvent e(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(w, &e);
}

// The commands from the keyboard, on the press, go through the buttons' own commands, guards and
// questions included; a held key's repeats do nothing more.
TEST_F(KeyRelease, TheCommandsHaveTheirShortcuts) {
    Setup({});
    QWidget* w = MainWidget();
    ASSERT_NE(w, nullptr);
    Press(w, Qt::Key_P, Qt::NoModifier, false);
    EXPECT_EQ(Play().Mode(), TMode::Paused);
    Press(w, Qt::Key_Pause, Qt::NoModifier, false);
    EXPECT_EQ(Play().Mode(), TMode::Running);
    Press(w, Qt::Key_H, Qt::ControlModifier, false);
    EXPECT_EQ(Play().Mode(), TMode::ListShown);
    Press(w, Qt::Key_P, Qt::NoModifier, false);
    EXPECT_EQ(Play().Mode(), TMode::Running);
    Press(w, Qt::Key_N, Qt::ControlModifier, false);
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes.back(), "Break current game?");
    EXPECT_EQ(Play().Mode(), TMode::Running) << "answered no: the game goes on";
    Press(w, Qt::Key_Q, Qt::ControlModifier, false);
    EXPECT_EQ(Boxes.back(), "Do you really want to exit the game?");
    EXPECT_EQ(Play().Mode(), TMode::Running);
    EXPECT_EQ(Boxes.size(), 2u);
    // A letter with Ctrl that is no shortcut does nothing, and a repeat is no press.
    Press(w, Qt::Key_P, Qt::ControlModifier, false);
    EXPECT_EQ(Play().Mode(), TMode::Running);
    Press(w, Qt::Key_P, Qt::NoModifier, true);
    EXPECT_EQ(Play().Mode(), TMode::Running);
}

// ---- a held key, as X servers repeat it ----

// An event of a held key as the server sends it: a press or a release at a time stamp.
struct THeld {
    bool Press;
    std::uint64_t Time;
};

// P held from 1000 to 2000 ms, repeated from 1660 every 40 ms, as a server without detectable
// auto-repeat sends it (release/press pairs of one time stamp) and as one with it (presses).
std::vector<THeld> HeldKey(bool pairs) {
    std::vector<THeld> events{{true, 1000}};
    for (std::uint64_t t = 1660; t < 2000; t += 40) {
        if (pairs)
            events.push_back({false, t});
        events.push_back({true, t});
    }
    events.push_back({false, 2000});
    return events;
}

void Send(QWidget* w, int key, const THeld& e) {
    QKeyEvent k(e.Press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, "p");
    k.setTimestamp(e.Time);
    QApplication::sendEvent(w, &k);
}

class HeldKeyTest : public PlayFixture, public ::testing::WithParamInterface<bool> {};

// The toolkit marks none of these as repeats, as it does not when the pair has not arrived whole.
TEST_P(HeldKeyTest, AHeldPPausesOnceAndThePressAfterContinues) {
    Setup({});
    QWidget* w = MainWidget();
    ASSERT_NE(w, nullptr);
    for (const THeld& e : HeldKey(GetParam()))
        Send(w, Qt::Key_P, e);
    EXPECT_EQ(Play().Mode(), TMode::Paused);
    Send(w, Qt::Key_P, {true, 2300});
    EXPECT_EQ(Play().Mode(), TMode::Running) << "a press again is a press";
}

INSTANTIATE_TEST_SUITE_P(Servers, HeldKeyTest, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "PressReleasePairs" : "PressesAlone");
                         });

// Presses that look like a repeat but are not: another key came between, or the key's release
// went to another window (a box that it opened) and it is pressed again later.
TEST(KeyRepeats, APressAfterAnotherKeyOrLongAfterIsARealPress) {
    constexpr std::uint32_t P = 33, Q = 24;
    TKeyRepeats r(500);
    EXPECT_FALSE(r.IsRepeatPress(P, 1000, false));
    EXPECT_TRUE(r.IsRepeatPress(P, 1500, false)) << "within the server's delay";
    EXPECT_FALSE(r.IsRepeatPress(Q, 1520, false));
    EXPECT_FALSE(r.IsRepeatPress(P, 1540, false)) << "only the key pressed last repeats";
    EXPECT_FALSE(r.IsRepeatPress(P, 2200, false)) << "its release was lost";
    EXPECT_FALSE(r.IsRepeatRelease(P, 2300, false));
    EXPECT_FALSE(r.IsRepeatPress(P, 2310, false)) << "released, then pressed again";
    EXPECT_TRUE(r.IsRepeatRelease(P, 2900, true)) << "the toolkit's own mark holds";
    EXPECT_TRUE(r.IsRepeatPress(P, 2900, false));
}

// ---- keys with Ctrl in the name entry ----

// Ctrl+H (Top 10) would type a Backspace, Ctrl+M an Enter, and on some desktops Ctrl with a
// letter types the letter: none of them edits the name.
TEST_F(KeyRelease, AKeyWithCtrlNeverEditsTheName) {
    G().PlayerName = "Ada";
    StartGame();
    EndGame(1);
    ASSERT_TRUE(G().EnteringName);
    QWidget* w = MainWidget();
    ASSERT_NE(w, nullptr);
    const struct {
        int Key;
        const char* Text;
    } chords[] = {
        {Qt::Key_H, "\b"}, {Qt::Key_M, "\r"}, {Qt::Key_A, "a"}, {Qt::Key_Backspace, "\b"}};
    for (const auto& c : chords) {
        QKeyEvent e(QEvent::KeyPress, c.Key, Qt::ControlModifier, QString::fromLatin1(c.Text));
        QApplication::sendEvent(w, &e);
        EXPECT_EQ(G().PlayerName, "Ada") << c.Text;
        EXPECT_TRUE(G().EnteringName) << c.Text;
    }
    // Without Ctrl, the same keys edit it.
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(w, &a);
    EXPECT_EQ(G().PlayerName, "Adaa");
}

} // namespace
