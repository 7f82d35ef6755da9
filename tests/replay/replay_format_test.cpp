// The replay file format: what is written reads back the same, the bytes of versions 1 and 2 are
// what docs/replay-format.md says, and every kind of bad file is refused with a message saying what
// is wrong, without reading outside the bytes given.
#include "game/game_state.h"
#include "replay/replay.h"
#include "tests/support/temp_folder.h"
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

TReplayRecord Rec(std::uint32_t t, TReplayInput input, std::uint32_t value = 0) {
    return {t, input, value};
}

// A replay with every input and a long quiet stretch on its clock.
TReplay Sample() {
    TReplay r;
    r.Rules = {7, 19, 8, 10, 700};
    r.StartedAt = 1797436800; // 2026-12-16
    r.FirstKinds = {3, 5, 8};
    r.DropBonus = 16;
    r.Challenge = {TChallengeKind::Race, 0xfeedf00d, 1797400000, 900, {0, 40, 40, 900}, 0};
    r.TopTen[0] = {"Ann", 2000};
    r.TopTen[1] = {std::string(24, 'x'), 1500};
    for (std::size_t i = 2; i < 10; ++i)
        r.TopTen[i] = {"No Name", 0};
    r.Records = {
        Rec(0, TReplayInput::Start),
        Rec(0, TReplayInput::Seed, 0xdeadbeef),
        Rec(350, TReplayInput::Key, rkRotate),
        Rec(351, TReplayInput::Key, rkLeft),
        Rec(700, TReplayInput::Tick),
        Rec(700, TReplayInput::Key, rkRight),
        Rec(1000, TReplayInput::Pause, rpFocusLost),
        Rec(5000, TReplayInput::Continue, rcCommand),
        Rec(5001, TReplayInput::Pause, rpTopTen),
        Rec(5002, TReplayInput::Continue, rcAnswer),
        Rec(6000, TReplayInput::Key, rkDrop),
        Rec(6000, TReplayInput::Bonus, 4),
        Rec(6000, TReplayInput::Bonus, 0),
        Rec(300006000, TReplayInput::Tick),
        Rec(0xffffffff, TReplayInput::Pause, rpOther),
    };
    r.End = TReplayEnd::GameOver;
    r.Score = 1234;
    r.Level = 3;
    r.Place = 2;
    return r;
}

void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// The bytes with their length and checksum made right again, so that a test reaches what lies
// behind them.
Bytes Resealed(Bytes b) {
    PutU32(b, 10, std::uint32_t(b.size()));
    PutU32(b, b.size() - 4, Crc32(b.data(), b.size() - 4));
    return b;
}

