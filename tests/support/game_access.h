// The game itself behind its record, for tests that lay out a situation (a glass, a piece, a
// mode) before the inputs they check. The program reaches the game only through the record.
#pragma once
#include "game/gameplay.h"
#include "replay/recorded_game.h"

struct TGameAccess {
    static TGameplay& Of(TRecordedGame& game) { return game.Gameplay; }
};

inline TGameplay& GameOf(TRecordedGame& game) {
    return TGameAccess::Of(game);
}
