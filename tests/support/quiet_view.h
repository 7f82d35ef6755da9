// A view of the game that shows nothing, for tests whose game needs no pictures: each call does
// nothing, and a test overrides the few it watches (a wait that moves its clock, a new piece it
// takes a snapshot at).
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
