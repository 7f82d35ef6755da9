// The whole state of a game: one record of settings and flags, the glass, the falling piece, the
// next kinds, the removal list and a few values beside them. Plain data, Qt-free.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// The sizes of the game, named once: the stone kinds 1..kKinds, and the glass of kColumns
// columns and kRows rows. Everything that walks the kinds or the glass reads these, or the
// design's fields set from them (KindRange, Columns, Rows).
constexpr int kKinds = 8;
constexpr int kColumns = 7;
constexpr int kRows = 19;

// A value per kind, indexed by kind 1..kKinds (index 0 unused).
template <typename T> using TPerKind = std::array<T, kKinds + 1>;

struct TGame {
    std::string PlayerName;
    std::uint8_t Place = 0;
    std::uint8_t OopsShown = 0;
    std::uint8_t BonusActive = 0;
    std::uint8_t EnteringName = 0;
    std::uint8_t SoundOn = 0;
    std::uint8_t Paused = 0;
    std::uint8_t Playing = 0;
    std::uint8_t TopTenShown = 0;
    std::uint8_t SaveFailed = 0; // a name entry whose result could not be stored
    std::int32_t BonusThreshold = 0;
    std::uint8_t KindRange = 0;
    std::int32_t Rows = 0;
    std::int32_t Columns = 0;
    std::int32_t Score = 0;
    std::int32_t Level = 0;
    std::uint8_t ShowNext = 0;
    TPerKind<std::int32_t> Tallies{};
};

// Storage of the glass: columns 1..kColumns, rows 1..kRows + 1 (the row under the floor is
// storage that nothing reads or writes).
constexpr int kGlassColumns = kColumns;
constexpr int kGlassRows = kRows + 1;

// Cells column by column; Cell(col, row) counts both from 1.
struct TGlass {
    std::array<std::uint8_t, kGlassColumns * kGlassRows> Cells{};
    std::uint8_t& operator()(int col, int row) { return Cells[(col - 1) * kGlassRows + (row - 1)]; }
    std::uint8_t operator()(int col, int row) const {
        return Cells[(col - 1) * kGlassRows + (row - 1)];
    }
};

struct TPieceCell {
    std::uint8_t Col = 0;
    std::uint8_t Row = 0;
    std::uint8_t Kind = 0;
};

struct TCellPos {
    std::uint8_t Col = 0;
    std::uint8_t Row = 0;
};

struct TRemovalEntry {
    std::int32_t Col = 0;
    std::int32_t Row = 0;
};

constexpr int kRemovalCapacity = 200;
constexpr int kMaxLevel = 11; // levels 0..10 have a threshold

struct TGameState {
    TGame Game;
    TGlass Glass;
    std::array<TPieceCell, 3> Piece{};   // 0 top, 1 middle, 2 bottom
    std::array<TCellPos, 3> PrevPiece{}; // position when last lifted or brought into play
    std::array<std::uint8_t, 3> NextKinds{};
    std::array<TRemovalEntry, kRemovalCapacity + 1> RemovalList{}; // entries 1..RemovalCount
    std::int32_t RemovalCount = 0;
    std::int32_t DropBonus = 0;
};
