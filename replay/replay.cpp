/*
 * Turns a recorded game into the bytes of a replay file and back, refusing anything that breaks
 * the format. EncodeReplay checks the game, writes lead and body through TWriter, then fills in
 * the length and appends the checksum, in that order because the checksum covers the length.
 * ReadReplayFile loads a bounded number of bytes and hands them to DecodeReplay, which judges
 * magic, size, length, checksum and version before it reads the body through TReader and runs the
 * same CheckReplay as the encoder. ReadReplaySummary goes around that path: it reads only the two
 * ends of a file at fixed offsets, so a change of layout must be carried over there too.
 */
#include "replay/replay.h"
#include "base/data_file.h"
#include "game/game_state.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Exactly eight characters with no closing zero, so sizeof kMagic is also the offset of the
// version. The length field follows at 10, a position EncodeReplay writes as a plain number.
constexpr char kMagic[8] = {'G', 'S', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Magic, version and the file's length come first in every version.
constexpr std::size_t kLeadSize = 8 + 2 + 4;
// The checksum is the last field and covers every byte before it, the lead included.
constexpr std::size_t kCrcSize = 4;

std::string Num(std::uint64_t n) {
    return std::to_string(n);
}

// "1 byte follows", "2 bytes follow".
std::string BytesFollow(std::uint64_t n) {
    return Num(n) + (n == 1 ? " byte follows" : " bytes follow");
}

// "1 byte lies", "2 bytes lie".
std::string BytesLie(std::uint64_t n) {
    return Num(n) + (n == 1 ? " byte lies" : " bytes lie");
}

// Bytes out, little-endian.
class TWriter {
public:
    std::vector<std::uint8_t> Bytes;
    // Keeps the low eight bits and drops the rest without complaint; the wider writers rely on
    // that when they pass a shifted value.
    void U8(std::uint32_t v) { Bytes.push_back(std::uint8_t(v)); }
    void U16(std::uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(v);
        U16(v >> 16);
    }
    void I32(std::int32_t v) { U32(std::uint32_t(v)); }
    // Goes through unsigned so that shifting a negative time brings in no sign bits; the low half
    // is written first, as I64 of TReader expects.
    void I64(std::int64_t v) {
        U32(std::uint32_t(std::uint64_t(v)));
        U32(std::uint32_t(std::uint64_t(v) >> 32));
    }
    // Unsigned LEB128: seven bits a byte, low first, the top bit set on all but the last.
    void Var(std::uint32_t v) {
        // 300 is binary 10 0101100: the first byte is 0x2c with the top bit set, 0xac, and the
        // second is 0x02. A value below 128 skips the loop and takes one byte, which keeps short
        // gaps between records small.
        while (v >= 0x80) {
            U8((v & 0x7f) | 0x80);
            v >>= 7;
        }
        U8(v);
    }
    // Overwrites four bytes already written and does not grow the buffer, so at + 4 must lie
    // within Bytes.
    void PutU32At(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            Bytes[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    }
};

// Bytes in, never past the end; running out names the part that was being read.
class TReader {
public:
    TReader(const std::uint8_t* data, std::size_t size) : Data(data), Size(size) {}
    // Callers may set this to skip a part, but never beyond Size: Left subtracts unsigned, and a
    // position past the end would make it huge and defeat Need.
    std::size_t Pos = 0;
    std::size_t Left() const { return Size - Pos; }
    std::uint8_t U8(const char* what) {
        Need(1, what);
        return Data[Pos++];
    }
    std::uint16_t U16(const char* what) {
        Need(2, what);
        const std::uint16_t v = std::uint16_t(Data[Pos] | (Data[Pos + 1] << 8));
        Pos += 2;
        return v;
    }
    std::uint32_t U32(const char* what) {
        Need(4, what);
        std::uint32_t v = 0;
        // Starts from the highest byte, at Pos + 3, and shifts it up, so the result does not
        // depend on the byte order of the machine.
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | Data[Pos + std::size_t(i)];
        Pos += 4;
        return v;
    }
    std::int32_t I32(const char* what) { return std::int32_t(U32(what)); }
    std::int64_t I64(const char* what) {
        // Two statements rather than one expression, since C++ does not fix which operand of | is
        // read first and the low half has to be.
        const std::uint64_t low = U32(what);
        const std::uint64_t high = U32(what);
        return std::int64_t(low | (high << 32));
    }
    std::uint32_t Var(const char* what) {
        std::uint64_t v = 0;
        // Shifts 0, 7, 14, 21 and 28 allow five bytes, 35 bits, which is why the sum is kept in 64
        // bits and compared with the 32-bit limit afterwards. A fifth byte that still has its top
        // bit set ends the loop and is refused below.
        for (int shift = 0; shift < 35; shift += 7) {
            const std::uint8_t b = U8(what);
            v |= std::uint64_t(b & 0x7f) << shift;
            // The bytes 0xac 0x02 give 0x2c + (2 << 7) = 300. The bytes 0x80 0x00 would give 0 but
            // are refused, as zero is written as the single byte 0x00.
            if ((b & 0x80) == 0) {
                // One way to write each number: no trailing zero groups, nothing above 32 bits.
                if (v > 0xffffffffu || (b == 0 && shift > 0))
                    break;
                return std::uint32_t(v);
            }
        }
        throw EReplayError(std::string("it is damaged: a number badly written in ") + what);
    }
    // Copies the bytes out, so the string outlives the buffer; n may be zero.
    std::string Text(std::size_t n, const char* what) {
        Need(n, what);
        std::string s(reinterpret_cast<const char*>(Data + Pos), n);
        Pos += n;
        return s;
    }

private:
    // Compares with what is left instead of adding n to Pos, so a very large n cannot wrap around
    // and pass.
    void Need(std::size_t n, const char* what) const {
        if (Left() < n)
            throw EReplayError(std::string("it is damaged: it ends in the middle of ") + what);
    }
    // Borrowed: the buffer must outlive the reader.
    const std::uint8_t* Data;
    std::size_t Size;
};

// The bytes each input carries after its time and its number, in version 1.
int PayloadV1(TReplayInput input) {
    switch (input) {
    case TReplayInput::Start:
    case TReplayInput::Tick:
        return 0;
    case TReplayInput::Key:
    case TReplayInput::Pause:
    case TReplayInput::Continue:
    case TReplayInput::Bonus:
        return 1;
    case TReplayInput::Seed:
        return 4;
    }
    // Reached when a byte from a file was cast to an input that does not exist. Callers take the
    // negative size as the sign of an unknown input; a new input therefore needs its case here, in
    // InputName and in ValueFits.
    return -1;
}

// Names for the messages of CheckReplay, which has already refused unknown inputs when it asks for
// one.
const char* InputName(TReplayInput input) {
    switch (input) {
    case TReplayInput::Start:
        return "start";
    case TReplayInput::Key:
        return "key";
    case TReplayInput::Tick:
        return "tick";
    case TReplayInput::Pause:
        return "pause";
    case TReplayInput::Continue:
        return "continue";
    case TReplayInput::Bonus:
        return "bonus";
    case TReplayInput::Seed:
        return "seed";
    }
    return "?";
}

// Whether a record's value is one its input can carry. The key, pause and continue ranges rest on
// the order of their constants, so a new constant outside the first and last named here is refused
// until the bounds move.
bool ValueFits(const TReplayRecord& r, const TReplayRules& rules) {
    switch (r.Input) {
    case TReplayInput::Start:
    case TReplayInput::Tick:
        // These inputs write no value to the file, so any other value would be lost on the way
        // through it.
        return r.Value == 0;
    case TReplayInput::Key:
        return r.Value >= rkRotate && r.Value <= rkDrop;
    case TReplayInput::Pause:
        return r.Value >= rpCommand && r.Value <= rpOther;
    case TReplayInput::Continue:
        return r.Value >= rcCommand && r.Value <= rcAnswer;
    case TReplayInput::Bonus:
        // Zero is allowed here, unlike in the first piece, where kinds start at 1.
        return r.Value <= rules.Kinds;
    case TReplayInput::Seed:
        return true;
    }
    return false;
}

// The message is built around the phrase given, so it must be a noun phrase that fits after "it
// holds".
[[noreturn]] void Refuse(const std::string& what) {
    throw EReplayError("it holds " + what + ", which no game makes");
}

// What a game was played as, in version 2: after the drop bonus.
void EncodeChallenge(TWriter& w, const TReplayChallenge& c) {
    w.U8(std::uint8_t(c.Kind));
    // A game of its own writes the kind byte alone, which is the one byte kSmallestV2 adds to
    // kSmallestV1.
    if (c.Kind == TChallengeKind::Race) {
        w.U32(c.RivalChecksum);
        w.I64(c.RivalStartedAt);
        w.I32(c.RivalScore);
        w.U32(std::uint32_t(c.RivalScores.size()));
        for (std::int32_t score : c.RivalScores)
            w.I32(score);
    } else if (c.Kind == TChallengeKind::Day) {
        w.I32(c.Day);
    }
}

// Reads the fields in the order EncodeChallenge writes them; the two must change together.
TReplayChallenge DecodeChallenge(TReader& in) {
    TReplayChallenge c;
    const std::uint8_t kind = in.U8("the challenge");
    // Checked before the cast, and it relies on Day being the highest kind.
    if (kind > std::uint8_t(TChallengeKind::Day))
        Refuse("a challenge numbered " + Num(kind));
    c.Kind = TChallengeKind(kind);
    if (c.Kind == TChallengeKind::Race) {
        c.RivalChecksum = in.U32("the challenge");
        c.RivalStartedAt = in.I64("the challenge");
        c.RivalScore = in.I32("the challenge");
        const std::uint32_t count = in.U32("the challenge");
        // Each score takes four bytes, so with 40 bytes left a count of 11 is refused. Without
        // this a damaged count would make the resize below ask for memory the file cannot fill.
        if (count > in.Left() / 4)
            throw EReplayError("it is damaged: it promises " + Num(count) +
                               " scores of its rival, more than it has room for");
        c.RivalScores.resize(count);
        for (std::int32_t& score : c.RivalScores)
            score = in.I32("the challenge");
    } else if (c.Kind == TChallengeKind::Day) {
        c.Day = in.I32("the challenge");
    }
    return c;
}

// Version 2 is version 1 with what the game was played as after the drop bonus.
void EncodeV2(TWriter& w, const TReplay& r) {
    w.U8(r.Rules.Columns);
    w.U8(r.Rules.Rows);
    w.U8(r.Rules.Kinds);
    w.U8(r.Rules.BonusThreshold);
    w.U16(r.Rules.StartFallInterval);
    w.I64(r.StartedAt);
    for (std::uint8_t k : r.FirstKinds)
        w.U8(k);
    w.I32(r.DropBonus);
    EncodeChallenge(w, r.Challenge);
    for (const TReplayScore& e : r.TopTen) {
        w.U8(std::uint32_t(e.Name.size()));
        w.Bytes.insert(w.Bytes.end(), e.Name.begin(), e.Name.end());
        w.I32(e.Score);
    }
    w.U32(std::uint32_t(r.Records.size()));
    std::uint32_t time = 0;
    for (const TReplayRecord& rec : r.Records) {
        // Only the gap since the previous record is written: times 0, 500, 800 become 0, 500, 300.
        // CheckReplay has made sure that times never go back, so the unsigned difference cannot
        // wrap.
        w.Var(rec.TimeMs - time);
        time = rec.TimeMs;
        w.U8(std::uint8_t(rec.Input));
        // The payload size decides the width here and in the decoder, so both sides agree on where
        // the next record begins. ValueFits has bounded the value by now.
        if (PayloadV1(rec.Input) == 1)
            w.U8(rec.Value);
        else if (PayloadV1(rec.Input) == 4)
            w.U32(rec.Value);
    }
    w.U8(std::uint8_t(r.End));
    w.I32(r.Score);
    w.I32(r.Level);
    w.U8(r.Place);
}

// Versions 1 and 2; a replay of version 1 is a game of its own.
TReplay DecodeV1V2(TReader& in, std::uint16_t version) {
    TReplay r;
    r.Rules.Columns = in.U8("the rules");
    r.Rules.Rows = in.U8("the rules");
    r.Rules.Kinds = in.U8("the rules");
    r.Rules.BonusThreshold = in.U8("the rules");
    r.Rules.StartFallInterval = in.U16("the rules");
    r.StartedAt = in.I64("the start time");
    for (std::uint8_t& k : r.FirstKinds)
        k = in.U8("the first piece");
    r.DropBonus = in.I32("the drop bonus");
    // Version 1 has no such field, and the challenge keeps the value a fresh TReplay gives it.
    if (version >= 2)
        r.Challenge = DecodeChallenge(in);
    for (TReplayScore& e : r.TopTen) {
        const std::uint8_t length = in.U8("the top ten");
        // Refused here, before the text is read, so that an overlong name is reported as such and
        // not as a file that ends too early.
        if (length > kReplayNameCapacity)
            Refuse("a name of " + Num(length) + " characters in its top ten");
        e.Name = in.Text(length, "the top ten");
        e.Score = in.I32("the top ten");
    }
    const std::uint32_t count = in.U32("the number of records");
    // Every record takes two bytes at least: the count cannot promise more than the file holds.
    if (count > in.Left() / 2)
        throw EReplayError("it is damaged: it promises " + Num(count) +
                           " records, more than it has room for");
    r.Records.reserve(count);
    // Summed in 64 bits so that gaps adding up to more than 32 bits are noticed instead of
    // wrapping to an early time.
    std::uint64_t time = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        time += in.Var("the records");
        if (time > 0xffffffffu)
            throw EReplayError("it is damaged: record " + Num(i + 1) + " lies beyond its clock");
        TReplayRecord rec;
        rec.TimeMs = std::uint32_t(time);
        const std::uint8_t input = in.U8("the records");
        rec.Input = TReplayInput(input);
        const int payload = PayloadV1(rec.Input);
        // The size of an unknown input's payload is unknown too, so nothing after it could be read
        // in step.
        if (payload < 0)
            Refuse("an input numbered " + Num(input) + " in record " + Num(i + 1));
        if (payload == 1)
            rec.Value = in.U8("the records");
        else if (payload == 4)
            rec.Value = in.U32("the records");
        r.Records.push_back(rec);
    }
    // Cast as it stands; CheckReplay judges the ending, and the level and place below, once the
    // body is read.
    r.End = TReplayEnd(in.U8("the result"));
    r.Score = in.I32("the result");
    r.Level = in.I32("the result");
    r.Place = in.U8("the result");
    return r;
}

} // namespace

