// A game watched from a replay (replay/replay.h): a game of its own, set up as the recorded one
// began and driven by the replay's records as their times come. It is private to this class:
// the window reads it through Play() and drives it only through the calls below, so nothing but
// the replay changes it. It answers the game's questions itself from the replay (the seeds, the
// bonus choices, the table it was played against): no question is asked, no fall timer runs,
// and the top-ten file is neither read nor written.
#pragma once
#include "game/game_services.h"
#include "game/game_view.h"
#include "game/gameplay.h"
#include "replay/replay.h"
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TWatchedGame final : private TGameServices {
public:
    // Shows the game on view and sets it up as replay began: the replay's table, the game's
    // defaults. The replay must be one DecodeReplay accepts, made under the rules of this game
    // (ReplayFitsRules). The game holds the replay itself: moved in (a copy only when the caller
    // passes one), or shared with another game watching it (SharedReplay).
    TWatchedGame(TGameView& view, TReplay replay);
    TWatchedGame(TGameView& view, std::shared_ptr<const TReplay> replay);
    TWatchedGame(const TWatchedGame&) = delete;
    TWatchedGame& operator=(const TWatchedGame&) = delete;

    // The game, to read.
    const TGameplay& Play() const { return Gameplay; }
    // The pieces its game has brought in so far, its first included.
    int PiecesIn() const { return int(SeedsTaken); }
    const TReplay& Replay() const { return Watched; }
    // The replay as held, for another game to watch it from its start without a copy.
    const std::shared_ptr<const TReplay>& SharedReplay() const { return Held; }
    // From now on the game shows itself on view (TGameplay::ShowOn).
    void ShowOn(TGameView& view) { Gameplay.ShowOn(view); }

    // The time on the replay's clock of the next input, or nothing once every one is played.
    std::optional<std::uint32_t> NextDue() const;
    // Hands the game every input due at time t of the replay's clock, in order.
    void PlayUntil(std::uint32_t t);
    // The playback holds (on) or goes on: a running game shows its pause and stands still, as
    // the player's does under the pause; a game in another mode is left as it is.
    void HoldPlayback(bool on);
    // Every input played: a game still going (broken off or left when it was recorded) ends as
    // a game over does, on the end screen.
    void EndPlayback();

    // Set when the replay does not fit the game it is played into (a seed or a bonus choice the
    // game does not ask for where the replay has it): the watched game is not the recorded one.
    const std::string& Mismatch() const { return MismatchText; }
    // Called when the game asks for the bonus kind, with the recorded choice and how long (ms)
    // the player took over it, so that the window can show it; the game waits for it to return.
    std::function<void(int kind, std::uint32_t ms)> ShowBonusChoice;

private:
    friend std::vector<std::int32_t> ScoresByPiece(const TReplay& replay);
    void Apply(const TReplayRecord& r);
    const TReplayRecord* TakeNext(TReplayInput input);

    // ---- what the game asks: the replay's answers ----
    int ChooseBonusKind() override;
    bool Ask(const std::string& question) override;
    void StartFall(int intervalMs) override;
    void StopFall() override;
    std::uint32_t TimeOfDayMs() override;
    bool LoadTopTen(TTopTenTable& table) override;
    bool SaveTopTen(TTopTenTable& table, const std::string& name, std::int32_t score) override;

    std::shared_ptr<const TReplay> Held;
    const TReplay& Watched;
    TGameplay Gameplay;
    // The next of the replay's records, and whether one is being played (only then do the
    // game's seeds and bonus choices come from the replay).
    std::size_t Next = 0;
    bool Applying = false;
    // Held by HoldPlayback: the game it paused.
    bool HeldHere = false;
    std::string MismatchText;
    // The seeds the game took from the replay, and where the score at each goes (ScoresByPiece).
    std::size_t SeedsTaken = 0;
    std::vector<std::int32_t>* ScoreAtEachPiece = nullptr;
};

// The replay's score as each of its pieces came in, the first at its start: where its game stood
// after each landing, its game played through at once on no view. The replay is one a
// TWatchedGame takes.
std::vector<std::int32_t> ScoresByPiece(const TReplay& replay);
