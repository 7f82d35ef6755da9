// The top ten on the main window: loading and saving the table, the name entry after a game
// that earned a place, and the list.
#include "app/game_window.h"
#include "platform/exceptions.h"
#include <algorithm>

namespace {
constexpr int kMaxNameLength = 12;
constexpr TPoint kNamePos{20, 112};
constexpr int kUnderlineY = 127;
// The list's scores end here, right-aligned; a name stops this far short of its score.
constexpr int kScoreRight = 180;
constexpr int kNameGap = 4;
} // namespace

void TGameWindow::LoadTopTen() {
    LoadTopTenFile(TopTen, kTopTenFile);
}

void TGameWindow::SaveTopTen() {
    StoreTopTenResult(TopTen, kTopTenFile, Game.PlayerName, Game.Score);
}

namespace {
// The typed name and its underline; returns the name's width modulo 256, as the underline uses.
int DrawName(TGameWindow& w) {
    const int width = w.DrawText(kNamePos.X, kNamePos.Y, w.Canvas(), w.Game.PlayerName, false);
    return width & 0xff;
}
void DrawUnderline(TGameWindow& w, int width) {
    w.Canvas().Line(kNamePos.X, kUnderlineY, width + 27, kUnderlineY);
}
} // namespace

void TGameWindow::ShowNameEntry() {
    static const std::pair<int, const char*> lines[] = {
        {30, "Game over."},
        {50, "Congratulations!!!"},
        {90, "Please, enter your name:"},
        {140, "Tips:"},
        {160, " * maximum length of"},
        {180, "   your name = 12 letters"},
        {200, " * to delete last letter"},
        {220, "   press <BackSpace>"},
        {240, " * press <Enter> after"},
        {260, "   typing your name"},
    };
    for (const auto& [y, text] : lines) {
        DrawText(16, y, Canvas(), text, false);
        if (y == 50)
            DrawText(16, 70, Canvas(), "You took the " + std::to_string(Game.Place) + " place.",
                     false);
    }
    DrawUnderline(*this, DrawName(*this));
}

void TGameWindow::FormKeyPress(char key) {
    if (!Game.EnteringName)
        return;
    std::string& name = Game.PlayerName;
    if (GlyphNumber(key) != 0) {
        if (name.size() >= kMaxNameLength)
            return;
        name += key;
        DrawUnderline(*this, DrawName(*this));
    } else if (key == 8 && !name.empty()) {
        name.pop_back();
        const int w = DrawName(*this);
        const TRect wipe = Rect(w + 20, 112, w + 40, 132);
        Canvas().CopyRect(wipe, FieldBitmap.Canvas(), wipe);
        DrawUnderline(*this, w);
    } else if (key == 13 && !name.empty()) {
        if (Game.Place < 1 || Game.Place > 10)
            return;
        // The result goes into the file as it is now, at its place there; the table then holds
        // what the file holds, which is the list shown.
        try {
            SaveTopTen();
        } catch (const EInOutError& e) {
            Game.SaveFailed = 1;
            throw EInOutError(std::string(e.what()) +
                              ".\nYour result is not stored. Press Enter to try again, or "
                              "Start new game to play on without storing it");
        }
        Game.SaveFailed = 0;
        Game.EnteringName = 0;
        Game.TopTenShown = 1;
        PlayTune("top.mp3", true);
        ShowTopTen();
        // A new best result shows in the status panel at once, as a repaint would show it.
        DrawStatus();
    }
}

void TGameWindow::ShowTopTen() {
    DrawGlass();
    DrawText(75, 50, Canvas(), "TOP 10", false);
    // The list stays on the cells that DrawGlass clears, or a long name would leave pieces of
    // itself on the glass's rim and the panels. A score is shown whole; a name that would run
    // into it is cut short.
    const TRect list = GlassRect();
    for (int n = 1; n <= 10; ++n) {
        const int y = 30 * n + 60;
        const std::string score = std::to_string(TopTen[n].Score);
        TRect nameClip = list;
        nameClip.Right =
            std::min(list.Right, kScoreRight - TextWidth(GlyphMetrics, score) - kNameGap);
        DrawText(35, y, Canvas(), std::to_string(n) + ".", true, list);
        DrawText(35, y, Canvas(), TopTen[n].Name(), false, nameClip);
        DrawText(kScoreRight, y, Canvas(), score, true, list);
    }
    if (Game.Paused) {
        DrawText(48, 400, Canvas(), "Game is paused", false);
        DrawText(20, 417, Canvas(), "Press {Pause/Continue}", false);
        DrawText(40, 434, Canvas(), "button to continue", false);
        DrawText(78, 448, Canvas(), "playing", false);
    } else if (!Game.Playing) {
        DrawText(20, 400, Canvas(), "Press {Start new game}", false);
        DrawText(45, 417, Canvas(), "button to begin", false);
        DrawText(64, 434, Canvas(), "new game", false);
    }
}
