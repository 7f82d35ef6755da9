// The tally stones and marks, the status panel and the message screens.
#include "ui/panels.h"
#include "ui/blend.h"
#include "ui/layout.h"
#include <algorithm>
#include <ctime>
#include <string>

namespace {
constexpr int kTallyStoneAlpha = 70;
// Room left between a text and a number that would run into it.
constexpr int kTextGap = 4;

// A time of seconds since 1970 as the local date and time to the minute.
std::string LocalTimeText(std::int64_t seconds) {
    const std::time_t t = std::time_t(seconds);
    std::tm local{};
    // The question mark stays as the result when localtime_r cannot convert the time and returns
    // null. A year of four digits gives 16 characters and the terminator, well within the 32.
    char when[32] = "?";
    if (::localtime_r(&t, &local))
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
    return when;
}
} // namespace

// Everything passed in is held by reference, so it must outlive the panels. Marks alone of the
// image lists is not const, because DrawTallies switches its drawing style for a while.
TPanels::TPanels(TForm& form, const TBitmap& background, const TImageList& stones,
                 TImageList& marks, const TBitmapFont& font, const TBitmapFont& lightFont)
    : Form(form), Background(background), Stones(stones), Marks(marks), Font(font),
      LightFont(lightFont) {}

void TPanels::DrawTallies(std::span<const std::int32_t> tallies, int kinds) {
    const TRect where = TalliesRect(kinds);
    // The key has to name everything the lambda below draws from: a new input that is left out
    // here would let an outdated picture pass for a current one.
    std::string from = DrawnFrom({Background.PixelsKey(), std::int64_t(Stones.Version()),
                                  std::int64_t(Marks.Version()), kinds});
    // Counts that look the same get the same key: a tally above kTallySlots draws just as many
    // marks as kTallySlots itself, and a negative one as few as 0. Entry 0 of tallies is not read,
    // as kinds start at 1.
    for (int k = 1; k <= kinds; ++k)
        from += DrawnFrom({std::clamp(tallies[size_t(k)], 0, kTallySlots)});
    KeptTallies.Show(Form.Canvas(), where, from, [&](TCanvas& canvas) {
        // The layout functions give positions on the form, while this canvas starts at the top
        // left corner of the panel. Destinations are therefore shifted by ox and oy, and positions
        // in the background are not.
        const int ox = where.Left, oy = where.Top;
        canvas.CopyRect(Bounds(0, 0, where.Width(), where.Height()), Background.Canvas(), where);
        TBitmap stone;
        for (int k = 1; k <= kinds; ++k) {
            Stones.GetBitmap(k, stone);
            const TPoint p = TallyStonePos(k, kinds);
            BlendDraw(canvas, {p.X - ox, p.Y - oy}, Background.Canvas(), p.X, p.Y, stone,
                      kTallyStoneAlpha);
        }
        // The image list is shared with its owner, so its style is put back at the end of the
        // lambda; otherwise whoever draws with it next would get the faded style.
        const auto style = Marks.DrawingStyle;
        Marks.DrawingStyle = TImageList::TDrawingStyle::dsNormal;
        for (int k = 1; k <= kinds; ++k)
            for (int j = 1; j <= tallies[size_t(k)] && j <= kTallySlots; ++j) {
                // The image depends on the slot and not on the tally: slots 1 to 5 use image 0, 6
                // to 8 image 1, later ones image 2. A tally of 7 thus shows five of image 0 and
                // two of image 1, and the faded marks begin at slot 8.
                const int image = j <= 5 ? 0 : j <= 8 ? 1 : 2;
                const TPoint p = TallyMarkPos(k, j, kinds);
                Marks.Draw(canvas, p.X - ox, p.Y - oy, image);
            }
        // The faded ball is blended into what lies under it, so the whole ball must lie on the
        // background first, or every redraw darkens its edge. The balls sit in the middle of
        // their marks, reaching past a 12 x 12 square; the mark's first 15 columns and full
        // height hold all of it and only the transparent edge of the neighbour to the right.
        Marks.DrawingStyle = TImageList::TDrawingStyle::dsSelected;
        // Goes on where the full marks stopped. A tally of 0 or less begins at slot 1, and one of
        // kTallySlots or more leaves no faded marks to draw.
        for (int k = 1; k <= kinds; ++k)
            for (int j = std::max(tallies[size_t(k)], 0) + 1; j <= kTallySlots; ++j) {
                const TPoint p = TallyMarkPos(k, j, kinds);
                const TRect slot = Bounds(p.X, p.Y, kTallyMarkErase.X, kTallyMarkErase.Y);
                canvas.CopyRect(Bounds(slot.Left - ox, slot.Top - oy, slot.Width(), slot.Height()),
                                Background.Canvas(), slot);
                Marks.Draw(canvas, slot.Left - ox, slot.Top - oy, 3);
            }
        Marks.DrawingStyle = style;
    });
}

