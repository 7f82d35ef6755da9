// What the recorded game and the watched one share: the rules a replay is made under, the game
// keys as a replay names them, the steady clock the game's time is measured on, and the one way
// a replay file is opened to be watched, whoever asks (the command line, a drop, the list).
#pragma once
#include "game/gameplay.h"
#include "replay/replay.h"
#include <cstdint>
#include <optional>
#include <string>

// The rules of this game, as a replay holds them.
TReplayRules GameReplayRules();
// Empty when the replay was made under the rules of this game; else what differs.
std::string ReplayFitsRules(const TReplay& replay);
// The replay of the file at path when it can be watched here; else nothing, with why holding
// the text of the box that says so ("The replay \"path\" cannot be played: ...").
std::optional<TReplay> OpenReplay(const std::string& path, std::string& why);

// A game key as a replay records it, and back; an unknown value reads as Rotate.
TReplayKey ReplayKeyOf(TGameKey key);
TGameKey GameKeyOf(std::uint32_t key);

// The steady clock, in ms: never going back.
std::uint64_t SteadyMs();
