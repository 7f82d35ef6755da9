// The player's game with its record: every game played is recorded as a replay
// (replay/replay.h). It stands between the game (game/gameplay.h) and the window, and the game is
// private to it: the window hands it every input and start-up step instead of to the game, and
// reads the game only through Play(), which changes nothing. The game sees it as its services
// (game/game_services.h), in front of the window's. What the game shows goes straight to the
// view it is shown on.
//
// The inputs that change the game are kept with their time on the game's clock (the fall
// timer's ticks, the game keys while the game runs, pausing and continuing and why), so are the
// answers the game takes from elsewhere (the bonus window's choice, the time of day that seeds
// each piece's kinds), and the start: the kinds of the first piece, the drop bonus left over and
// the top ten. Keeping one is an append to memory; the replay is handed on once, when its game
// ends (OnGameEnd), to be written. A replay is watched by a game of its own
// (replay/watched_game.h).
#pragma once
#include "game/game_services.h"
#include "game/game_view.h"
#include "game/gameplay.h"
#include "replay/replay.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TRecordedGame final : private TGameServices {
public:
    // Shows the game on view and stands in front of services, the world's answers, which it
    // records; now gives the game's clock in milliseconds, never going back (the steady clock
    // unless given).
    TRecordedGame(TGameView& view, TGameServices& services, std::function<std::uint64_t()> now);
    TRecordedGame(TGameView& view, TGameServices& services);
    TRecordedGame(const TRecordedGame&) = delete;
    TRecordedGame& operator=(const TRecordedGame&) = delete;

    // The game, to read: its state, modes and table.
    const TGameplay& Play() const { return Gameplay; }
    // From now on the game shows itself on view (TGameplay::ShowOn).
    void ShowOn(TGameView& view) { Gameplay.ShowOn(view); }

    // ---- start-up and the top-ten file, as TGameplay has them; nothing of a game to record ----
    void LoadTopTen() { Gameplay.LoadTopTen(); }
    void InitGame() { Gameplay.InitGame(); }
    void NextPiece(bool draw) { Gameplay.NextPiece(draw); }
    void SwitchSound() { Gameplay.SwitchSound(); }
    bool StoreResultOnLeaving() { return Gameplay.StoreResultOnLeaving(); }
    void ResultStored(const TTopTenTable& table) { Gameplay.ResultStored(table); }
    void StoreFailed(const std::string& error) { Gameplay.StoreFailed(error); }
    void TopTenLoaded(const TTopTenTable& table) { Gameplay.TopTenLoaded(table); }
    void LoadFailed(const std::string& error) { Gameplay.LoadFailed(error); }

    // ---- the window's inputs, as the game takes them (see TGameplay); recorded where they
    // change a game ----
    void FallTick();
    void Key(TGameKey key);
    void TypeKey(char key);
    void Deactivated();
    void StartNewGameCommand();
    void PauseCommand();
    // True when the player wants to leave; the caller then closes and calls Closing.
    bool ExitCommand();
    void TopTenCommand();
    bool PauseForCommand();

    // ---- challenges: a new game started as StartNewGameCommand starts one (asking first in a
    // game), on stones chosen ahead; its replay says what it was ----
    // A race against rival, a replay made under this game's rules (ReplayFitsRules) whose file
    // ends with checksum: the rival's first piece, then its seeds while it has them, then the
    // clock's.
    void StartRace(const TReplay& rival, std::uint32_t checksum);
    // The day's stones: the first piece and every seed drawn from day (days since 1970-01-01
    // UTC) alone, the same in every copy of the game.
    void StartDay(std::int32_t day);
    // What the game in play, or the one that ended last, was started as (Kind None: a game of
    // its own).
    const TReplayChallenge& Challenge() const { return Stones.Challenge; }
    // The pieces that game has brought in, its first included.
    int PiecesIn() const { return int(Stones.Taken); }

    // The program is closing: a game it leaves ends its replay here.
    void Closing();
    // Called with the replay of each game that ends.
    std::function<void(const TReplay&)> OnGameEnd;

private:
    // Tests lay out situations in the game itself (tests/support/game_access.h); nothing else
    // reaches it past the record.
    friend struct TGameAccess;

    // Where a game's seeds come from: the clock, a rival's seeds, the day.
    struct TStones {
        TReplayChallenge Challenge;
        std::array<std::uint8_t, 3> FirstKinds{};
        std::vector<std::uint32_t> Seeds;
        std::size_t Taken = 0;
    };
    void StartOn(TStones stones);

    void Begin(const TReplay& start, std::uint64_t at);
    void Record(TReplayInput input, std::uint32_t value = 0);
    void EndIfOver();
    void End(TReplayEnd how, const TGame& result);
    TReplay StartOf() const;
    std::uint32_t GameTime() const;

    // ---- what the game asks of the world: recorded ----
    int ChooseBonusKind() override;
    bool Ask(const std::string& question) override;
    void StartFall(int intervalMs) override;
    void StopFall() override;
    std::uint32_t TimeOfDayMs() override;
    bool LoadTopTen(TTopTenTable& table) override;
    bool SaveTopTen(TTopTenTable& table, const std::string& name, std::int32_t score) override;

    TGameplay Gameplay;
    TGameServices& Services;
    std::function<std::uint64_t()> Now;

    // The replay being recorded, and when its game began on the steady clock.
    std::optional<TReplay> Recording;
    std::uint64_t StartedAt = 0;
    // The last answer to a question of the game.
    bool Answer = false;
    // The seeds of the game in play, and of a challenge about to start.
    TStones Stones;
    std::optional<TStones> Pending;
    // A challenge waits for the answer to the question whether to break the game in play.
    bool ChallengeAsked = false;
};
