/*
 * Decides whether a replay file can be watched here, and translates between the game's keys and
 * the recorded ones. OpenReplay reads the file, then compares its rules with those GameReplayRules
 * takes from a default game state; either step failing gives one message and no replay.
 */
#include "replay/replay_rules.h"
#include "game/rules.h"
#include <chrono>
#include <exception>

TReplayRules GameReplayRules() {
    TGameState s;
    SetGameDefaults(s);
    return {std::uint8_t(s.Game.Columns), std::uint8_t(s.Game.Rows),
            std::uint8_t(s.Game.KindRange - 1), std::uint8_t(s.Game.BonusThreshold),
            std::uint16_t(kStartFallInterval)};
}

// All five fields must match. The text gives the replay's own values, not this program's.
std::string ReplayFitsRules(const TReplay& replay) {
    const TReplayRules want = GameReplayRules();
    const TReplayRules& got = replay.Rules;
    if (got == want)
        return "";
    return "it was made under other rules than this program's: a glass of " +
           std::to_string(got.Columns) + " columns and " + std::to_string(got.Rows) + " rows, " +
           std::to_string(got.Kinds) + " kinds of stone, a bonus after " +
           std::to_string(got.BonusThreshold) + " of each, a first fall of " +
           std::to_string(got.StartFallInterval) + " ms";
}

std::optional<TReplay> OpenReplay(const std::string& path, std::string& why) {
    try {
        TReplay replay = ReadReplayFile(path);
        // On success why is left empty, whatever the caller had in it.
        why = ReplayFitsRules(replay);
        if (why.empty())
            return replay;
    } catch (const std::exception& e) {
        why = e.what();
    }
    why = "The replay \"" + path + "\" cannot be played: " + why;
    return std::nullopt;
}

TReplayKey ReplayKeyOf(TGameKey key) {
    switch (key) {
    case TGameKey::Rotate:
        return rkRotate;
    case TGameKey::ShiftLeft:
        return rkLeft;
    case TGameKey::ShiftRight:
        return rkRight;
    case TGameKey::Drop:
        return rkDrop;
    }
    return rkRotate;
}

// The default covers rkRotate itself as well as values outside the enum, such as 0 or 9.
TGameKey GameKeyOf(std::uint32_t key) {
    switch (key) {
    case rkLeft:
        return TGameKey::ShiftLeft;
    case rkRight:
        return TGameKey::ShiftRight;
    case rkDrop:
        return TGameKey::Drop;
    default:
        return TGameKey::Rotate;
    }
}

// The clock's zero point is arbitrary, so only differences between two readings mean anything.
std::uint64_t SteadyMs() {
    using namespace std::chrono;
    return std::uint64_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
