// What the main window should show, drawn for comparison: the background with texts put on it
// by DrawText (tested on its own), and a region-by-region comparison with the window's picture.
#pragma once
#include "app/game_window.h"
#include <gtest/gtest.h>
#include <string>

class TScreenReference {
public:
    explicit TScreenReference(TGameWindow& w) : W(w), Pic(w.Picture()) {
        Pic.Canvas().CopyRect(Bounds(0, 0, Pic.Width(), Pic.Height()), W.FieldBitmap().Canvas(),
                              Bounds(0, 0, Pic.Width(), Pic.Height()));
    }
    // A text in the light font, as the glass messages are drawn.
    TScreenReference& Text(int x, int y, const std::string& text, bool right = false) {
        W.Font().DrawText(x, y, Pic.Canvas(), text, right);
        return *this;
    }
    // A text in the dark font of the status panel.
    TScreenReference& DarkText(int x, int y, const std::string& text, bool right = false) {
        TBitmap light = W.Font().Strip;
        W.Font().Strip.LoadFromResourceName("charset1");
        W.Font().DrawText(x, y, Pic.Canvas(), text, right);
        W.Font().Strip = light;
        return *this;
    }
    TCanvas& Canvas() { return Pic.Canvas(); }

    // The rectangle of the window's picture equals the reference there.
    ::testing::AssertionResult Shows(const TRect& r) const {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (W.Canvas().Pixel(x, y) != Pic.Canvas().Pixel(x, y))
                    return ::testing::AssertionFailure()
                           << "first difference at (" << x << ", " << y << "): window " << std::hex
                           << W.Canvas().Pixel(x, y) << ", expected " << Pic.Canvas().Pixel(x, y);
        return ::testing::AssertionSuccess();
    }

private:
    TGameWindow& W;
    TBitmap Pic;
};

// Regions of the window.
// The glass with its rim, short of the five columns at x 195 where the tenth tally marks reach in.
constexpr TRect kGlassShortOfTallies{14, 21, 195, 500};
constexpr TRect kWholeWindow{0, 0, 359, 500};

// The list of the top ten as it stands in the window's table, with the lines under it.
inline void DrawTopTenList(TScreenReference& ref, const TTopTenTable& table, bool paused,
                           bool playing) {
    ref.Text(75, 50, "TOP 10");
    for (int n = 1; n <= 10; ++n) {
        const int y = 30 * n + 60;
        ref.Text(35, y, std::to_string(n) + ".", true);
        ref.Text(35, y, table[n].Name());
        ref.Text(180, y, std::to_string(table[n].Score), true);
    }
    if (paused) {
        ref.Text(48, 400, "Game is paused").Text(20, 417, "Press {Pause/Continue}");
        ref.Text(40, 434, "button to continue").Text(78, 448, "playing");
    } else if (!playing) {
        ref.Text(20, 400, "Press {Start new game}").Text(45, 417, "button to begin");
        ref.Text(64, 434, "new game");
    }
}

// The status panel: the best score and its name, the player's place and score.
inline void DrawStatus(TScreenReference& ref, const std::string& best, const std::string& name,
                       const std::string& place, const std::string& score) {
    ref.DarkText(235, 40, "Top score:").DarkText(350, 40, best, true);
    ref.DarkText(350, 60, name, true).DarkText(235, 80, "Your place:");
    ref.DarkText(350, 80, place, true).DarkText(235, 100, "Your score:");
    ref.DarkText(350, 100, score, true);
}

inline void DrawPressStart(TScreenReference& ref) {
    ref.Text(20, 150, "Press {Start new game}").Text(44, 170, "button to begin");
    ref.Text(64, 190, "new game");
}

inline void DrawPausedText(TScreenReference& ref) {
    ref.Text(48, 110, "Game is paused").Text(20, 150, "Press {Pause/Continue}");
    ref.Text(40, 170, "button to continue").Text(78, 190, "playing");
}

// Centres of the command buttons and toolbar icons, where a click lands.
inline TPoint ControlCentre(int i) {
    if (i < 4)
        return {273, 142 + 33 * i};
    return {224 + 24 * (i - 4), 15};
}