// The EReplayError's text for the bytes, "" when they are read.
std::string ErrorOf(const Bytes& b) {
    try {
        DecodeReplay(b.data(), b.size());
    } catch (const EReplayError& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(ReplayFormat, WhatIsWrittenReadsBackTheSame) {
    const TReplay r = Sample();
    const Bytes b = EncodeReplay(r);
    EXPECT_EQ(DecodeReplay(b.data(), b.size()), r);
}

TEST(ReplayFormat, ChecksumIsTheCommonCrc32) {
    const char* check = "123456789";
    EXPECT_EQ(Crc32(reinterpret_cast<const std::uint8_t*>(check), 9), 0xcbf43926u);
}

// Versions 1 and 2 byte by byte, as the format's description lays them out: a file of each must
// keep reading in every later program; version 2 is written.
TEST(ReplayFormat, VersionOneAndTwoBytesAreAsDocumented) {
    TReplay r;
    r.Rules = {7, 19, 8, 10, 700};
    r.StartedAt = 0x0102030405060708;
    r.FirstKinds = {1, 2, 8};
    r.DropBonus = -1;
    r.TopTen[0] = {"Ann", 300};
    r.Records = {Rec(0, TReplayInput::Start), Rec(0, TReplayInput::Seed, 0x01020304),
                 Rec(200, TReplayInput::Key, rkDrop), Rec(200, TReplayInput::Tick),
                 Rec(16584, TReplayInput::Bonus, 7)};
    r.End = TReplayEnd::BrokenOff;
    r.Score = 258;
    r.Level = 1;
    r.Place = 11;

    // clang-format off
    Bytes want = {'G', 'S', 'R', 'E', 'P', 'L', 'A', 'Y', 1, 0, 0, 0, 0, 0, // length below
                  7, 19, 8, 10, 0xbc, 0x02,                               // rules
                  8, 7, 6, 5, 4, 3, 2, 1,                                 // start time
                  1, 2, 8,                                                // first piece
                  0xff, 0xff, 0xff, 0xff,                                 // drop bonus
                  3, 'A', 'n', 'n', 0x2c, 0x01, 0, 0};                    // best result
    for (int i = 1; i < 10; ++i)
        want.insert(want.end(), {0, 0, 0, 0, 0});                         // nameless, score 0
    want.insert(want.end(), {5, 0, 0, 0,                                  // records
                             0, 1,                                        // start
                             0, 7, 4, 3, 2, 1,                            // seed
                             0xc8, 0x01, 2, 4,                            // drop key after 200 ms
                             0, 3,                                        // tick
                             0x80, 0x80, 0x01, 6, 7,         // bonus kind 7 after 16384 ms more
                             2, 0x02, 0x01, 0, 0, 1, 0, 0, 0, 11,         // result
                             0, 0, 0, 0});                                // checksum below
    // clang-format on
    const Bytes v1 = Resealed(want);
    EXPECT_EQ(DecodeReplay(v1.data(), v1.size()), r);

    // Version 2: what the game was played as, after the drop bonus.
    constexpr std::ptrdiff_t kChallengeAt = 35;
    auto v2 = [&](std::initializer_list<std::uint8_t> challenge) {
        Bytes b = v1;
        b[8] = 2;
        b.insert(b.begin() + kChallengeAt, challenge);
        return Resealed(b);
    };
    const Bytes own = v2({0});
    EXPECT_EQ(EncodeReplay(r), own);
    EXPECT_EQ(DecodeReplay(own.data(), own.size()), r);
    // clang-format off
    const Bytes raced = v2({1,                                            // a race
                            0x78, 0x56, 0x34, 0x12,                       // the rival's checksum
                            0x80, 0x96, 0x22, 0x6b, 0, 0, 0, 0,           // its start
                            0x2c, 0x01, 0, 0,                             // its score, 300
                            3, 0, 0, 0,                                   // its scores by piece
                            0, 0, 0, 0, 0x0a, 0, 0, 0, 0x2c, 0x01, 0, 0});
    const Bytes daily = v2({2, 0x68, 0x4f, 0, 0});                        // the day 20328
    // clang-format on
    r.Challenge = {TChallengeKind::Race, 0x12345678, 1797428864, 300, {0, 10, 300}, 0};
    EXPECT_EQ(EncodeReplay(r), raced);
    EXPECT_EQ(DecodeReplay(raced.data(), raced.size()), r);
    r.Challenge = {TChallengeKind::Day, 0, 0, 0, {}, 20328};
    EXPECT_EQ(EncodeReplay(r), daily);
    EXPECT_EQ(DecodeReplay(daily.data(), daily.size()), r);
}

namespace {

// A short game whose bytes lie where the checks below change them: nameless top ten, every
// record one byte of time.
TReplay Small() {
    TReplay r;
    r.Rules = {7, 19, 8, 10, 700};
    r.FirstKinds = {1, 1, 1};
    r.Records = {Rec(0, TReplayInput::Start), Rec(1, TReplayInput::Key, rkRotate),
                 Rec(2, TReplayInput::Bonus, 3)};
    r.Score = 6;
    r.Level = 1;
    return r;
}

} // namespace

TEST(ReplayFormat, RefusesEachKindOfBadFileSayingWhatIsWrong) {
    const Bytes good = EncodeReplay(Small());
    // Where Small's parts lie.
    constexpr std::size_t firstKinds = 28, challenge = 35, topTen = 36, count = 86, records = 90,
                          result = 98;
    ASSERT_EQ(good.size(), result + 10 + 4u);
    auto with = [&](std::size_t at, std::uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    auto resealedWith = [&](std::size_t at, std::uint8_t value) {
        return Resealed(with(at, value));
    };
    Bytes longer = good;
    longer.push_back(0);
    // The key's time of 1 ms written in two bytes, as 0x81 0x00.
    Bytes longTime = good;
    longTime[records + 2] = 0x81;
    longTime.insert(longTime.begin() + records + 3, 0);
    const std::string top10(360, '\0');
    auto newer = [](int version) {
        return "it is a replay of version " + std::to_string(version) +
               ", newer than this program knows (it reads version 2 and older); a newer "
               "Gemstack replays it";
    };
    auto withLength = [](Bytes b, std::uint32_t length) {
        PutU32(b, 10, length);
        return b;
    };
    Bytes newerDamaged = resealedWith(8, 3);
    newerDamaged[40] ^= 0x10;
    Bytes huge = good;
    huge.resize(kLargestReplayFile + 1);

    const struct {
        const char* what;
        Bytes bytes;
        std::string says;
    } cases[] = {
        {"nothing", {}, "it is not a Gemstack replay"},
        {"a text", {'h', 'e', 'l', 'l', 'o', ' ', 'y', 'o', 'u'}, "it is not a Gemstack replay"},
        {"a top-ten file", Bytes(top10.begin(), top10.end()), "it is not a Gemstack replay"},
        // The lead: what is wrong with the version or the length, told by the checksum.
        {"a newer version", resealedWith(8, 3), newer(3)},
        {"a version far beyond, written so", resealedWith(9, 0x80), newer(0x8002)},
        {"a newer version of the least length",
         Resealed(Bytes{'G', 'S', 'R', 'E', 'P', 'L', 'A', 'Y', 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         newer(3)},
        {"a version byte changed", with(8, 1),
         "it is damaged: it gives its version as 1, but it is a replay of version 2, whole by its "
         "checksum"},
        {"a version's high byte changed", with(9, 1),
         "it is damaged: it gives its version as 258, but it is a replay of version 2, whole by "
         "its checksum"},
        {"a newer version damaged", newerDamaged,
         "it is damaged: its contents do not match its checksum"},
        {"version 0", with(8, 0),
         "it is damaged: it gives its version as 0, which no Gemstack writes"},
        {"the magic alone", Bytes(good.begin(), good.begin() + 9),
         "it is cut short: it ends in the middle of its version"},
        {"no whole length", Bytes(good.begin(), good.begin() + 13),
         "it is cut short: it ends in the middle of its length"},
        {"a cut file", Bytes(good.begin(), good.end() - 7),
         "it is cut short: it has " + std::to_string(good.size() - 7) + " of its " +
             std::to_string(good.size()) + " bytes"},
        {"a byte too many", longer, "it is damaged: 1 byte follows its end"},
        {"a length of nothing", with(10, 3),
         "it is damaged: it gives its length as 3 bytes, and a replay of version 2 has 106 bytes "
         "to 1 MiB"},
        {"a length over the bound", withLength(good, 5898696),
         "it is damaged: it gives its length as 5,898,696 bytes, and a replay of version 2 has "
         "106 bytes to 1 MiB"},
        {"a length one over", withLength(good, 113),
         "it is damaged: it gives its length as 113 bytes, but it has 112 bytes, whole by its "
         "checksum"},
        {"a length one over, cut short", withLength(Bytes(good.begin(), good.end() - 1), 112),
         "it is cut short: it has 111 of its 112 bytes"},
        {"more than any replay", huge,
         "it is 1,048,577 bytes, larger than any game makes: a replay is at most 1 MiB"},
        {"a changed byte", with(40, good[40] ^ 0x10),
         "it is damaged: its contents do not match its checksum"},
        {"a first stone of no kind", resealedWith(firstKinds, 0),
         "a first piece with a stone of kind 0"},
        {"a challenge no game makes", resealedWith(challenge, 3), "a challenge numbered 3"},
        {"a name too long", resealedWith(topTen, 25), "a name of 25 characters in its top ten"},
        {"more records than room", resealedWith(count + 1, 1),
         "records, more than it has room for"},
        {"fewer records than there are", resealedWith(count, 2),
         "3 bytes lie between its result and its checksum"},
        {"no start first", resealedWith(records + 1, 3),
         "a game that does not begin with its start"},
        {"an unknown input", resealedWith(records + 1, 9), "an input numbered 9 in record 1"},
        {"a key no game has", resealedWith(records + 4, 5), "a key of 5 in record 2"},
        {"a bonus kind no game has", resealedWith(records + 7, 9), "a bonus of 9 in record 3"},
        {"a time not written shortest", Resealed(longTime),
         "it is damaged: a number badly written in the records"},
        {"an ending no game has", resealedWith(result, 4), "an ending numbered 4"},
        {"a level no game reaches", resealedWith(result + 5, 12), "a final level of 12"},
        {"no place", resealedWith(result + 9, 0), "a final place of 0"},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.bytes);
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

// Whatever is cut off or changed, the reader refuses: cut files at every length, and every bit
// of every byte flipped, which the checksum catches.
TEST(ReplayFormat, EveryCutAndEveryFlippedBitIsRefused) {
    const Bytes good = EncodeReplay(Sample());
    for (std::size_t n = 0; n < good.size(); ++n) {
        // A copy of exactly n bytes, so that the sanitizer sees any read beyond them.
        const Bytes cut(good.begin(), good.begin() + std::ptrdiff_t(n));
        EXPECT_NE(ErrorOf(cut), "") << n << " bytes";
    }
    for (std::size_t i = 0; i < good.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            Bytes b = good;
            b[i] ^= std::uint8_t(1 << bit);
            EXPECT_NE(ErrorOf(b), "") << "byte " << i << " bit " << bit;
        }
}

TEST(ReplayFormat, WritesOnlyWhatItWouldRead) {
    TReplay r = Sample();
    std::swap(r.Records[3], r.Records[4]);
    EXPECT_THROW(EncodeReplay(r), EReplayError);
    r = Sample();
    r.Records.clear();
    EXPECT_THROW(EncodeReplay(r), EReplayError);
}

TEST(ReplayFormat, ReadsFilesAndSaysWhyOneCannotBeRead) {
    TTempFolder dir("replay");
    const Bytes good = EncodeReplay(Sample());
    {
        std::ofstream out(dir / "a.replay", std::ios::binary);
        out.write(reinterpret_cast<const char*>(good.data()), std::streamsize(good.size()));
    }
    EXPECT_EQ(ReadReplayFile((dir / "a.replay").string()), Sample());
    try {
        ReadReplayFile((dir / "none.replay").string());
        ADD_FAILURE() << "a missing file was read";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_THROW(ReadReplayFile(dir.String()), EInOutError); // a folder
}

// The refusals' edges: each value a game can make next to the first one it cannot, on both sides
// of every range. What is accepted also reads back the same through the file's bytes.
TEST(ReplayFormat, RefusesTheFirstValueNoGameMakesAndKeepsTheLastOneItDoes) {
    using TChange = std::function<void(TReplay&)>;
    auto record = [](TReplayInput input, std::uint32_t value) {
        return [=](TReplay& r) { r.Records.push_back(Rec(9, input, value)); };
    };
    const struct {
        const char* what;
        TChange change;
        std::string says; // "" when the replay is one a game makes
    } cases[] = {
        {"the last place", [](TReplay& r) { r.Place = 11; }, ""},
        {"a place past the last", [](TReplay& r) { r.Place = 12; }, "a final place of 12"},
        {"the first place", [](TReplay& r) { r.Place = 1; }, ""},
        {"no place", [](TReplay& r) { r.Place = 0; }, "a final place of 0"},
        {"the top level", [](TReplay& r) { r.Level = kMaxLevel; }, ""},
        {"a level past the top", [](TReplay& r) { r.Level = kMaxLevel + 1; },
         "a final level of " + std::to_string(kMaxLevel + 1)},
        {"level 0", [](TReplay& r) { r.Level = 0; }, ""},
        {"a level below 0", [](TReplay& r) { r.Level = -1; }, "a final level of -1"},
        {"the last kind first", [](TReplay& r) { r.FirstKinds[2] = 8; }, ""},
        {"a kind past the last first", [](TReplay& r) { r.FirstKinds[2] = 9; },
         "a first piece with a stone of kind 9"},
        {"a name of 24", [](TReplay& r) { r.TopTen[9].Name = std::string(24, 'n'); }, ""},
        {"a name of 25", [](TReplay& r) { r.TopTen[9].Name = std::string(25, 'n'); },
         "a name of 25 characters in its top ten"},
        {"the last key", record(TReplayInput::Key, rkDrop), ""},
        {"a key past the last", record(TReplayInput::Key, rkDrop + 1), "a key of 5 in record 4"},
        {"key 0", record(TReplayInput::Key, 0), "a key of 0 in record 4"},
        {"the last pause", record(TReplayInput::Pause, rpOther), ""},
        {"a pause past the last", record(TReplayInput::Pause, rpOther + 1),
         "a pause of 5 in record 4"},
        {"pause 0", record(TReplayInput::Pause, 0), "a pause of 0 in record 4"},
        {"the last continue", record(TReplayInput::Continue, rcAnswer), ""},
        {"a continue past the last", record(TReplayInput::Continue, rcAnswer + 1),
         "a continue of 3 in record 4"},
        {"continue 0", record(TReplayInput::Continue, 0), "a continue of 0 in record 4"},
        {"the last kind chosen", record(TReplayInput::Bonus, 8), ""},
        {"no kind chosen", record(TReplayInput::Bonus, 0), ""},
        {"a kind past the last chosen", record(TReplayInput::Bonus, 9), "a bonus of 9 in record 4"},
        {"a tick carrying a value", record(TReplayInput::Tick, 1), "a tick of 1 in record 4"},
        {"an input past the last", record(TReplayInput(8), 0), "an input numbered 8 in record 4"},
        {"input 0", record(TReplayInput(0), 0), "an input numbered 0 in record 4"},
        {"a second start", record(TReplayInput::Start, 0), "a second start in record 4"},
        {"two records at one time",
         [](TReplay& r) { r.Records.push_back(Rec(2, TReplayInput::Tick)); }, ""},
        {"a record before the one before",
         [](TReplay& r) { r.Records.push_back(Rec(1, TReplayInput::Tick)); },
         "records out of time order at record 4"},
        {"a start after 0 ms", [](TReplay& r) { r.Records[0].TimeMs = 1; },
         "a game that does not begin with its start"},
        {"the day's stones", [](TReplay& r) { r.Challenge.Kind = TChallengeKind::Day; }, ""},
        {"a challenge past the last", [](TReplay& r) { r.Challenge.Kind = TChallengeKind(3); },
         "a challenge numbered 3"},
        {"the last ending", [](TReplay& r) { r.End = TReplayEnd::Closed; }, ""},
        {"an ending past the last", [](TReplay& r) { r.End = TReplayEnd(4); },
         "an ending numbered 4"},
        {"ending 0", [](TReplay& r) { r.End = TReplayEnd(0); }, "an ending numbered 0"},
        {"a glass of three rows", [](TReplay& r) { r.Rules.Rows = 3; }, ""},
        {"a glass of two rows", [](TReplay& r) { r.Rules.Rows = 2; },
         "rules without a glass, kinds or a fall"},
        {"no columns", [](TReplay& r) { r.Rules.Columns = 0; },
         "rules without a glass, kinds or a fall"},
        {"no bonus threshold", [](TReplay& r) { r.Rules.BonusThreshold = 0; },
         "rules without a glass, kinds or a fall"},
        {"no fall", [](TReplay& r) { r.Rules.StartFallInterval = 0; },
         "rules without a glass, kinds or a fall"},
    };
    for (const auto& c : cases) {
        TReplay r = Small();
        c.change(r);
        std::string error;
        try {
            CheckReplay(r);
        } catch (const EReplayError& e) {
            error = e.what();
        }
        if (c.says.empty()) {
            EXPECT_EQ(error, "") << c.what;
            if (!error.empty())
                continue;
            const Bytes b = EncodeReplay(r);
            EXPECT_EQ(DecodeReplay(b.data(), b.size()), r) << c.what;
        } else {
            EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
            EXPECT_THROW(EncodeReplay(r), EReplayError) << c.what << ": written all the same";
        }
    }
}

// The count of records against the bytes that follow it: the first count they cannot hold is
// refused before anything is reserved, the one before it is read on (and found cut short).
TEST(ReplayFormat, ARecordCountOneOverWhatTheBytesHoldIsRefused) {
    const Bytes good = EncodeReplay(Small());
    constexpr std::size_t count = 86;
    // After the count: the records and the result, two bytes a record at least.
    const std::uint32_t room = std::uint32_t(good.size() - 4 - (count + 4)) / 2;
    Bytes b = good;
    PutU32(b, count, room + 1);
    EXPECT_NE(ErrorOf(Resealed(b))
                  .find("it promises " + std::to_string(room + 1) +
                        " records, more than it has room for"),
              std::string::npos)
        << ErrorOf(Resealed(b));
    PutU32(b, count, room);
    EXPECT_EQ(ErrorOf(Resealed(b)).find("more than it has room for"), std::string::npos)
        << ErrorOf(Resealed(b));
    EXPECT_NE(ErrorOf(Resealed(b)), "");
}

// A time past the clock's 32 bits: two records of the largest step each.
TEST(ReplayFormat, ARecordBeyondTheClockIsRefused) {
    TReplay r = Small();
    r.Records = {Rec(0, TReplayInput::Start), Rec(0xffffffff, TReplayInput::Tick),
                 Rec(0xffffffff, TReplayInput::Tick)};
    Bytes b = EncodeReplay(r);
    // The third record's step of 0 (one byte) becomes the largest one (five bytes).
    const std::size_t third = 86 + 4 + 2 + 6;
    ASSERT_EQ(b[third], 0);
    b[third] = 0xff;
    b.insert(b.begin() + std::ptrdiff_t(third) + 1, {0xff, 0xff, 0xff, 0x0f});
    EXPECT_NE(ErrorOf(Resealed(b)).find("record 3 lies beyond its clock"), std::string::npos)
        << ErrorOf(Resealed(b));
}

// What a file's game was played as, from its one byte: a version 1 file is a game of its own.
TEST(ReplayFormat, AFilesChallengeIsReadFromItsOneByte) {
    TTempFolder dir("replay");
    auto write = [&](const std::string& name, const Bytes& b) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return (dir / name).string();
    };
    TReplay r = Sample();
    EXPECT_EQ(ReadReplayChallengeKind(write("race.replay", EncodeReplay(r))), TChallengeKind::Race);
    r.Challenge = {TChallengeKind::Day, 0, 0, 0, {}, 20822};
    EXPECT_EQ(ReadReplayChallengeKind(write("day.replay", EncodeReplay(r))), TChallengeKind::Day);
    r.Challenge = {};
    EXPECT_EQ(ReadReplayChallengeKind(write("own.replay", EncodeReplay(r))), TChallengeKind::None);
    // The same game as version 1 writes it: the challenge's byte taken out.
    Bytes v1 = EncodeReplay(r);
    v1[8] = 1;
    v1.erase(v1.begin() + 35);
    EXPECT_EQ(ReadReplayChallengeKind(write("v1.replay", Resealed(v1))), TChallengeKind::None);
    EXPECT_THROW(ReadReplayChallengeKind(write("text.replay", Bytes(200, 'x'))), EReplayError);
}