// The rules every replay has to meet, applied before writing and after reading. The checksum only
// shows that the bytes are as they were written; this shows that they describe a game. It throws
// at the first rule broken, and messages count records from 1.
void CheckReplay(const TReplay& r) {
    const TReplayRules& rules = r.Rules;
    if (rules.Columns < 1 || rules.Rows < 3 || rules.Kinds < 1 || rules.BonusThreshold < 1 ||
        rules.StartFallInterval < 1)
        Refuse("rules without a glass, kinds or a fall");
    for (std::uint8_t k : r.FirstKinds)
        if (k < 1 || k > rules.Kinds)
            Refuse("a first piece with a stone of kind " + Num(k));
    for (const TReplayScore& e : r.TopTen)
        if (e.Name.size() > kReplayNameCapacity)
            Refuse("a name of " + Num(e.Name.size()) + " characters in its top ten");
    // Emptiness is tested first because front() may not be called on an empty vector.
    if (r.Records.empty() || r.Records.front().Input != TReplayInput::Start ||
        r.Records.front().TimeMs != 0)
        Refuse("a game that does not begin with its start");
    for (std::size_t i = 0; i < r.Records.size(); ++i) {
        const TReplayRecord& rec = r.Records[i];
        // Comes before ValueFits, which would also turn an unknown input away but with a message
        // that cannot name it.
        if (PayloadV1(rec.Input) < 0)
            Refuse("an input numbered " + Num(std::uint8_t(rec.Input)) + " in record " +
                   Num(i + 1));
        if (i > 0 && rec.Input == TReplayInput::Start)
            Refuse("a second start in record " + Num(i + 1));
        // Equal times are fine, as several inputs may fall in one millisecond: 0, 40, 40 passes,
        // while 0, 40, 39 is refused at record 3.
        if (i > 0 && rec.TimeMs < r.Records[i - 1].TimeMs)
            Refuse("records out of time order at record " + Num(i + 1));
        if (!ValueFits(rec, rules))
            Refuse(std::string("a ") + InputName(rec.Input) + " of " + Num(rec.Value) +
                   " in record " + Num(i + 1));
    }
    if (r.Challenge.Kind > TChallengeKind::Day)
        Refuse("a challenge numbered " + Num(std::uint8_t(r.Challenge.Kind)));
    // Relies on GameOver being the first ending and Closed the last.
    if (r.End < TReplayEnd::GameOver || r.End > TReplayEnd::Closed)
        Refuse("an ending numbered " + Num(std::uint8_t(r.End)));
    // The level is signed, so its message uses std::to_string: Num takes an unsigned number and
    // would print -1 as a huge one.
    if (r.Level < 0 || r.Level > kMaxLevel)
        Refuse("a final level of " + std::to_string(r.Level));
    if (r.Place < 1 || r.Place > 11)
        Refuse("a final place of " + Num(r.Place));
}