void TPanels::DrawStatus(std::int32_t topScore, const std::string& bestName, int place,
                         std::int32_t score, bool replay) {
    // A title that is set counts only when a replay is being drawn; for a game in play it changes
    // neither the key nor the picture.
    const bool titled = replay && ReplayTitle;
    std::string standing;
    if (Standing)
        for (std::size_t i = 0; i < 2; ++i)
            standing += "\n" + Standing->Labels[i] + "\n" + Standing->Values[i];
    // The numbers tell which texts follow: titled and Standing.has_value() keep the cases apart,
    // and the line breaks keep neighbouring texts from running together, so that "ab" and "c"
    // differ from "a" and "bc". Without a title, its time and speed count as 0.
    const std::string from =
        DrawnFrom({Background.PixelsKey(), LightFont.Strip.PixelsKey(), topScore, place, score,
                   replay, titled, titled ? ReplayTitle->StartedAt : 0,
                   titled ? ReplayTitle->Speed : 0, Standing.has_value()},
                  bestName + (titled ? "\n" + ReplayTitle->Whose : "") + standing);
    KeptStatus.Show(Form.Canvas(), kStatusPanel, from, [&](TCanvas& canvas) {
        const TRect panel = kStatusPanel;
        const int ox = panel.Left, oy = panel.Top;
        // Turns a rectangle on the form into the same one on the panel's own canvas.
        const auto at = [&](const TRect& r) {
            return Rect(r.Left - ox, r.Top - oy, r.Right - ox, r.Bottom - oy);
        };
        canvas.CopyRect(at(panel), Background.Canvas(), panel);
        // No text leaves the panel. A value is shown whole; a label that it would run into
        // gives way, and a name too long for the panel shows its beginning.
        const auto text = [&](int x, int line, const std::string& s, bool right,
                              const TRect& clip) {
            LightFont.DrawText(x - ox, StatusLineTop(line) - oy, canvas, s, right, at(clip));
        };
        // The value is measured first, since its width decides where the label must end. A value
        // 40 pixels wide cuts the label off 44 pixels left of kStatusValueRight, the 4 being
        // kTextGap.
        auto labelled = [&](int line, const std::string& label, const std::string& value) {
            const int valueLeft = kStatusValueRight - LightFont.Width(value);
            TRect labelClip = panel;
            labelClip.Right = std::min(labelClip.Right, valueLeft - kTextGap);
            text(panel.Left, line, label, false, labelClip);
            text(kStatusValueRight, line, value, true, panel);
        };
        if (replay && ReplayTitle) {
            // The speed mark stands whole; the title gives way to it.
            TRect titleClip = panel;
            if (ReplayTitle->Speed != 1) {
                const std::string speed = std::to_string(ReplayTitle->Speed) + "x";
                text(kStatusValueRight, kReplayTitleLine, speed, true, panel);
                titleClip.Right = kStatusValueRight - LightFont.Width(speed) - kTextGap;
            }
            text(panel.Left, kReplayTitleLine,
                 ReplayTitle->Whose.empty() ? "Replay" : "Replay of " + ReplayTitle->Whose, false,
                 titleClip);
            text(panel.Left, kReplayWhenLine, LocalTimeText(ReplayTitle->StartedAt), false, panel);
        } else if (Standing) {
            for (int line = 0; line < 2; ++line)
                labelled(line, Standing->Labels[size_t(line)], Standing->Values[size_t(line)]);
        } else {
            labelled(0, replay ? "Top then:" : "Top score:", std::to_string(topScore));
            // Aligned to the right, a name that is too wide would lose its beginning at the
            // panel's left edge, so it starts at the left and is cut at its end instead.
            if (LightFont.Width(bestName) <= kStatusValueRight - panel.Left)
                text(kStatusValueRight, 1, bestName, true, panel);
            else
                text(panel.Left, 1, bestName, false, panel);
        }
        if (titled && Standing)
            labelled(2, Standing->Labels[0], Standing->Values[0]);
        else
            // A replay's result below the list has no place, as its end screen says.
            labelled(2, replay ? "Its place:" : "Your place:",
                     !replay || (place >= 1 && place <= 10) ? std::to_string(place) : "none");
        labelled(3, replay ? "Its score:" : "Your score:", std::to_string(score));
    });
}

