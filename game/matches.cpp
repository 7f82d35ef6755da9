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
            for (int i = 1; i <= RemovalCount; ++i) {
                const TRemovalEntry e = RemovalList[i];
                const TRect r = CellRect(e.Col, e.Row);
                glassImg.GetBitmap(Glass(e.Col, e.Row), stone);
                BlendDraw(Canvas(), FieldBitmap.Canvas(), r.Left, r.Top, stone, kFadeAlpha);
            }
            TallyRemovals(*this);
            EmptyListedCells(*this);
            points += WavePoints(RemovalCount);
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
        DrawTallies();
        if (!BonusDue(*this))
            break;

        // Every kind reached the threshold: the player picks a kind to clear.
        mover.SetEnabled(false);
        Game.BonusActive = 1;
        Bonus->ShowModal();
        PayForBonus(*this);
        Repaint();
    }
    if (LevelRises(*this))
        LevelUp();
}
