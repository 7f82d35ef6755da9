// The keyboard's table: every key the game takes, what it does, and keys it leaves alone.
#include "base/virtual_keys.h"
#include "input/keyboard.h"
#include <gtest/gtest.h>

namespace {

struct TKeyCase {
    int Key;
    unsigned Mods;
    TAct Act;
};

TEST(KeyboardTable, EachKeyDoesWhatTheTableSays) {
    const TKeyCase cases[] = {
        {VK_LEFT, kmNone, TAct::ShiftLeft},
        {'K', kmNone, TAct::ShiftLeft},
        {VK_NUMPAD0 + 4, kmNone, TAct::ShiftLeft},
        {VK_RIGHT, kmNone, TAct::ShiftRight},
        {VK_OEM_1, kmNone, TAct::ShiftRight},
        {VK_NUMPAD0 + 6, kmNone, TAct::ShiftRight},
        {VK_UP, kmNone, TAct::Rotate},
        {'L', kmNone, TAct::Rotate},
        {VK_NUMPAD0 + 5, kmNone, TAct::Rotate},
        {VK_CLEAR, kmNone, TAct::Rotate},
        {VK_SPACE, kmNone, TAct::Drop},
        // Keys the game leaves alone, and game keys with a modifier held.
        {VK_DOWN, kmNone, TAct::None},
        {'J', kmNone, TAct::None},
        {VK_NUMPAD0 + 8, kmNone, TAct::None},
        {VK_SPACE, kmCtrl, TAct::None},
        {VK_LEFT, kmCtrl, TAct::None},
    };
    for (const TKeyCase& c : cases)
        EXPECT_EQ(KeyReleased(c.Key, c.Mods).Act, c.Act)
            << "key " << c.Key << " mods " << c.Mods << ": " << ActName(c.Act);
}

TEST(KeyboardTable, NoKeyIsBoundTwice) {
    const auto table = KeyBindings();
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j)
            EXPECT_FALSE(table[i].Key == table[j].Key && table[i].Mods == table[j].Mods)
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
