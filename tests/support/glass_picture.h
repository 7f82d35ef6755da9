// The glass as a text picture, for tests with or without a window.
//
// A picture holds the bottom rows of the glass, a line per row, top line first; the last line is
// row 19, the floor. A digit is a stone of that kind, '.' an empty cell, and in pictures with the
// falling piece 'a', 'b', 'c' its top, middle and bottom cells.
#pragma once
#include "game/game_state.h"
#include <array>
#include <functional>
#include <string>
#include <vector>

using TPicture = std::vector<std::string>;

// Empties the glass and lays the picture's stones into its bottom rows; a short line leaves the
// rest of its row empty, letters are left empty. Throws std::invalid_argument on any other
// character, or when the picture has more rows or columns than the glass.
void SetGlass(TGameState& s, const TPicture& rows);
// A fresh game (the defaults) whose glass holds the picture.
TGameState GlassOf(const TPicture& rows);
// Puts the piece at column col with its bottom on row bottom, kinds top to bottom, writes it
// into the glass and remembers it as its last place.
void PlacePiece(TGameState& s, int col, int bottom, std::array<int, 3> kinds);
// SetGlass, then, where the picture has the letters, PlacePiece there with the kinds given.
void SetGlassAndPiece(TGameState& s, const TPicture& rows, std::array<int, 3> kinds);

// The bottom count rows; with pieceAsLetters, the cells that hold the piece show its letters.
TPicture BottomRows(const TGameState& s, int count, bool pieceAsLetters = false);
// The bottom count rows showing only the stones for which keep(col, row) holds.
TPicture StonesWhere(const TGameState& s, int count, const std::function<bool(int, int)>& keep);
// The glass from the first row that holds a stone (the floor when none does) down to the floor,
// as one text whose lines each end in '\n'.
std::string GlassText(const TGameState& s);
