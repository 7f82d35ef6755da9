// The game with its record: every game played is recorded as a replay (replay/replay.h), and a
// replay can be played back into the game. It stands between the game (game/gameplay.h) and the
// window: the window hands it its inputs instead of to the game, and the game sees it as its
// services (game/game_services.h), in front of the window's. What the game shows goes straight
// to the window's view.
//
// Recording: the inputs that change the game are kept with their time on the game's clock (the
// fall timer's ticks, the game keys while the game runs, pausing and continuing and why), so are
// the answers the game takes from elsewhere (the bonus window's choice, the time of day that
// seeds each piece's kinds), and the start: the kinds of the first piece, the drop bonus left
// over and the top ten. Keeping one is an append to memory; the replay is handed on once, when
// its game ends (OnGameEnd), to be written.
//
// Watching: Watch sets the game up as the replay began and starts it; PlayUntil then hands the
// game the recorded inputs as their times come. Inputs from the window change nothing while
// watching, the fall timer is the replay's, and the top-ten file is neither read nor written.
#pragma once
#include "game/game_services.h"
#include "game/game_view.h"
#include "game/gameplay.h"
#include "replay/replay.h"
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class TRecordedGame final : private TGameServices {
public:
    // Shows the game on view and stands in front of services, the world's answers, which it
    // records or, while watching, gives from the replay; now gives the game's clock in
    // milliseconds, never going back (the steady clock unless given).
    TRecordedGame(TGameView& view, TGameServices& services,
                  std::function<std::uint64_t()> now = SteadyMs);
    TRecordedGame(const TRecordedGame&) = delete;
    TRecordedGame& operator=(const TRecordedGame&) = delete;

    // The game itself: its state and modes, and its start-up steps.
    TGameplay Play;

    // ---- the window's inputs, as the game takes them (see TGameplay); recorded where they
    // change a game, ignored while watching ----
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

    // The program is closing: a game it leaves ends its replay here.
    void Closing();
    // Called with the replay of each game that ends while recording.
    std::function<void(const TReplay&)> OnGameEnd;

    // ---- watching ----
    // From now on the game is the replay's: its first input sets the game up as the recorded
    // one began and starts it. Called before the game's start-up (LoadTopTen, InitGame), the
    // start-up reads no top-ten file: the game takes the replay's table. The replay must be one
    // DecodeReplay accepts, made under the rules of this game (ReplayFitsRules).
    void Watch(const TReplay& replay);
    bool Watching() const { return Replay.has_value(); }
    // The time on the replay's clock of the next input, or nothing once every one is played.
    std::optional<std::uint32_t> NextDue() const;
    // Hands the game every input due at time t of the replay's clock, in order.
    void PlayUntil(std::uint32_t t);
    // Set when the replay does not fit the game it is played into (a seed or a bonus choice the
    // game does not ask for where the replay has it): the watched game is not the recorded one.
    const std::string& Mismatch() const { return MismatchText; }
    // While watching, called when the game asks for the bonus kind, with the recorded choice
    // and how long (ms) the player took over it, so that the window can show it; the game
    // waits for it to return.
    std::function<void(int kind, std::uint32_t ms)> ShowBonusChoice;

    // The rules of this game, as a replay holds them.
    static TReplayRules Rules();
    static std::uint64_t SteadyMs();

private:
    // ---- recording ----
    void Begin(const TReplay& start, std::uint64_t at);
    void Record(TReplayInput input, std::uint32_t value = 0);
    void EndIfOver();
    void End(TReplayEnd how, const TGame& result);
    TReplay StartOf() const;
    std::uint32_t GameTime() const;

    // ---- watching ----
    void Apply(const TReplayRecord& r);
    const TReplayRecord* TakeNext(TReplayInput input);

    // ---- what the game asks of the world: recorded, or the replay's while watching ----
    int ChooseBonusKind() override;
    bool Ask(const std::string& question) override;
    void StartFall(int intervalMs) override;
    void StopFall() override;
    std::uint32_t TimeOfDayMs() override;
    bool LoadTopTen(TTopTenTable& table) override;
    bool SaveTopTen(TTopTenTable& table, const std::string& name, std::int32_t score) override;

    TGameServices& Services;
    std::function<std::uint64_t()> Now;

    // The replay being recorded, and when its game began on the steady clock.
    std::optional<TReplay> Recording;
    std::uint64_t StartedAt = 0;
    // The last answer to a question of the game.
    bool Answer = false;

    // The replay being watched, the next of its records, and whether one is being played
    // (only then do the game's seeds and bonus choices come from it).
    std::optional<TReplay> Replay;
    std::size_t Next = 0;
    bool Applying = false;
    std::string MismatchText;
};

// Empty when the replay was made under the rules of this game; else what differs.
std::string ReplayFitsRules(const TReplay& replay);
