// The resolution of matches: waves of half-faded stones, the fall, cascades, points, place,
// tallies, the bonus and the level.
#include "app/game_window.h"
#include "game/bonus_unit.h"
#include "game/rules.h"
#include "platform/clock.h"

namespace {
constexpr int kFadeAlpha = 50;
constexpr int kShowFadedMs = 200;
constexpr int kShowEmptiedMs = 100;
} // namespace

void TGameWindow::ResolveMatches() {
    TBitmap stone;
    std::int32_t points = -2;
    for (;;) {
        // One wave: steps 1 to 8, repeated while the fall forms new lines.
        do {
            points += 1;
            for (int i = 1; i <= RemovalCount; ++i) {
                const TRemovalEntry e = RemovalList[i];
                const int k = Glass(e.Col, e.Row);
                const TRect r = CellRect(e.Col, e.Row);
                glassImg.GetBitmap(k, stone);
                BlendDraw(Canvas(), FieldBitmap.Canvas(), r.Left, r.Top, stone, kFadeAlpha);
                if (k >= 1 && k <= Game.KindRange - 1 && !Game.BonusActive)
                    Game.Tallies[k] += 1;
                Glass(e.Col, e.Row) = 0;
            }
            points += RemovalCount / 3 + 2 * RemovalCount;
            Clock().Sleep(kShowFadedMs);
            DrawGlass();
            Clock().Sleep(kShowEmptiedMs);
            RemovalCount = 0;
            Game.BonusActive = 0;
            LetStonesFall(*this);
            DrawGlass();
        } while (FindMatches(*this) > 0);

        points += DropBonus;
        Game.Score += points;
        Game.Place = PlaceForScore(TopTenScores(TopTen), Game.Score, Game.Place);
        DrawStatus();
        DropBonus = 0;
        const int m = KindsAtThreshold(*this);
        DrawTallies();
        if (m != Game.KindRange - 1)
            break;

        // Every kind reached the threshold: the player picks a kind to clear.
        mover.SetEnabled(false);
        Game.BonusActive = 1;
        Bonus->ShowModal();
        for (int k = 1; k <= Game.KindRange - 1; ++k)
            Game.Tallies[k] -= Game.BonusThreshold;
        Repaint();
    }
    if (LevelRises(*this))
        LevelUp();
}
