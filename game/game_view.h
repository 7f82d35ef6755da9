// What the game shows: the window's picture of it, and its tunes. The game (game/gameplay.h)
// calls these at the moments the design draws, so the pictures come in the design's order; what
// each one draws it reads from the game's state at the call. None answers: what the game asks
// of the world is its services' (game/game_services.h). Tests put a recording view in the
// window's place.
#pragma once
#include <string>

class TGameView {
public:
    virtual ~TGameView() = default;

    // ---- the glass and the preview ----
    // Every cell: its stone while a game runs unpaused, the background otherwise.
    virtual void ShowGlass() = 0;
    // Erases what the piece's last move uncovered and draws its stones where they are now.
    virtual void ShowPiece() = 0;
    // The next kinds in the preview; HideNextKinds puts the background back there.
    virtual void ShowNextKinds() = 0;
    virtual void HideNextKinds() = 0;
    // The stone of the cell half faded into the background: about to vanish.
    virtual void ShowFaded(int col, int row) = 0;
    // Shows what is drawn, then blocks for ms milliseconds without taking input.
    virtual void Wait(int ms) = 0;
    // The glass with its rim cleared and the pause message on it.
    virtual void ShowPaused() = 0;
    // The short game-over message and the start prompt.
    virtual void ShowGameOver() = 0;

    // ---- the panels, and the whole window ----
    // The status panel: the best entry of the top ten, the place and the score.
    virtual void ShowStatus() = 0;
    // The tally marks of every kind.
    virtual void ShowTallies() = 0;
    // Draws the whole window again at once, as the system's paint request does.
    virtual void RepaintAll() = 0;

    // ---- the top ten on the screen ----
    // The name entry: its texts, the place taken and the name typed so far.
    virtual void AskForName() = 0;
    // The typed name again after a letter was added, or after its last letter was taken away.
    virtual void ShowNameLonger() = 0;
    virtual void ShowNameShorter() = 0;
    // The line under the name entry that says its result waits for the file.
    virtual void ShowStoreWaiting() = 0;
    // The list over the emptied glass, with the prompt of the mode under it.
    virtual void ShowList() = 0;

    // ---- the tunes ----
    // Plays the tune file while sound is on; a tune still sounding stops only with interrupt.
    virtual void PlayTune(const std::string& fileName, bool interrupt) = 0;
};
