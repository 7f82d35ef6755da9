// The commands of the four buttons and the six toolbar icons, run on the release of a mouse
// button, and the pointer's moves over them: the hand cursor, the hint and the lit control.
#include "app/game_window.h"
#include "base/product.h"
#include "ui/cursors.h"

void TGameWindow::FormMouseMove(int x, int y) {
    const int k = Controls.ControlAt(x, y);
    const int h = Controls.HotControl;
    if (k != kNoControl && h == kNoControl) {
        SetCursor(crHand);
        SetHint(TControls::HintTexts[size_t(k)]);
        SetShowHint(true);
    } else if (k == kNoControl && h != kNoControl) {
        SetCursor(crCoolArrow);
        SetHint("");
        SetShowHint(false);
    }
    if (k != kNoControl && k != h && h != kNoControl)
        Controls.DrawControl(h, false);
    if (k != kNoControl && k != h)
        Controls.DrawControl(k, true);
    else if (k == kNoControl && h != kNoControl)
        Controls.DrawControl(h, false);
    Controls.HotControl = std::uint8_t(k);
}

// Leaving the window straight from a control is a move onto no control: it rests again.
void TGameWindow::FormMouseLeave() {
    FormMouseMove(-1, -1);
}

bool TGameWindow::Ask(const std::string& text) {
    return Application->MessageBox(text, "Gemstack", MB_YESNO) == IDYES;
}

void TGameWindow::FormMouseUp(TMouseButton, int x, int y) {
    bool pausedHere = false;
    auto pauseFirst = [&] {
        if (Game.Playing && !Game.Paused && !Game.TopTenShown) {
            SetPaused(true);
            pausedHere = true;
        }
    };
    switch (Controls.ControlAt(x, y)) {
    case ctNewGame:
        if (Game.Playing) {
            pauseFirst();
            if (Ask("Break current game?"))
                NewGame();
            if (pausedHere)
                SetPaused(false);
        } else if (!Game.EnteringName || Game.SaveFailed) {
            // After a failed store the box has told the player that this drops the result.
            Game.EnteringName = 0;
            Game.SaveFailed = 0;
            NewGame();
        }
        break;
    case ctPause:
        if (Game.Playing && !Game.Paused) {
            SetPaused(true);
            Tunes.PlayTune("pause.mp3", true);
        } else if (Game.Playing && !Game.EnteringName) {
            SetPaused(false);
            GlassView.DrawGlass();
            Game.TopTenShown = 0;
        }
        break;
    case ctExit:
        pauseFirst();
        if (Ask("Do you really want to exit the game?"))
            Close();
        if (Game.Playing && !Game.EnteringName && pausedHere) {
            SetPaused(false);
            GlassView.DrawGlass();
        }
        break;
    case ctTopTen:
        if (Game.Playing && !Game.Paused)
            SetPaused(true);
        if (!Game.EnteringName && !Game.TopTenShown) {
            Game.TopTenShown = 1;
            Tunes.PlayTune("top.mp3", true);
            try {
                LoadTopTen();
            } catch (...) {
                Game.TopTenShown = 0; // no list is shown, so the next press tries again
                throw;
            }
            ShowTopTen();
        }
        break;
    case ctHelp:
        Application->HelpJump("Hlp_Welcome_to");
        break;
    case ctHomePage:
        pauseFirst();
        Application->OpenUrl(kHomePage);
        break;
    case ctMail:
        pauseFirst();
        Application->OpenUrl("mailto:" + std::string(kAuthorMail) +
                             "?Subject=Gemstack version 1.0");
        break;
    case ctSound:
        ToggleSound();
        break;
    case ctAbout:
        pauseFirst();
        ShowAbout();
        break;
    case ctMinimise:
        pauseFirst();
        Application->Minimize();
        break;
    default:
        break;
    }
}

void TGameWindow::ToggleSound() {
    Game.SoundOn = !Game.SoundOn;
    Controls.SwapSoundIcon();
    Tunes.SoundSwitched();
}

void TGameWindow::ShowAbout() {
    Intro.SetOwner(*this, true); // so that the desktop keeps it at its place over this window
    Intro.SetPosition(Left() + (Width() - Intro.Width()) / 2, Top() + Height() - Intro.Height());
    Intro.ShowModal();
}
