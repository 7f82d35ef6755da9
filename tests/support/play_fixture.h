// A running game whose glass and piece come from text pictures (tests/support/glass_picture.h),
// and the window's picture read back as such a picture.
//
// Screen pictures classify each cell of the window's picture: '.' background, a digit the stone
// of that kind, 'A'..'H' the stone of kind 1..8 half faded into the background, '#' the marker
// painted by MarkGlassArea, '?' anything else.
#pragma once
#include "tests/support/game_fixture.h"
#include <array>
#include <string>
#include <vector>

class PlayFixture : public GameFixture {
protected:
    // Starts a game, then lays out the glass and, where the picture has letters, the piece with
    // the given kinds, and draws the glass.
    void Setup(const TPicture& rows, std::array<int, 3> kinds = {1, 2, 3});
    // The bottom lines of the glass, with the piece's cells as letters unless asked otherwise.
    TPicture Picture(int lines, bool pieceAsLetters = true) const;
    // Rows first..last of the window's picture, classified cell by cell.
    TPicture Screen(int first, int last);
    char CellOnScreen(int col, int row);
    // Covers every glass cell of the window's picture with a colour no picture of the game has.
    void MarkGlassArea();
    // Every tally at value, the first kind's at firstKind.
    void SetTallies(int value, int firstKind);

private:
    std::vector<TBitmap> Stones; // the stone pictures by kind, read once
};
