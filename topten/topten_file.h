// The top-ten table and its file: ten records of 36 bytes, little-endian, no header.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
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

// Entries 1..10, best first; entry 0 is unused.
using TTopTenTable = std::array<TTopTenEntry, 11>;

constexpr const char* kTopTenFile = "top10.gx";

// Fills the table from the file. A missing, unreadable or short file resets the whole table to
// ten "No Name" / 0 entries and writes them to a new file. A length byte above 24 is read as 24.
// Throws EInOutError when the file can be neither read nor created; the table then holds the
// default entries.
void LoadTopTenFile(TTopTenTable& table, const std::string& path);

// Writes the ten entries. Fails with EInOutError, writing nothing, when the file does not exist
// or cannot be opened for writing. Writes a temporary file beside it, flushes it to disk and
// renames it over the file, so a crash or a full disk never leaves a damaged table behind.
void SaveTopTenFile(const TTopTenTable& table, const std::string& path);

// Test seam: called after each step of a save (1 temporary file created, 2 records written,
// 3 flushed and closed) and just before the rename (4); throwing from it simulates a failure
// there, ending the process a crash.
extern std::function<void(int step)> TopTenSaveFault;

// The scores of entries 1..10 (index 0 unused).
std::array<std::int32_t, 11> TopTenScores(const TTopTenTable& table);
