// A view of the game that shows nothing: the view of a game that is not on the screen (one under
// a replay being watched), and of tests whose game needs no pictures, which override the few
// calls they watch (a wait that moves their clock, a new piece they take a snapshot at).
#pragma once
#include "game/game_view.h"

class TQuietView : public TGameView {
public:
    void ShowGlass() override {}
    void ShowPiece() override {}
    void ShowNextKinds() override {}
    void HideNextKinds() override {}
    void ShowFaded(int, int) override {}
    void Wait(int) override {}
    void ShowPaused() override {}
    void ShowGameOver() override {}
    void ShowStatus() override {}
    void ShowTallies() override {}
    void RepaintAll() override {}
    void AskForName() override {}
    void ShowNameLonger() override {}
    void ShowNameShorter() override {}
    void ShowStoreWaiting() override {}
    void ShowList() override {}
    void PlayTune(const std::string&, bool) override {}
};