// Always writes the newest version, whichever version the replay was read from. Throws
// EReplayError, with nothing written, when CheckReplay refuses the game.
std::vector<std::uint8_t> EncodeReplay(const TReplay& replay) {
    CheckReplay(replay);
    TWriter w;
    // An estimate that saves reallocations, not a limit: a record with a short gap takes two bytes
    // without a payload and six with a seed.
    w.Bytes.reserve(512 + replay.Records.size() * 3);
    w.Bytes.insert(w.Bytes.end(), std::begin(kMagic), std::end(kMagic));
    w.U16(kReplayVersion);
    w.U32(0); // the length, filled in below
    EncodeV2(w, replay);
    // The length counts the checksum that is still to come, hence the added kCrcSize. It has to be
    // in place before the next line, which sums over it.
    w.PutU32At(10, std::uint32_t(w.Bytes.size() + kCrcSize));
    w.U32(Crc32(w.Bytes.data(), w.Bytes.size()));
    // The move is needed: a member of a local object is not moved on return by itself, and the
    // whole buffer would be copied.
    return std::move(w.Bytes);
}

namespace {

// The smallest replay of version 1: its rules, start and first piece, a top ten of empty names,
// the start record alone and the result.
constexpr std::size_t kSmallestV1 = kLeadSize + 6 + 8 + 3 + 4 + 10 * 5 + 4 + 2 + 10 + kCrcSize;
// Version 2 adds what the game was played as: a byte at least.
constexpr std::size_t kSmallestV2 = kSmallestV1 + 1;

// "1,048,577 bytes" up to 10 MiB, then "50 MiB", "52.5 MiB".
std::string SizeText(std::uint64_t n) {
    // Below the threshold the exact count is given, so that two sizes a byte apart still read
    // differently in a message.
    if (n >= (10u << 20)) {
        char text[32];
        if (n % (1u << 20) == 0)
            std::snprintf(text, sizeof text, "%llu MiB", static_cast<unsigned long long>(n >> 20));
        else
            std::snprintf(text, sizeof text, "%.1f MiB", double(n) / (1u << 20));
        return text;
    }
    std::string digits = Num(n);
    // Works from the right so that earlier positions stay valid: 1048577 becomes 1048,577 with at
    // = 7, then 1,048,577 with at = 4, and stops at 1.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits + (n == 1 ? " byte" : " bytes");
}

[[noreturn]] void RefuseSize(std::uint64_t size) {
    throw EReplayError(
        "it is " + SizeText(size) + ", larger than any game makes: a replay is at most " +
        Num(kLargestReplayFile >> 20) + " MiB (" + SizeText(kLargestReplayFile) + ")");
}

// Whether the checksum matches once the n bytes at `at` read `value`: a file whole but for
// that field.
bool WholeWith(const std::uint8_t* data, std::size_t size, std::size_t at, int n,
               std::uint32_t value) {
    // Keeps the subtractions below from wrapping and the patched field inside the copy: the length
    // field ends at 14, and at least 18 bytes are here.
    if (size < kLeadSize + kCrcSize)
        return false;
    // Patches a copy, as the caller goes on using its data. This costs a copy and a full checksum,
    // so it is called only once something has been found not to match.
    std::vector<std::uint8_t> b(data, data + size);
    for (int i = 0; i < n; ++i)
        b[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
    TReader crc(b.data() + size - kCrcSize, kCrcSize);
    return crc.U32("its checksum") == Crc32(b.data(), size - kCrcSize);
}

} // namespace

// The order of the checks decides which message the player gets and also keeps each later step in
// bounds. The magic comes first, so a foreign file is never called damaged, and CheckReplay comes
// last, on a replay read completely.
TReplay DecodeReplay(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0)
        throw EReplayError("it is not a Gemstack replay");
    if (size > kLargestReplayFile)
        RefuseSize(size);
    if (size < kLeadSize)
        throw EReplayError(std::string("it is cut short: it ends in the middle of ") +
                           (size < sizeof kMagic + 2 ? "its version" : "its length"));
    TReader in(data, size);
    in.Pos = sizeof kMagic;
    const std::uint16_t version = in.U16("its version");
    if (version == 0)
        throw EReplayError("it is damaged: it gives its version as 0, which no Gemstack writes");
    // Every version keeps its length and checksum the same way: a newer one is told by them.
    const std::uint32_t length = in.U32("its length");
    // A newer version is not refused yet: first its length and checksum are tested, so a damaged
    // version number is not taken for a newer program's file.
    const bool known = version <= kReplayVersion;
    const std::size_t smallest = !known         ? kLeadSize + kCrcSize
                                 : version == 1 ? kSmallestV1
                                                : kSmallestV2;
    if (length < smallest || length > kLargestReplayFile)
        throw EReplayError("it is damaged: it gives its length as " + SizeText(length) + ", and " +
                           (known ? "a replay of version " + Num(version) + " has "
                                  : std::string("a replay has ")) +
                           SizeText(smallest) + " to " + Num(kLargestReplayFile >> 20) + " MiB");
    // Tells a wrong length field from a file that lost or gained bytes. If the checksum matches
    // once the field holds the real size, only the field was damaged; otherwise the two checks
    // below report the file as cut short or too long.
    if (length != size && WholeWith(data, size, sizeof kMagic + 2, 4, std::uint32_t(size)))
        throw EReplayError("it is damaged: it gives its length as " + SizeText(length) +
                           ", but it has " + SizeText(size) + ", whole by its checksum");
    if (size < length)
        throw EReplayError("it is cut short: it has " + Num(size) + " of its " + Num(length) +
                           " bytes");
    if (size > length)
        throw EReplayError("it is damaged: " + BytesFollow(size - length) + " its end");
    // From here size equals length and is at least the smallest size, so stepping back four bytes
    // stays inside the data.
    TReader crc(data + size - kCrcSize, kCrcSize);
    if (crc.U32("its checksum") != Crc32(data, size - kCrcSize)) {
        // Tries each known version in the version field: a file marked 3 that matches its checksum
        // as 2 has only its version damaged, and the message can say so.
        for (std::uint16_t v = 1; v <= kReplayVersion; ++v)
            if (v != version && WholeWith(data, size, sizeof kMagic, 2, v))
                throw EReplayError("it is damaged: it gives its version as " + Num(version) +
                                   ", but it is a replay of version " + Num(v) +
                                   ", whole by its checksum");
        throw EReplayError("it is damaged: its contents do not match its checksum");
    }
    // Whole by its checksum, so written so by a Gemstack.
    if (!known)
        throw EReplayError("it is a replay of version " + Num(version) +
                           ", newer than this program knows (it reads version " +
                           Num(kReplayVersion) + " and older); a newer Gemstack replays it");
    // The reader ends before the checksum, so a damaged body runs out there instead of reading the
    // checksum as part of its result.
    TReader body(data, size - kCrcSize);
    body.Pos = kLeadSize;
    TReplay replay;
    // Unknown versions have been refused above. A new version needs its case here, or the replay
    // would stay empty.
    switch (version) {
    case 1:
    case 2:
        replay = DecodeV1V2(body, version);
        break;
    }
    // The body must be used up exactly; bytes left over mean that the counts inside do not agree
    // with the length.
    if (body.Left() != 0)
        throw EReplayError("it is damaged: " + BytesLie(body.Left()) +
                           " between its result and its checksum");
    CheckReplay(replay);
    return replay;
}

