// The name entry and the list of the top ten.
#include "topten/topten_screen.h"
#include "ui/layout.h"
#include "ui/panels.h"
#include <algorithm>
#include <utility>

namespace {
// A name stops this far short of its score.
constexpr int kNameGap = 4;
// Where the underline ends beyond the name's width.
constexpr int kUnderlineExtra = 27;
} // namespace

TTopTenScreen::TTopTenScreen(TForm& form, const TBitmap& background, const TBitmapFont& font)
    : Form(form), Background(background), Font(font) {}

// The mask keeps the low eight bits of the drawn width: 90 stays 90, while 260 would come back as
// 4.
int TTopTenScreen::DrawName(const std::string& name) {
    return Font.DrawText(kNamePos.X, kNamePos.Y, Form.Canvas(), name, false) & 0xff;
}

// The right end is counted from the form's left edge, not from kNamePos.X: a width of 50 ends the
// line at x = 77.
void TTopTenScreen::DrawUnderline(int width) {
    Form.Canvas().Line(kNamePos.X, kNameUnderlineY, width + kUnderlineExtra, kNameUnderlineY);
}

void TTopTenScreen::ShowNameEntry(const std::string& name, int place, bool waiting) {
    static const std::string lengthTip =
        "   your name = " + std::to_string(kMaxNameLength) + " letters";
    static const std::pair<int, std::string> lines[] = {
        {30, "Game over."},
        {50, "Congratulations!!!"},
        {90, "Please, enter your name:"},
        {140, "Tips:"},
        {160, " * maximum length of"},
        {180, lengthTip},
        {200, " * to delete last letter"},
        {220, "   press <BackSpace>"},
        {240, " * press <Enter> after"},
        {260, "   typing your name"},
    };
    for (const auto& [y, text] : lines) {
        Font.DrawText(16, y, Form.Canvas(), text, false);
        // The place changes from call to call, so its line cannot stand in the static table, which
        // is built once; it goes in at 70, between the lines at 50 and 90.
        if (y == 50)
            Font.DrawText(16, 70, Form.Canvas(),
                          "You took the " + std::to_string(place) + " place.", false);
    }
    DrawUnderline(DrawName(name));
    // A repaint of the entry has covered the mark but not cleared MarkedLength, so the mark is
    // drawn again here if the name still has that length.
    KeepMark(name);
    if (waiting)
        ShowStoreWaiting();
}

void TTopTenScreen::ShowStoreWaiting() {
    Font.DrawText(EntryWaitingPos.X, EntryWaitingPos.Y, Form.Canvas(), WaitingText, false);
}

void TTopTenScreen::DrawTypedName(const std::string& name) {
    DrawUnderline(DrawName(name));
    KeepMark(name);
}

// Expects the name already shortened. Its new width tells where the removed letter stood, and a
// square of 20 pixels from there is restored from the background. The underline comes after the
// wipe, so that the wipe cannot cut into it.
void TTopTenScreen::EraseLastLetter(const std::string& name) {
    const int w = DrawName(name);
    const TRect wipe = Rect(w + kNamePos.X, kNamePos.Y, w + kNamePos.X + 20, kNamePos.Y + 20);
    Form.Canvas().CopyRect(wipe, Background.Canvas(), wipe);
    DrawUnderline(w);
    KeepMark(name);
}

// The old mark goes first, since MarkRect can hold only one place and is about to be overwritten.
// With on false, or an empty name, nothing is marked afterwards; the empty case must leave here
// because size() - 1 below would wrap round.
void TTopTenScreen::MarkLastLetter(const std::string& name, bool on) {
    WipeMark();
    if (!on || name.empty())
        return;
    // The letter's edges are the widths of the name without it and with it: for "ABC" the mark
    // runs from the width of "AB" to the width of "ABC".
    const int left = kNamePos.X + Font.Width(name.substr(0, name.size() - 1));
    const int right = kNamePos.X + Font.Width(name);
    const int top = kNameUnderlineY + LetterMarkBelow;
    MarkedLength = name.size();
    MarkRect = Rect(left, top, right, top + LetterMarkRows);
    for (int y = MarkRect.Top; y < MarkRect.Bottom; ++y)
        Form.Canvas().Line(MarkRect.Left, y, MarkRect.Right, y);
}

// Only the length is compared, not the letters, so changing the last letter for another keeps the
// mark and fits it to the new letter's width.
void TTopTenScreen::KeepMark(const std::string& name) {
    if (MarkedLength == 0)
        return;
    if (name.size() == MarkedLength)
        MarkLastLetter(name, true);
    else
        WipeMark();
}

