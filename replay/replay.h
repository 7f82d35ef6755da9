// A replay: one game as the player played it, kept so that it can be watched again and played
// through to the same result. It holds the settings the game started with, every input that
// changed the game with its time on the game's clock, and the result for checking. The file
// format, its versions and why each field is there: docs/replay-format.md. Plain C++, no display.
#pragma once
#include "base/exceptions.h"
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a record says happened.
enum class TReplayInput : std::uint8_t {
    Start = 1,    // the game began (always the first record)
    Key = 2,      // a game key; Value: a TReplayKey
    Tick = 3,     // the fall timer's tick
    Pause = 4,    // the game was paused; Value: a TReplayPause
    Continue = 5, // the game went on; Value: a TReplayContinue
    Bonus = 6,    // the bonus window's choice; Value: the kind 1..8, or 0 for none
    Seed = 7,     // the generator's seed for the next kinds; Value: the seed
};

enum TReplayKey : std::uint32_t { rkRotate = 1, rkLeft = 2, rkRight = 3, rkDrop = 4 };

// Why the game was paused: the tunes and the screens differ.
enum TReplayPause : std::uint32_t {
    rpCommand = 1,   // the Pause/Continue button
    rpFocusLost = 2, // another window became active
    rpTopTen = 3,    // the Top 10 button
    rpOther = 4,     // a question, or a command that leaves the window (about, home page...)
};

enum TReplayContinue : std::uint32_t {
    rcCommand = 1, // the Pause/Continue button
    rcAnswer = 2,  // a question that had paused the game was answered
};

// How the game ended.
enum class TReplayEnd : std::uint8_t {
    GameOver = 1,  // a new piece found no room
    BrokenOff = 2, // a new game was started over it
    Closed = 3,    // the program was closed during it
};

struct TReplayRecord {
    std::uint32_t TimeMs = 0; // on the game's clock, from the start of the game
    TReplayInput Input = TReplayInput::Start;
    std::uint32_t Value = 0;
    friend bool operator==(const TReplayRecord&, const TReplayRecord&) = default;
};

// The rules' sizes the game was played with; a replay made under other ones cannot play the same.
struct TReplayRules {
    std::uint8_t Columns = 0;
    std::uint8_t Rows = 0;
    std::uint8_t Kinds = 0;
    std::uint8_t BonusThreshold = 0;
    std::uint16_t StartFallInterval = 0; // ms
    friend bool operator==(const TReplayRules&, const TReplayRules&) = default;
};

struct TReplayScore {
    std::string Name; // at most kReplayNameCapacity characters
    std::int32_t Score = 0;
    friend bool operator==(const TReplayScore&, const TReplayScore&) = default;
};

constexpr std::size_t kReplayNameCapacity = 24;

// What a game was played as: a game of its own, a race against a replay's stones, or the day's
// stones. A replay of a challenge plays back from its own records; this says only what it was.
enum class TChallengeKind : std::uint8_t { None = 0, Race = 1, Day = 2 };

struct TReplayChallenge {
    TChallengeKind Kind = TChallengeKind::None;
    // Of a race: the rival's replay as its file ends (its checksum) and began, its final score,
    // and its score as each of its pieces came in, the first at its start (0): the rival's
    // score at the same moment of its game, without its file.
    std::uint32_t RivalChecksum = 0;
    std::int64_t RivalStartedAt = 0;
    std::int32_t RivalScore = 0;
    std::vector<std::int32_t> RivalScores;
    // Of the day's stones: the day, counted from 1970-01-01 UTC.
    std::int32_t Day = 0;
    friend bool operator==(const TReplayChallenge&, const TReplayChallenge&) = default;
};

struct TReplay {
    TReplayRules Rules;
    std::int64_t StartedAt = 0;               // seconds since 1970-01-01 UTC
    std::array<std::uint8_t, 3> FirstKinds{}; // the first piece, top to bottom
    std::int32_t DropBonus = 0;               // left by the game before, paid by this one
    TReplayChallenge Challenge;               // what the game was played as
    std::array<TReplayScore, 10> TopTen{};    // best first, as the game compared against it
    std::vector<TReplayRecord> Records;
    // The result.
    TReplayEnd End = TReplayEnd::GameOver;
    std::int32_t Score = 0;
    std::int32_t Level = 0;
    std::uint8_t Place = 11; // 1..10 in the top ten, 11 outside it
    friend bool operator==(const TReplay&, const TReplay&) = default;
};

// A replay file that cannot be read; the text says what is wrong with it, without the file's
// name, which the caller adds.
class EReplayError : public Exception {
public:
    explicit EReplayError(const std::string& message) : Exception(message) {}
};

// The versions of the format this program reads; it writes the latest.
constexpr std::uint16_t kReplayVersion = 2;

// The replay as the bytes of a file of the latest version. The replay must be one that
// DecodeReplay accepts (CheckReplay); anything else throws EReplayError.
std::vector<std::uint8_t> EncodeReplay(const TReplay& replay);
// Reads the bytes of a replay file of any version this program knows. Throws EReplayError,
// saying what is wrong, for anything else: another kind of file, a newer version (whole by its
// checksum), a file cut short, larger than kLargestReplayFile, damaged (naming the field when
// the checksum shows it alone is wrong) or holding values no game makes. Never reads outside
// the bytes given.
TReplay DecodeReplay(const std::uint8_t* data, std::size_t size);
// Throws EReplayError when the replay holds values no game makes.
void CheckReplay(const TReplay& replay);

// The largest replay file this program reads: more than any game makes, by far (the bound and
// why: docs/replay-format.md).
constexpr std::size_t kLargestReplayFile = std::size_t(1) << 20;

// Reads a replay file. Throws EInOutError when it cannot be read, EReplayError as DecodeReplay,
// and for a replay larger than kLargestReplayFile, which is refused by its length, its records
// not read (the text names its size and the bound).
TReplay ReadReplayFile(const std::string& path);

// What the folder of replays needs to know of one: when it began, how it ended, and what it
// was played as.
struct TReplaySummary {
    std::int64_t StartedAt = 0;
    TReplayEnd End = TReplayEnd::GameOver;
    std::int32_t Score = 0;
    std::uint8_t Place = 11;
    std::uint32_t Checksum = 0; // as the file ends with it: the tie of its game's result
    TChallengeKind Challenge = TChallengeKind::None; // what the game was played as
};
// Reads only the start and the result of a replay file, a few bytes at either end, trusting
// them as they stand (the checksum is not checked). Throws EInOutError when the file cannot be
// read, EReplayError when it is no replay of a version this program knows or has not the
// length it gives.
TReplaySummary ReadReplaySummary(const std::string& path);

// What the game of a replay file was played as (a replay of version 1: a game of its own), as
// ReadReplaySummary reads it. Throws as ReadReplaySummary.
TChallengeKind ReadReplayChallengeKind(const std::string& path);

// CRC-32 (the common polynomial, reflected, as zlib and PNG use it).
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);