// The array's size fixes the number of positions at four, one for each entry of lines; the loop
// runs over the positions, so the two must change together.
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

// Only writes the text and puts no background back, so the caller must have prepared the glass
// before.
void TPanels::ShowPausedText() {
    DrawPausedText(Font, Form.Canvas(), kPausedTextOnGlass);
}

void TPanels::ShowOops() {
    Font.DrawText(36, 70, Form.Canvas(), "Ooops.. Game over.", false);
}

void TPanels::ShowPressStart() {
    DrawStartPrompt(Font, Form.Canvas(), kStartPromptOnGlass);
}

void TPanels::ShowDayHint() {
    Font.DrawText(kDayHintOnGlass.X, kDayHintOnGlass.Y, Form.Canvas(), "D: stones of today", false,
                  WatchHintRect(kDayHintOnGlass));
}

// The text comes from the caller and may have any length; the clip rectangle keeps a long one
// within the hint's area.
void TPanels::ShowChallengeEnd(const std::string& text) {
    Font.DrawText(kChallengeEndPos.X, kChallengeEndPos.Y, Form.Canvas(), text, false,
                  WatchHintRect(kChallengeEndPos));
}

// ---- replays ----

void TPanels::ShowReplayEnd(std::int32_t score, int place) {
    TCanvas& canvas = Form.Canvas();
    Font.DrawText(kReplayEndPos.X, kReplayEndPos.Y, canvas, "The replay has ended.", false);
    Font.DrawText(kReplayEndPos.X, kReplayEndScoreTop, canvas, "Score:", false);
    Font.DrawText(kListScoreRight, kReplayEndScoreTop, canvas, std::to_string(score), true);
    Font.DrawText(kReplayEndPos.X, kReplayEndPlaceTop, canvas, "Place:", false);
    // The same limits as for a replay in DrawStatus, so that both screens agree: 10 shows as a
    // number, 0 and 11 as "none".
    Font.DrawText(kListScoreRight, kReplayEndPlaceTop, canvas,
                  place >= 1 && place <= 10 ? std::to_string(place) : "none", true);
    DrawStartPrompt(Font, canvas, kStartPromptUnderList);
    Font.DrawText(kWatchHintUnderList.X, kWatchHintUnderList.Y, canvas, "R: again", false,
                  WatchHintRect(kWatchHintUnderList));
    // Shares the row and the clip rectangle of the hint before it, so that rectangle must reach
    // past kRaceHintX for this text to show.
    Font.DrawText(kRaceHintX, kWatchHintUnderList.Y, canvas, "C: race", false,
                  WatchHintRect(kWatchHintUnderList));
}

// Only the height of the second text follows the given point; its left edge is always kRaceHintX.
void TPanels::ShowWatchHint(TPoint at) {
    Font.DrawText(at.X, at.Y, Form.Canvas(), "R: watch", false, WatchHintRect(at));
    Font.DrawText(kRaceHintX, at.Y, Form.Canvas(), "C: race", false, WatchHintRect(at));
}
