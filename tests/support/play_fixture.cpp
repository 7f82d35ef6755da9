/*
 * Lays out a running game from a text picture and reads the window's pixels back as text. Setup
 * changes the state and then draws the glass; Picture reads the state, while Screen reads the
 * canvas through CellOnScreen, so a test can tell what the game holds from what was drawn.
 */
#include "tests/support/play_fixture.h"
#include "game/rules.h"

namespace {
// Pure magenta: neither the background nor a stone holds a cell of it.
constexpr TColor kMarker = RGB(255, 0, 255);
} // namespace

void PlayFixture::Setup(const TPicture& rows, std::array<int, 3> kinds) {
    StartGame();
    SetGlassAndPiece(S(), rows, kinds);
    W->GlassView().DrawGlass();
}

TPicture PlayFixture::Picture(int lines, bool pieceAsLetters) const {
    return BottomRows(S(), lines, pieceAsLetters);
}

char PlayFixture::CellOnScreen(int col, int row) {
    const TRect r = CellRect(col, row);
    // Compares the cell pixel by pixel with expected, which gets coordinates counted from the
    // cell's top left corner; one differing pixel rules the candidate out.
    auto all = [&](auto expected) {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (Pixel(x, y) != expected(x - r.Left, y - r.Top))
                    return false;
        return true;
    };
    if (all([&](int x, int y) { return FieldPixel(r.Left + x, r.Top + y); }))
        return '.';
    if (all([](int, int) { return kMarker; }))
        return '#';
    if (Stones.empty()) {
        // Nine entries, so that a kind from 1 to 8 is its own index; entry 0 stays unused.
        Stones.resize(9);
        for (int k = 1; k <= 8; ++k)
            W->WindowParts().glassImg.GetBitmap(k, Stones[size_t(k)]);
    }
    for (int k = 1; k <= 8; ++k) {
        const TBitmap& stone = Stones[size_t(k)];
        if (all([&](int x, int y) { return stone.Canvas().Pixel(x, y); }))
            return char('0' + k);
        // Each half is cut to a whole number before adding: 101 over 51 gives 50 + 25 = 75, not
        // 76. The match is exact, so a fade rounded otherwise would read as '?'.
        auto faded = [&](int x, int y) {
            const TColor p = stone.Canvas().Pixel(x, y), f = FieldPixel(r.Left + x, r.Top + y);
            auto mix = [](int a, int b) { return a * 50 / 100 + b * 50 / 100; };
            return RGB(mix(GetRValue(p), GetRValue(f)), mix(GetGValue(p), GetGValue(f)),
                       mix(GetBValue(p), GetBValue(f)));
        };
        if (all(faded))
            return char('A' + k - 1);
    }
    return '?';
}

TPicture PlayFixture::Screen(int first, int last) {
    TPicture out;
    for (int row = first; row <= last; ++row) {
        std::string line;
        for (int col = 1; col <= G().Columns; ++col)
            line += CellOnScreen(col, row);
        out.push_back(line);
    }
    return out;
}

// Only the canvas changes, not the game's state: cells still reading '#' later were not redrawn.
void PlayFixture::MarkGlassArea() {
    for (int col = 1; col <= G().Columns; ++col)
        for (int row = 1; row <= G().Rows; ++row) {
            const TRect r = CellRect(col, row);
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    W->Canvas().SetPixel(x, y, kMarker);
        }
}

void PlayFixture::SetTallies(int value, int firstKind) {
    for (int k = 1; k <= 8; ++k)
        G().Tallies[k] = value;
    // Must follow the loop, which also sets kind 1: SetTallies(5, 9) leaves 9 for kind 1 and 5 for
    // kinds 2 to 8.
    G().Tallies[1] = firstKind;
}
