// The commands of the four buttons and the six toolbar icons, run on the release of a mouse
// button, and the pointer's moves over them: the hand cursor, the hint and the lit control. What
// a command does in each mode the game decides (game/gameplay.h).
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

void TGameWindow::FormMouseUp(TMouseButton, int x, int y) {
    switch (Controls.ControlAt(x, y)) {
    case ctNewGame:
        Recorded.StartNewGameCommand();
        break;
    case ctPause:
        if (Recorded.Watching())
            PauseWatching();
        else
            Recorded.PauseCommand();
        break;
    case ctExit:
        if (Recorded.ExitCommand())
            Close();
        break;
    case ctTopTen:
        Recorded.TopTenCommand();
        break;
    case ctHelp:
        Application->HelpJump("Hlp_Welcome_to");
        break;
    case ctHomePage:
        Recorded.PauseForCommand();
        Application->OpenUrl(kHomePage);
        break;
    case ctMail:
        Recorded.PauseForCommand();
        Application->OpenUrl("mailto:" + std::string(kAuthorMail) +
                             "?Subject=Gemstack version 1.0");
        break;
    case ctSound:
        ToggleSound();
        break;
    case ctAbout:
        Recorded.PauseForCommand();
        ShowAbout();
        break;
    case ctMinimise:
        Recorded.PauseForCommand();
        Application->Minimize();
        break;
    default:
        break;
    }
}

void TGameWindow::ToggleSound() {
    Play.SwitchSound();
    Controls.SwapSoundIcon();
    Tunes.SoundSwitched();
}

void TGameWindow::ShowAbout() {
    Intro.SetOwner(*this, true); // so that the desktop keeps it at its place over this window
    Intro.SetPosition(Left() + (Width() - Intro.Width()) / 2, Top() + Height() - Intro.Height());
    Intro.ShowModal();
}
