// Names as the player types them: each key press as the toolkit delivers it to the window, and
// what the name entry holds after it. The font and the file hold ASCII only: a letter with a mark
// is typed as its base letter, a ligature as its letters, and a character with no ASCII form
// types nothing and leaves the entry where it was.
#include "tests/support/game_fixture.h"
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <string>
#include <vector>

namespace {

// A key press: the text it types (UTF-8), or Backspace.
struct TPress {
    const char* Text;
    bool Backspace = false;
};
const TPress kBackspace{"", true};

struct TypingCase {
    const char* name;
    std::vector<TPress> presses;
    std::string entered;
};

void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << c.name;
}

class NameTypingTest : public GameFixture, public ::testing::WithParamInterface<TypingCase> {
protected:
    void Press(const TPress& p) {
        const QString text = p.Backspace ? QStringLiteral("\b") : QString::fromUtf8(p.Text);
        const int key = p.Backspace ? Qt::Key_Backspace : Qt::Key_unknown;
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(MainWidget(), &e);
    }
};

TEST_P(NameTypingTest, TheEntryHoldsTheNameAsTypedInTheFontsLetters) {
    const TypingCase& c = GetParam();
    ASSERT_NE(MainWidget(), nullptr);
    G().PlayerName.clear();
    StartGame();
    EndGame(1);
    ASSERT_TRUE(G().EnteringName);
    for (const TPress& p : c.presses) {
        const std::string before = G().PlayerName;
        const TBitmap screen = W->Picture();
        Press(p);
        // A press that enters nothing leaves the entry as it stands, on the screen too.
        if (G().PlayerName == before) {
            EXPECT_TRUE(UnchangedOutside(screen)) << "after \"" << p.Text << "\"";
        }
    }
    EXPECT_EQ(G().PlayerName, c.entered);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, NameTypingTest,
    ::testing::Values(
        TypingCase{"PlainAscii", {{"A"}, {"d"}, {"a"}, {" "}, {"7"}, {"~"}}, "Ada 7~"},
        TypingCase{"AccentsAndTilde",
                   {{"J"}, {"o"}, {"s"}, {"é"}, {" "}, {"Ñ"}, {"u"}, {"ñ"}, {"e"}, {"z"}},
                   "Jose Nunez"},
        TypingCase{"MarksOfManyLanguages",
                   {{"Å"}, {"ç"}, {"ü"}, {"ő"}, {"ş"}, {"ž"}, {"ą"}, {"ė"}, {"ĩ"}, {"ǖ"}},
                   "Acuoszaeiu"},
        TypingCase{"LettersOfTheirOwn", {{"Ø"}, {"ø"}, {"Ł"}, {"đ"}, {"ı"}, {"Þ"}}, "OoLdiTH"},
        TypingCase{"SharpSTypesTwoLetters", {{"S"}, {"t"}, {"r"}, {"a"}, {"ß"}, {"e"}}, "Strasse"},
        TypingCase{"Ligatures", {{"Æ"}, {"ﬁ"}, {"œ"}, {"Ĳ"}}, "AEfioeIJ"},
        TypingCase{"CompatibilityForms", {{"Ａ"}, {"²"}, {"𝐁"}, {"ª"}}, "A2Ba"},
        TypingCase{"NoAsciiFormTypesNothing",
                   {{"Z"}, {"€"}, {"Я"}, {"中"}, {"½"}, {"😀"}, {"\u0301"}, {"\u00ab"}},
                   "Z"},
        TypingCase{"DecomposedTextFromAnInputMethod", {{"e\u0301"}, {"n\u0303"}}, "en"},
        TypingCase{"BackspaceAfterAnAccentedLetter", {{"N"}, {"ö"}, kBackspace, {"e"}}, "Ne"},
        TypingCase{"BackspaceAfterSharpSTakesOneLetter", {{"ß"}, kBackspace}, "s"},
        TypingCase{
            "BackspaceAfterACharacterWithNone", {{"A"}, {"b"}, {"€"}, kBackspace, {"ẞ"}}, "ASS"},
        TypingCase{"SharpSAtElevenLettersEntersOne",
                   {{"a"},
                    {"b"},
                    {"c"},
                    {"d"},
                    {"e"},
                    {"f"},
                    {"g"},
                    {"h"},
                    {"i"},
                    {"j"},
                    {"k"},
                    {"ß"},
                    {"é"}},
                   "abcdefghijks"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
