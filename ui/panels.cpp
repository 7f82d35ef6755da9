// The tally stones and marks, the status panel and the message screens.
#include "ui/panels.h"
#include "ui/blend.h"
#include "ui/layout.h"
#include <algorithm>
#include <ctime>

namespace {
constexpr int kTallyStoneAlpha = 70;
// Room left between a text and a number that would run into it.
constexpr int kTextGap = 4;
} // namespace

TPanels::TPanels(TForm& form, const TBitmap& background, const TImageList& stones,
                 TImageList& marks, const TBitmapFont& font, const TBitmapFont& lightFont)
    : Form(form), Background(background), Stones(stones), Marks(marks), Font(font),
      LightFont(lightFont) {}

void TPanels::DrawTallyStones(int kinds) {
    TBitmap picture;
    for (int k = 1; k <= kinds; ++k) {
        Stones.GetBitmap(k, picture);
        const TPoint p = TallyStonePos(k, kinds);
        BlendDraw(Form.Canvas(), Background.Canvas(), p.X, p.Y, picture, kTallyStoneAlpha);
    }
}

void TPanels::DrawTallies(std::span<const std::int32_t> tallies, int kinds) {
    TCanvas& canvas = Form.Canvas();
    Marks.DrawingStyle = TImageList::TDrawingStyle::dsNormal;
    for (int k = 1; k <= kinds; ++k)
        for (int j = 1; j <= tallies[size_t(k)] && j <= kTallySlots; ++j) {
            const int image = j <= 5 ? 0 : j <= 8 ? 1 : 2;
            const TPoint p = TallyMarkPos(k, j, kinds);
            Marks.Draw(canvas, p.X, p.Y, image);
        }
    // The faded ball is blended into what lies under it, so the whole ball must lie on the
    // background first, or every redraw darkens its edge. The balls sit in the middle of their
    // marks, reaching past a 12 x 12 square; the mark's first 15 columns and full height hold
    // all of it and only the transparent edge of the neighbour to the right.
    Marks.DrawingStyle = TImageList::TDrawingStyle::dsSelected;
    for (int k = 1; k <= kinds; ++k)
        for (int j = std::max(tallies[size_t(k)], 0) + 1; j <= kTallySlots; ++j) {
            const TPoint p = TallyMarkPos(k, j, kinds);
            const TRect slot = Bounds(p.X, p.Y, kTallyMarkErase.X, kTallyMarkErase.Y);
            canvas.CopyRect(slot, Background.Canvas(), slot);
            Marks.Draw(canvas, slot.Left, slot.Top, 3);
        }
    Marks.DrawingStyle = TImageList::TDrawingStyle::dsNormal;
}

void TPanels::DrawStatus(std::int32_t topScore, const std::string& bestName, int place,
                         std::int32_t score, bool replay) {
    TCanvas& canvas = Form.Canvas();
    canvas.CopyRect(kStatusPanel, Background.Canvas(), kStatusPanel);
    // No text leaves the panel. A value is shown whole; a label that it would run into gives
    // way, and a name too long for the panel shows its beginning.
    auto labelled = [&](int line, const std::string& label, const std::string& value) {
        const int valueLeft = kStatusValueRight - LightFont.Width(value);
        TRect labelClip = kStatusPanel;
        labelClip.Right = std::min(labelClip.Right, valueLeft - kTextGap);
        LightFont.DrawText(kStatusPanel.Left, StatusLineTop(line), canvas, label, false, labelClip);
        LightFont.DrawText(kStatusValueRight, StatusLineTop(line), canvas, value, true,
                           kStatusPanel);
    };
    labelled(0, replay ? "Top then:" : "Top score:", std::to_string(topScore));
    if (LightFont.Width(bestName) <= kStatusValueRight - kStatusPanel.Left)
        LightFont.DrawText(kStatusValueRight, StatusLineTop(1), canvas, bestName, true,
                           kStatusPanel);
    else
        LightFont.DrawText(kStatusPanel.Left, StatusLineTop(1), canvas, bestName, false,
                           kStatusPanel);
    labelled(2, replay ? "Its place:" : "Your place:", std::to_string(place));
    labelled(3, replay ? "Its score:" : "Your score:", std::to_string(score));
}

void DrawPausedText(const TBitmapFont& font, TCanvas& canvas, const std::array<TPoint, 4>& at) {
    static const char* const lines[] = {"Game is paused", "Press {Pause/Continue}",
                                        "button to continue", "playing"};
    for (size_t i = 0; i < at.size(); ++i)
        font.DrawText(at[i].X, at[i].Y, canvas, lines[i], false);
}

void DrawStartPrompt(const TBitmapFont& font, TCanvas& canvas, const std::array<TPoint, 3>& at) {
    static const char* const lines[] = {"Press {Start new game}", "button to begin", "new game"};
    for (size_t i = 0; i < at.size(); ++i)
        font.DrawText(at[i].X, at[i].Y, canvas, lines[i], false);
}

void TPanels::ShowPausedText() {
    DrawPausedText(Font, Form.Canvas(), kPausedTextOnGlass);
}

void TPanels::ShowOops() {
    Font.DrawText(36, 70, Form.Canvas(), "Ooops.. Game over.", false);
}

void TPanels::ShowPressStart() {
    DrawStartPrompt(Font, Form.Canvas(), kStartPromptOnGlass);
}

// ---- replays ----

void DrawReplayLine(const TBitmapFont& font, TCanvas& canvas, const std::string& whose,
                    std::int64_t startedAt, std::int32_t score, const TRect& clip) {
    const std::time_t t = std::time_t(startedAt);
    std::tm local{};
    char when[32] = "?";
    if (::localtime_r(&t, &local))
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
    const TPoint* at = kReplayLinePos.data();
    font.DrawText(at[0].X, at[0].Y, canvas, whose.empty() ? "Replay" : "Replay of " + whose, false,
                  clip);
    font.DrawText(at[1].X, at[1].Y, canvas, std::string(when) + ", " + std::to_string(score), false,
                  clip);
}

void TPanels::ShowReplayEnd(std::int32_t score, int place) {
    TCanvas& canvas = Form.Canvas();
    Font.DrawText(kReplayEndPos.X, kReplayEndPos.Y, canvas, "The replay has ended.", false);
    Font.DrawText(kReplayEndPos.X, kReplayEndScoreTop, canvas, "Score:", false);
    Font.DrawText(kListScoreRight, kReplayEndScoreTop, canvas, std::to_string(score), true);
    Font.DrawText(kReplayEndPos.X, kReplayEndPlaceTop, canvas, "Place:", false);
    Font.DrawText(kListScoreRight, kReplayEndPlaceTop, canvas,
                  place >= 1 && place <= 10 ? std::to_string(place) : "none", true);
    DrawStartPrompt(Font, canvas, kStartPromptUnderList);
}
