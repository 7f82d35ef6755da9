/*
 * Converts between text pictures and the glass of a game state, in both directions. Glass rows and
 * columns count from 1 but string positions from 0, and pictures are aligned to the floor, so
 * conversions start from the glass row of the picture's top line. SetGlass carries the way in for
 * GlassOf and SetGlassAndPiece, and StonesWhere the way out for BottomRows and, through it,
 * GlassText.
 */
#include "tests/support/glass_picture.h"
#include "game/rules.h"
#include <stdexcept>

namespace {

int FirstRowOf(const TGameState& s, const TPicture& rows) {
    if (int(rows.size()) > s.Game.Rows)
        throw std::invalid_argument("the picture has more rows than the glass");
    // With 19 rows, a picture of 3 lines starts at row 17. An empty picture gives 20, which is
    // harmless because no line is then laid.
    return s.Game.Rows - int(rows.size()) + 1;
}

bool IsPieceLetter(char c) {
    return c >= 'a' && c <= 'c';
}

} // namespace

// The height is checked before the glass is emptied, so a picture that is too tall leaves the
// state as it was. A line that is too wide or a wrong character throws later, with the glass
// already emptied and perhaps partly filled.
void SetGlass(TGameState& s, const TPicture& rows) {
    const int first = FirstRowOf(s, rows);
    EmptyGlass(s);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (int(rows[i].size()) > s.Game.Columns)
            throw std::invalid_argument("the picture's line \"" + rows[i] +
                                        "\" is wider than the glass");
        for (size_t c = 0; c < rows[i].size(); ++c) {
            const char ch = rows[i][c];
            if (ch >= '1' && ch <= '9')
                s.Glass(int(c) + 1, first + int(i)) = std::uint8_t(ch - '0');
            else if (ch != '.' && !IsPieceLetter(ch))
                throw std::invalid_argument(std::string("no cell is written '") + ch + "'");
        }
    }
}

TGameState GlassOf(const TPicture& rows) {
    TGameState s;
    // The defaults come first because SetGlass reads Rows and Columns from the state.
    SetGameDefaults(s);
    SetGlass(s, rows);
    return s;
}

// The cells take rows bottom - 2 to bottom, so bottom 10 gives rows 8, 9 and 10; 3 is the least
// bottom that keeps them all in rows from 1.
void PlacePiece(TGameState& s, int col, int bottom, std::array<int, 3> kinds) {
    for (int i = 0; i < 3; ++i) {
        s.Piece[size_t(i)] = {std::uint8_t(col), std::uint8_t(bottom - 2 + i),
                              std::uint8_t(kinds[size_t(i)])};
        s.PrevPiece[size_t(i)] = {s.Piece[size_t(i)].Col, s.Piece[size_t(i)].Row};
    }
    StorePiece(s);
}

void SetGlassAndPiece(TGameState& s, const TPicture& rows, std::array<int, 3> kinds) {
    SetGlass(s, rows);
    const int first = FirstRowOf(s, rows);
    int col = 0, bottom = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t c = 0; c < rows[i].size(); ++c)
            if (IsPieceLetter(rows[i][c])) {
                // Any letter sets the column, but only 'c' sets the bottom, so a picture with
                // letters needs its 'c'. Letters in the fourth place of the last three lines give
                // column 4, bottom 19.
                col = int(c) + 1;
                if (rows[i][c] == 'c')
                    bottom = first + int(i);
            }
    if (col != 0)
        PlacePiece(s, col, bottom, kinds);
}

TPicture BottomRows(const TGameState& s, int count, bool pieceAsLetters) {
    TPicture out = StonesWhere(s, count, [](int, int) { return true; });
    if (!pieceAsLetters)
        return out;
    const int first = s.Game.Rows - count + 1;
    // A letter replaces a digit only where the glass still holds the piece's kind at that cell,
    // and cells above the requested rows are skipped. With count 5 the first row is 15, so a cell
    // at column 3, row 17 lands in out[2][2].
    for (size_t i = 0; i < 3; ++i) {
        const TPieceCell& p = s.Piece[i];
        if (p.Kind != 0 && p.Row >= first && p.Row <= s.Game.Rows && p.Col >= 1 &&
            p.Col <= s.Game.Columns && s.Glass(p.Col, p.Row) == p.Kind)
            out[size_t(p.Row - first)][size_t(p.Col - 1)] = char('a' + i);
    }
    return out;
}

TPicture StonesWhere(const TGameState& s, int count, const std::function<bool(int, int)>& keep) {
    TPicture out;
    for (int row = s.Game.Rows - count + 1; row <= s.Game.Rows; ++row) {
        std::string line;
        for (int col = 1; col <= s.Game.Columns; ++col) {
            const int k = s.Glass(col, row);
            // keep is asked only about occupied cells.
            line += k != 0 && keep(col, row) ? char('0' + k) : '.';
        }
        out.push_back(line);
    }
    return out;
}

std::string GlassText(const TGameState& s) {
    int first = s.Game.Rows;
    // The outer loop ends once first has moved off the floor. A topmost stone in row 16 gives 4
    // lines; an empty glass gives the floor row alone.
    for (int row = 1; row <= s.Game.Rows && first == s.Game.Rows; ++row)
        for (int col = 1; col <= s.Game.Columns; ++col)
            if (s.Glass(col, row) != 0) {
                first = row;
                break;
            }
    std::string out;
    for (const std::string& line : BottomRows(s, s.Game.Rows - first + 1))
        out += line + '\n';
    return out;
}
