// What the game asks of the world it runs in: the player's answers, the fall timer, the time of
// day that seeds its kinds, and the top-ten file. These are exactly what a game takes from
// outside besides its inputs, so they are what a replay records and plays back
// (replay/recorded_game.h); what the game shows goes to its view (game/game_view.h).
#pragma once
#include "topten/topten_table.h"
#include <cstdint>
#include <string>

class TGameServices {
public:
    virtual ~TGameServices() = default;

    // ---- the player ----
    // Shows the bonus window until the player chooses a kind; returns it, or 0 for none.
    virtual int ChooseBonusKind() = 0;
    // A yes/no question; true for yes.
    virtual bool Ask(const std::string& question) = 0;

    // ---- time ----
    // The fall timer: its ticks come, one each intervalMs, to TGameplay::FallTick, until stopped.
    virtual void StartFall(int intervalMs) = 0;
    virtual void StopFall() = 0;
    // Milliseconds since midnight, UTC: the seed of each new piece's kinds.
    virtual std::uint32_t TimeOfDayMs() = 0;

    // ---- the top-ten file ----
    // Fills the table from the top-ten file (true); throws, leaving it alone, when the file can
    // be neither read nor created. False, leaving it alone, when another program holds the file:
    // the load then waits for it without blocking, and its end comes to TGameplay::TopTenLoaded
    // or TGameplay::LoadFailed.
    virtual bool LoadTopTen(TTopTenTable& table) = 0;
    // Stores the result in the file and leaves in table what the file then holds (true); throws
    // EInOutError, changing neither, when it cannot. False, changing neither, when another
    // program holds the file: the store then waits for it without blocking, and its end comes to
    // TGameplay::ResultStored or TGameplay::StoreFailed.
    virtual bool SaveTopTen(TTopTenTable& table, const std::string& name, std::int32_t score) = 0;
};
