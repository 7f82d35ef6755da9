// The glass and the next-piece preview as the main window shows them: stones from the image
// list, empty cells from the background picture. It draws only; the rules move the stones.
#pragma once
#include "game/game_state.h"
#include "platform/form.h"
#include "platform/imagelist.h"
#include <cstdint>
#include <vector>

class TGlassView {
public:
    // Draws the state's glass, piece and next kinds on the form.
    TGlassView(const TGameState& state, TForm& form, const TBitmap& background,
               const TImageList& stones);

    // From now on draws state's glass, piece and next kinds, and erases to background: the
    // window shows another game (a replay's, whose empty cells carry the replay's line).
    void Show(const TGameState& state, const TBitmap& background);

    // The rectangle of all the glass's cells: what DrawGlass covers.
    TRect GlassRect() const;
    // Every cell: its stone while a game runs unpaused, the background otherwise. Writes every
    // pixel of GlassRect(), whatever lay there.
    void DrawGlass();
    // Erases what the piece's last move uncovered and draws its stones where they are now.
    void DrawPiece();
    // The next piece's three stones in the preview frame, when show is set.
    void DrawNextPiece(bool show);
    // Puts the background back where the preview shows the next piece.
    void EraseNextPiece();
    // The stone of a cell half mixed into the background: a stone about to vanish.
    void DrawFaded(int col, int row);
    // The glass with its rim back to the background, but where the tally marks reach into the
    // rim: what a pause shows under its text.
    void ClearGlassArea();

private:
    void EraseCell(int col, int row);

    const TGameState* State;
    TForm& Form;
    const TBitmap* Background;
    const TImageList& Stones;
    // The glass as DrawGlass drew it last, in a picture of its own: a repaint copies it whole,
    // after drawing into it again only the cells whose stone has changed. Cells hold the kind
    // drawn in each (0: the background); the rest says what they were drawn from.
    TBitmap Layer;
    std::vector<int> LayerCells;
    std::int64_t LayerBackground = 0;
    std::uint64_t LayerStones = 0;
    TImageList::TDrawingStyle LayerStyle = TImageList::TDrawingStyle::dsNormal;
};