namespace {

// Reads up to n bytes; fewer only at the end of the file.
std::size_t ReadUpTo(std::FILE* f, std::uint8_t* into, std::size_t n) {
    const std::size_t got = std::fread(into, 1, n, f);
    // fread gives a short count both at the end of the file and on an error, and ferror tells them
    // apart. errno is read at once, before another call can change it.
    if (got < n && std::ferror(f))
        throw EInOutError(SystemErrorText(errno));
    return got;
}

} // namespace

// Throws EInOutError when the file cannot be opened or read and EReplayError when its contents are
// not a replay. The file is closed on every way out.
TReplay ReadReplayFile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(OpenRegularFileForReading(path), std::fclose);
    if (!f)
        throw EInOutError(OpenErrorText(errno));
    struct stat st {};
    if (::fstat(::fileno(f.get()), &st) != 0)
        throw EInOutError(SystemErrorText(errno));
    // The lead says whether it is a replay at all; a replay's length is judged before a byte of
    // its records is read, and the bytes read never grow past the largest replay.
    std::vector<std::uint8_t> bytes(kLeadSize);
    // A file shorter than the lead shrinks the buffer to what was read, so the size test on the
    // next line sees the true count.
    bytes.resize(ReadUpTo(f.get(), bytes.data(), kLeadSize));
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        throw EReplayError("it is not a Gemstack replay");
    if (std::uint64_t(st.st_size) > kLargestReplayFile)
        RefuseSize(std::uint64_t(st.st_size));
    // One byte more than the largest tells a file that grew since.
    const std::size_t lead = bytes.size();
    // For a file of 1000 bytes the buffer takes 1001: the reads bring got to 1000, the next one
    // returns 0 and the loop ends. If the last byte does get filled, the file has grown.
    bytes.resize(std::max<std::size_t>(std::size_t(st.st_size), lead) + 1);
    std::size_t got = lead;
    while (got < bytes.size()) {
        const std::size_t n = ReadUpTo(f.get(), bytes.data() + got, bytes.size() - got);
        got += n;
        if (got > kLargestReplayFile)
            RefuseSize(got);
        if (n == 0)
            break;
        // A full buffer doubles, up to one byte over the largest replay. It always gains room
        // here, because a buffer filled at that limit has been refused just above.
        if (got == bytes.size())
            bytes.resize(std::min<std::size_t>(bytes.size() * 2, kLargestReplayFile + 1));
    }
    bytes.resize(got);
    return DecodeReplay(bytes.data(), bytes.size());
}

