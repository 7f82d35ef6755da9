// The keyboard's table: every key the game takes, what it does, and keys it leaves alone.
#include "input/keyboard.h"
#include <gtest/gtest.h>

namespace {

struct TKeyCase {
    int Key;
    unsigned Shift;
    TAct Act;
};

// What a key does, on its press or its release.
TAct ActOf(int key, unsigned shift, TInputScene scene = TInputScene::Play) {
    const TAct pressed = KeyPressed(key, shift, scene).Act;
    return pressed != TAct::None ? pressed : KeyReleased(key, shift, scene).Act;
}

TEST(KeyboardTable, EachKeyDoesWhatTheTableSays) {
    const TKeyCase cases[] = {
        {VK_LEFT, ssNone, TAct::ShiftLeft},
        {'K', ssNone, TAct::ShiftLeft},
        {VK_NUMPAD0 + 4, ssNone, TAct::ShiftLeft},
        {VK_RIGHT, ssNone, TAct::ShiftRight},
        {VK_OEM_1, ssNone, TAct::ShiftRight},
        {VK_NUMPAD0 + 6, ssNone, TAct::ShiftRight},
        {VK_UP, ssNone, TAct::Rotate},
        {'L', ssNone, TAct::Rotate},
        {VK_NUMPAD0 + 5, ssNone, TAct::Rotate},
        {VK_CLEAR, ssNone, TAct::Rotate},
        {VK_SPACE, ssNone, TAct::Drop},
        {'N', ssCtrl, TAct::NewGame},
        {'P', ssNone, TAct::Pause},
        {VK_PAUSE, ssNone, TAct::Pause},
        {'H', ssCtrl, TAct::TopTen},
        {'Q', ssCtrl, TAct::Exit},
        {VK_F1, ssNone, TAct::Help},
        // Keys the game leaves alone, and game keys with a modifier held.
        {VK_DOWN, ssNone, TAct::None},
        {'J', ssNone, TAct::None},
        {VK_NUMPAD0 + 8, ssNone, TAct::None},
        {VK_SPACE, ssCtrl, TAct::None},
        {VK_LEFT, ssCtrl, TAct::None},
        {'N', ssNone, TAct::None},
        {'H', ssNone, TAct::None},
        {'Q', ssNone, TAct::None},
        {'P', ssCtrl, TAct::None},
        {VK_ESCAPE, ssNone, TAct::None},
    };
    for (const TKeyCase& c : cases)
        EXPECT_EQ(ActOf(c.Key, c.Shift), c.Act)
            << "key " << c.Key << " shift " << c.Shift << ": " << ActName(c.Act);
}

// In the name entry letters are typed: a plain letter key does nothing else there, while the
// chords and the keys that type nothing still run their commands.
TEST(KeyboardTable, TheNameEntryTakesLettersAsLettersOnly) {
    const TKeyCase cases[] = {
        {'P', ssNone, TAct::None},          {'K', ssNone, TAct::None},
        {VK_SPACE, ssNone, TAct::None},     {VK_OEM_1, ssNone, TAct::None},
        {'Q', ssCtrl, TAct::Exit},          {'N', ssCtrl, TAct::NewGame},
        {VK_PAUSE, ssNone, TAct::Pause},    {VK_F1, ssNone, TAct::Help},
        {VK_LEFT, ssNone, TAct::ShiftLeft},
    };
    for (const TKeyCase& c : cases)
        EXPECT_EQ(ActOf(c.Key, c.Shift, TInputScene::NameEntry), c.Act)
            << "key " << c.Key << " shift " << c.Shift << ": " << ActName(c.Act);
}

// The game keys act when they come up, once per press; the commands when they go down, as a
// desktop's shortcuts do, so that a chord's keys may be let go in any order.
TEST(KeyboardTable, GameKeysActOnTheReleaseAndCommandsOnThePress) {
    EXPECT_EQ(KeyReleased(VK_SPACE).Act, TAct::Drop);
    EXPECT_EQ(KeyPressed(VK_SPACE).Act, TAct::None);
    EXPECT_EQ(KeyReleased(VK_LEFT).Act, TAct::ShiftLeft);
    EXPECT_EQ(KeyPressed(VK_LEFT).Act, TAct::None);
    EXPECT_EQ(KeyPressed('N', ssCtrl).Act, TAct::NewGame);
    EXPECT_EQ(KeyReleased('N', ssCtrl).Act, TAct::None);
    EXPECT_EQ(KeyPressed('P').Act, TAct::Pause);
    EXPECT_EQ(KeyReleased('P').Act, TAct::None);
}

TEST(KeyboardTable, NoKeyIsBoundTwice) {
    const auto table = KeyBindings();
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j)
            EXPECT_FALSE(table[i].Key == table[j].Key && table[i].Shift == table[j].Shift)
                << "key " << table[i].Key << " is bound twice";
}

TEST(KeyboardTable, TypedCharactersGoToTheNameEntry) {
    EXPECT_EQ(CharTyped('a'), (TPlayerInput{TAct::Type, 'a'}));
    EXPECT_EQ(CharTyped(' '), (TPlayerInput{TAct::Type, ' '}));
    EXPECT_EQ(CharTyped('~'), (TPlayerInput{TAct::Type, '~'}));
    EXPECT_EQ(CharTyped(13), (TPlayerInput{TAct::Enter, 0}));
    EXPECT_EQ(CharTyped(8), (TPlayerInput{TAct::RubOut, 0}));
    EXPECT_EQ(CharTyped(27).Act, TAct::None);
    EXPECT_EQ(CharTyped(127).Act, TAct::None);
    EXPECT_EQ(CharTyped(char(0xe9)).Act, TAct::None);
}

} // namespace
