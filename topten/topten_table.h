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

// The insertion: entries place..9 move one place down (the tenth is lost) and entry place takes
// the name and score, keeping the other bytes of the entry it pushed down. place is 1..10.
void InsertTopTenResult(TTopTenTable& table, int place, const std::string& name,
                        std::int32_t score);

// Enters a result at the best place whose score is strictly below it (InsertTopTenResult);
// returns the place, or 11, leaving the table alone, when no score is below it.
int EnterTopTenResult(TTopTenTable& table, const std::string& name, std::int32_t score);

// The best place 1..10 whose stored score is strictly below score; place when none is.
std::uint8_t PlaceForScore(const std::array<std::int32_t, 11>& scores, std::int32_t score,
                           std::uint8_t place);

// The scores of entries 1..10 (index 0 unused).
std::array<std::int32_t, 11> TopTenScores(const TTopTenTable& table);
