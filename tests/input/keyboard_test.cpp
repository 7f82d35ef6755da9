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
TPlayerInput InputOf(int key, unsigned shift, TInputScene scene = TInputScene::Play) {
    const TPlayerInput pressed = KeyPressed(key, shift, scene);
    return pressed.Act != TAct::None ? pressed : KeyReleased(key, shift, scene);
}

TAct ActOf(int key, unsigned shift, TInputScene scene = TInputScene::Play) {
    return InputOf(key, shift, scene).Act;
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
        // Replays: watch from the list or a game-over screen; the list's keys and the speeds
        // act only where they belong.
        {'R', ssNone, TAct::Watch},
        {'R', ssCtrl, TAct::None},
        {VK_DOWN, ssNone, TAct::None},
        {'8', ssNone, TAct::None},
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

// On the list the arrows move along its results and R watches the chosen one; while a replay
// is watched the digits set its speed, and the commands keep their keys.
TEST(KeyboardTable, TheListAndAReplayHaveKeysOfTheirOwn) {
    struct TSceneCase {
        TInputScene Scene;
        int Key;
        TPlayerInput Input;
    };
    const TSceneCase cases[] = {
        {TInputScene::List, VK_UP, {TAct::RowUp, 0}},
        {TInputScene::List, VK_DOWN, {TAct::RowDown, 0}},
        {TInputScene::List, 'R', {TAct::Watch, 0}},
        {TInputScene::List, VK_LEFT, {TAct::ShiftLeft, 0}},
        {TInputScene::List, '2', {}},
        {TInputScene::Play, VK_UP, {TAct::Rotate, 0}},
        {TInputScene::Play, 'R', {TAct::Watch, 0}},
        {TInputScene::Replay, '1', {TAct::Speed, 1}},
        {TInputScene::Replay, '2', {TAct::Speed, 2}},
        {TInputScene::Replay, '4', {TAct::Speed, 4}},
        {TInputScene::Replay, '8', {TAct::Speed, 8}},
        {TInputScene::Replay, '3', {}},
        {TInputScene::Replay, VK_UP, {TAct::Rotate, 0}},
        {TInputScene::Replay, 'P', {TAct::Pause, 0}},
        {TInputScene::Replay, 'R', {TAct::Watch, 0}},
        // Races from the list, a replay and a game-over screen; the day's stones from the start
        // prompt alone.
        {TInputScene::List, 'C', {TAct::Race, 0}},
        {TInputScene::Replay, 'C', {TAct::Race, 0}},
        {TInputScene::Idle, 'C', {TAct::Race, 0}},
        {TInputScene::Play, 'C', {}},
        {TInputScene::Idle, 'D', {TAct::Today, 0}},
        {TInputScene::Play, 'D', {}},
        {TInputScene::List, 'D', {}},
        {TInputScene::NameEntry, 'C', {}},
        {TInputScene::NameEntry, 'D', {}},
        {TInputScene::NameEntry, 'R', {}},
        {TInputScene::NameEntry, '8', {}},
        {TInputScene::NameEntry, VK_DOWN, {}},
    };
    for (const TSceneCase& c : cases)
        EXPECT_EQ(InputOf(c.Key, ssNone, c.Scene), c.Input)
            << "key " << c.Key << " in scene " << int(c.Scene);
    EXPECT_EQ(KeyPressed('Q', ssCtrl, TInputScene::Replay).Act, TAct::Exit);
}

// In the bonus window the arrows move the frame, up and down by a row, and Enter or Space takes
// the framed kind, all on the release; no other key does anything there, the commands neither.
TEST(KeyboardTable, TheBonusWindowTakesItsOwnKeysOnly) {
    struct TBonusCase {
        int Key;
        unsigned Shift;
        TPlayerInput Input;
    };
    const TBonusCase cases[] = {
        {VK_LEFT, ssNone, {TAct::PrevKind, 0}},
        {VK_RIGHT, ssNone, {TAct::NextKind, 0}},
        {VK_UP, ssNone, {TAct::PrevKind, kByRow}},
        {VK_DOWN, ssNone, {TAct::NextKind, kByRow}},
        {VK_RETURN, ssNone, {TAct::PickKind, 0}},
        {VK_SPACE, ssNone, {TAct::PickKind, 0}},
        {'K', ssNone, {}},
        {VK_NUMPAD0 + 4, ssNone, {}},
        {'P', ssNone, {}},
        {VK_PAUSE, ssNone, {}},
        {'Q', ssCtrl, {}},
        {'N', ssCtrl, {}},
        {VK_F1, ssNone, {}},
        {VK_RETURN, ssCtrl, {}},
    };
    for (const TBonusCase& c : cases) {
        EXPECT_EQ(KeyReleased(c.Key, c.Shift, TInputScene::Bonus), c.Input) << "key " << c.Key;
        EXPECT_EQ(KeyPressed(c.Key, c.Shift, TInputScene::Bonus).Act, TAct::None)
            << "key " << c.Key;
    }
    EXPECT_EQ(KeyReleased(VK_RETURN).Act, TAct::None) << "Enter in play does nothing";
}

TEST(KeyboardTable, NoKeyIsBoundTwiceInOneScene) {
    const auto table = KeyBindings();
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j)
            EXPECT_FALSE(table[i].Key == table[j].Key && table[i].Shift == table[j].Shift &&
                         table[i].OnPress == table[j].OnPress && table[i].Scene == table[j].Scene)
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
