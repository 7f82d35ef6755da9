// The top-ten table and its rules: ten entries, best first, in the file's record layout.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TTopTenEntry {
    std::uint8_t NameLength = 0; // 0..24
    char NameChars[24] = {};
    std::uint8_t Padding[3] = {};
    std::int32_t Score = 0;
    std::int32_t Reserved = 0;

    std::string Name() const;              // at most 24 characters
    void SetName(const std::string& name); // writes the length and at most 24 characters
};
#pragma pack(pop)
static_assert(sizeof(TTopTenEntry) == 36, "a record is 36 bytes in memory and in the file");

// The longest name a player may type.
constexpr std::size_t kMaxNameLength = 12;

// Whether the name entry appends the typed character c (already one of the font's) to name: not
// beyond kMaxNameLength, and no space while the name is empty, so that a player still pressing
// Space as the game ends does not indent the name. Spaces after its first letter are kept.
bool NameTakesCharacter(const std::string& name, char c);

// Entries 1..10, best first; entry 0 is unused.
using TTopTenTable = std::array<TTopTenEntry, 11>;

// The name of an entry that holds no result.
constexpr const char* kDefaultTopTenName = "No Name";

// Ten "No Name" / 0 entries with every other byte zero: the table before any file is read.
TTopTenTable DefaultTopTen();

// Puts entries 1..10 in descending order of score, each whole (all 36 bytes); equal scores keep
// their order, so the older result keeps the better place. A table read from a file edited by
// hand or written elsewhere may be in any order, and a new score is placed by this order.
void SortTopTen(TTopTenTable& table);

// A result as it is stored: its name and score, and its tie to the replay of its game (that
// file's checksum; 0 for a result without one), which its entry keeps in Reserved so that every
// row finds its very own game, whatever its score and date. A tied result stored again is not
// entered twice: it keeps its row, which takes the name when Rename is set (the name typed at
// the entry replaces the one the result was stored under when its game ended).
struct TTopTenResult {
    std::string Name;
    std::int32_t Score = 0;
    std::uint32_t Tie = 0;
    bool Rename = true;
};

// The insertion: entries place..9 move one place down (the tenth is lost) and entry place takes
// the name, the score and the tie, keeping the other bytes of the entry it pushed down (its tie
// is that entry's own, so it is not kept). place is 1..10.
void InsertTopTenResult(TTopTenTable& table, int place, const std::string& name, std::int32_t score,
                        std::uint32_t tie = 0);

// Enters a result at the best place whose score is strictly below it (InsertTopTenResult);
// returns the place, or 11, leaving the table alone, when no score is below it.
int EnterTopTenResult(TTopTenTable& table, const std::string& name, std::int32_t score);
// The same for a result that may be tied: one whose tie a row holds already keeps that row's
// place (renamed as result.Rename says). changed tells whether the table is other than before.
int EnterTopTenResult(TTopTenTable& table, const TTopTenResult& result, bool& changed);

// The tie an entry keeps (0: none), and the place 1..10 of the row that holds tie, or 11.
std::uint32_t TieOf(const TTopTenEntry& entry);
int PlaceOfTie(const TTopTenTable& table, std::uint32_t tie);

// The best place 1..10 whose stored score is strictly below score; place when none is.
std::uint8_t PlaceForScore(const std::array<std::int32_t, 11>& scores, std::int32_t score,
                           std::uint8_t place);

// The scores of entries 1..10 (index 0 unused).
std::array<std::int32_t, 11> TopTenScores(const TTopTenTable& table);
