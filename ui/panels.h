// The panels beside the glass and the message screens on it: the tally stones and marks, the
// status panel in the light font, and the texts of a paused, ended or idle game.
#pragma once
#include "platform/form.h"
#include "platform/imagelist.h"
#include "ui/bitmap_font.h"
#include "ui/kept_picture.h"
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The pause message ("Game is paused", and how to continue) and the start prompt, their lines at
// the places given: the one wording of both, wherever they show.
void DrawPausedText(const TBitmapFont& font, TCanvas& canvas, const std::array<TPoint, 4>& at);
void DrawStartPrompt(const TBitmapFont& font, TCanvas& canvas, const std::array<TPoint, 3>& at);

// What the status panel says of a replay while it plays: whose game it is (empty: unknown), when
// it began (seconds since 1970, shown in local time) and the speed it is watched at.
struct TReplayTitle {
    std::string Whose;
    std::int64_t StartedAt = 0;
    int Speed = 1;
};

// What the status panel says of a challenge: two lines, each a label and its value, in place of
// the top score and the best name; of a replay whose title shows, the first in place of its place.
struct TStanding {
    std::array<std::string, 2> Labels, Values;
};

class TPanels {
public:
    // Draws on the form over its background picture, with the stones' and the marks' images.
    TPanels(TForm& form, const TBitmap& background, const TImageList& stones, TImageList& marks,
            const TBitmapFont& font, const TBitmapFont& lightFont);

    // The tallies of kinds 1..kinds over the background of TalliesRect(kinds), all of which it
    // writes: the stone of each kind blended into the background, and to its left the marks of
    // tallies[k] for kind k, a full mark per removal up to kTallySlots, faded ones after.
    // tallies holds at least kinds + 1 values.
    void DrawTallies(std::span<const std::int32_t> tallies, int kinds);
    // The status panel: top score and the best player's name, the place and the score. Of a
    // replay, marked as such: while ReplayTitle is set, whose it is, when it was played and its
    // speed when not 1x, else the best of its own table then; then its place and its score.
    // Writes every pixel of kStatusPanel.
    void DrawStatus(std::int32_t topScore, const std::string& bestName, int place,
                    std::int32_t score, bool replay = false);
    // Set while a replay plays, for the status panel of a replay; the caller redraws the panel.
    std::optional<TReplayTitle> ReplayTitle;
    // Set while the game shown is a challenge; the caller redraws the panel.
    std::optional<TStanding> Standing;
    // The end screen of a replay: that it ended, its final score and place (11: none), the start
    // prompt and how to watch or race it again.
    void ShowReplayEnd(std::int32_t score, int place);
    // The line that says how to watch and how to race the replay of what is shown, at at
    // (kWatchHintOnGlass or kWatchHintUnderList).
    void ShowWatchHint(TPoint at);
    void ShowPausedText();
    void ShowOops();
    void ShowPressStart();
    // Under the start prompt on the glass: the key of the day's stones.
    void ShowDayHint();
    // Under the game-over message: how a challenge ended.
    void ShowChallengeEnd(const std::string& text);

private:
    TForm& Form;
    const TBitmap& Background;
    const TImageList& Stones;
    TImageList& Marks;
    const TBitmapFont& Font;
    const TBitmapFont& LightFont;
    // The tallies and the status panel as drawn last: most repaints show them unchanged.
    TKeptPicture KeptTallies, KeptStatus;
};