// MarkRect means something only while MarkedLength is not 0. The same rectangle serves for source
// and target, so the background bitmap has to line up with the form pixel for pixel.
void TTopTenScreen::WipeMark() {
    if (MarkedLength == 0)
        return;
    Form.Canvas().CopyRect(MarkRect, Background.Canvas(), MarkRect);
    MarkedLength = 0;
}

void TTopTenScreen::DrawMark(int right, int top) {
    // A small triangle pointing right, as a player's "play" button does, in the name's pen,
    // level with the middle of the line's glyphs.
    const int middle = top + 7;
    // Columns go from the tall left edge to the tip, each half height scaled by the columns left.
    // A size of 6 by 10, for example, would give halves of 5, 4, 3, 2, 1 and 0.
    for (int i = 0; i < kListMarkSize.X; ++i) {
        const int half = (kListMarkSize.X - i) * (kListMarkSize.Y / 2) / kListMarkSize.X;
        const int x = right - kListMarkSize.X + i;
        Form.Canvas().Line(x, middle - half, x, middle + half + 1);
    }
}

// Any value but lcRace gets the dot, lcNone too, so the caller must ask for a mark only when there
// is a challenge.
void TTopTenScreen::DrawChallengeMark(int right, int top, std::uint8_t challenge) {
    if (challenge == lcRace) {
        DrawMark(right, top);
        return;
    }
    const int middle = top + 7;
    for (int x = right - 3; x < right; ++x)
        Form.Canvas().Line(x, middle - 1, x, middle + 2);
}

void TTopTenScreen::ShowTopTen(const TTopTenTable& table, const TRect& listArea, bool paused,
                               bool playing, bool waiting, const TListMarks* marks) {
    // The mark is forgotten without WipeMark, which would copy background over the glass just
    // drawn.
    MarkedLength = 0; // the glass was drawn afresh under the list
    TCanvas& canvas = Form.Canvas();
    Font.DrawText(75, 50, canvas, "TOP 10", false);
    if (waiting)
        Font.DrawText(ListWaitingPos.X, ListWaitingPos.Y, canvas, WaitingText, false, listArea);
    // The list stays on the cells, or a long name would leave pieces of itself on the glass's
    // rim and the panels. A score is shown whole; a name that would run into it is cut short.
    for (int n = 1; n <= 10; ++n) {
        const int y = ListLineTop(n);
        const std::string score = std::to_string(table[size_t(n)].Score);
        TRect nameClip = listArea;
        // The line is laid out from the right: the score takes its width, and each mark then moves
        // nameClip.Right further left, so the name gets what remains. A score 30 pixels wide ends
        // the name 34 before kListScoreRight, or at the list's edge if that comes first.
        nameClip.Right = std::min(listArea.Right, kListScoreRight - Font.Width(score) - kNameGap);
        if (marks && marks->Marked[size_t(n)]) {
            DrawMark(nameClip.Right, y);
            nameClip.Right -= kListMarkSize.X + kNameGap;
            if (marks->Challenge[size_t(n)] != lcNone) {
                // The first mark begins kNameGap to the right of nameClip.Right, so ending one
                // pixel before that leaves a single blank column between the two marks. Taking off
                // the mark's width and that column below keeps the full gap to the name.
                DrawChallengeMark(nameClip.Right + kNameGap - 1, y, marks->Challenge[size_t(n)]);
                nameClip.Right -= kListMarkSize.X + 1;
            }
        }
        // Places start at 1, so a Chosen of 0 underlines no line.
        if (marks && marks->Chosen == n) {
            const int under = y + kListChoiceBelow;
            canvas.Line(listArea.Left + 2, under, listArea.Right - 2, under);
        }
        Font.DrawText(kListPlaceRight, y, canvas, std::to_string(n) + ".", true, listArea);
        // The place number ends at kListPlaceRight and the name starts there. Only the name is
        // held to the narrowed clip.
        Font.DrawText(kListPlaceRight, y, canvas, table[size_t(n)].Name(), false, nameClip);
        Font.DrawText(kListScoreRight, y, canvas, score, true, listArea);
    }
    if (paused)
        DrawPausedText(Font, canvas, kPausedTextUnderList);
    else if (!playing)
        DrawStartPrompt(Font, canvas, kStartPromptUnderList);
}
