// The resolution of matches: waves of half-faded stones, the fall, cascades, points, place,
// tallies, the bonus and the level.
#include "app/game_window.h"
#include "platform/clock.h"

namespace {
constexpr int kFadeAlpha = 50;
constexpr int kShowFadedMs = 200;
constexpr int kShowEmptiedMs = 100;
} // namespace

void TGameWindow::ResolveMatches() {
    std::int32_t points = -2;
    for (;;) {
        // One wave: steps 1 to 8, repeated while the fall forms new lines.
        do {
            for (int i = 1; i <= RemovalCount; ++i)
                GlassView.DrawFaded(RemovalList[size_t(i)].Col, RemovalList[size_t(i)].Row,
                                    kFadeAlpha);
            TallyRemovals(*this);
            EmptyListedCells(*this);
            points += WavePoints(RemovalCount);
            Clock().Sleep(kShowFadedMs);
            GlassView.DrawGlass();
            Clock().Sleep(kShowEmptiedMs);
            RemovalCount = 0;
            Game.BonusActive = 0;
            LetStonesFall(*this);
            GlassView.DrawGlass();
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
        if (const int kind = BonusWindow.ChooseKind(); kind != 0)
            MarkKind(*this, kind);
        PayForBonus(*this);
        Repaint();
    }
    if (LevelRises(*this))
        LevelUp();
}

void TGameWindow::LevelUp() {
    ++Game.Level;
    mover.SetInterval(FasterFall(mover.Interval()));
}