// Reads 50 bytes whatever the length of the game, for callers that need only the outline. The
// checksum is returned as stored and not compared with the contents, and neither the records nor
// the ranges of the result are checked; ReadReplayFile does that.
TReplaySummary ReadReplaySummary(const std::string& path) {
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
        throw EInOutError(OpenErrorText(errno));
    // Closes the descriptor on every return and throw below.
    struct TClose {
        int Fd;
        ~TClose() { ::close(Fd); }
    } closing{fd};
    // Versions 1 and 2: the start time follows the lead and the rules; the result, 10 bytes,
    // ends before the checksum.
    // In version 2 the challenge's kind follows the first piece and the drop bonus.
    constexpr std::size_t kStartAt = kLeadSize + 6, kResultSize = 10;
    // The start time, three kinds and the drop bonus lie between: 20 + 8 + 3 + 4 = 35, so the head
    // read is 36 bytes.
    constexpr std::size_t kChallengeAt = kStartAt + 8 + 3 + 4;
    std::uint8_t head[kChallengeAt + 1];
    std::uint8_t tail[kResultSize + kCrcSize];
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw EInOutError(SystemErrorText(errno));
    const std::size_t size = std::size_t(st.st_size);
    // The size is tested first, so the offset of the tail cannot wrap below zero. A short or
    // failed read is reported like a foreign file.
    if (size < sizeof head + sizeof tail ||
        ::pread(fd, head, sizeof head, 0) != ssize_t(sizeof head) ||
        ::pread(fd, tail, sizeof tail, off_t(size - sizeof tail)) != ssize_t(sizeof tail))
        throw EReplayError("it is not a Gemstack replay");
    TReader lead(head, sizeof head);
    if (std::memcmp(head, kMagic, sizeof kMagic) != 0)
        throw EReplayError("it is not a Gemstack replay");
    lead.Pos = sizeof kMagic;
    const std::uint16_t version = lead.U16("its version");
    if (version < 1 || version > kReplayVersion)
        throw EReplayError("it is a replay of a version this program does not know");
    // The tail was found from the real size, so it is the result only if the file is as long as it
    // claims.
    if (lead.U32("its length") != size)
        throw EReplayError("it is damaged: it is not as long as it says");
    lead.Pos = kStartAt;
    TReplaySummary s;
    s.StartedAt = lead.I64("the start time");
    TReader result(tail, sizeof tail);
    s.End = TReplayEnd(result.U8("the result"));
    s.Score = result.I32("the result");
    // Steps over the level, which the summary leaves out, to reach the place.
    result.I32("the result");
    s.Place = result.U8("the result");
    s.Checksum = result.U32("the checksum");
    // In version 1 the byte at this offset is the length of the first name in the top ten, so it
    // must not be read as a kind.
    if (version >= 2) {
        const std::uint8_t kind = head[kChallengeAt];
        if (kind > std::uint8_t(TChallengeKind::Day))
            throw EReplayError("it holds a challenge numbered " + Num(kind) +
                               ", which no game makes");
        s.Challenge = TChallengeKind(kind);
    }
    return s;
}

// Reads the whole summary for one field, and so throws whatever ReadReplaySummary throws.
TChallengeKind ReadReplayChallengeKind(const std::string& path) {
    return ReadReplaySummary(path).Challenge;
}

// The common CRC-32, as zlib and PNG use it: "123456789" gives 0xcbf43926 and no bytes at all give
// 0. Files already written depend on it, so its result must not change.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    // Built on the first call and kept; C++ makes sure that this happens once even when threads
    // call together.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    // The table folds the eight bit steps for a byte into one lookup, chosen by the low byte of
    // the sum mixed with the next byte of data.
    for (std::size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}
