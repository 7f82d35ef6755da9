// The four command buttons and the six toolbar icons: hit rectangles, hover looks, hints and
// the commands run on the release of a mouse button.
#include "app/game_window.h"
#include "game/bonus_unit.h"
#include "platform/application.h"

namespace {
constexpr std::uint8_t kNone = 255;
constexpr int kButtons = 4;
constexpr int kButtonRest = 60, kButtonHover = 87;
constexpr int kIconRest = 100, kIconHover = 0;
enum TControl {
    ctNewGame,
    ctPause,
    ctExit,
    ctTopTen,
    ctHelp,
    ctHomePage,
    ctMail,
    ctSound,
    ctAbout,
    ctMinimise
};
} // namespace

void TGameWindow::InitControls() {
    for (int i = 0; i < kButtons; ++i) {
        const int top = 130 + 33 * i;
        HitRects[i] = Rect(213, top, 213 + btnImg.Width(), top + btnImg.Height());
    }
    for (int i = kButtons; i < 10; ++i) {
        const int left = 214 + 24 * (i - kButtons);
        HitRects[i] = Rect(left, 5, left + menus.Width(), 5 + menus.Height());
    }
    HintTexts = {"Start new game",          "Pause/continue game",
                 "Exit and close the game", "Show Top 10 scores",
                 "Open help window",        "Open browser (Homepage of Gemstack)",
                 "Send e-mail to author",   "Toggle sound on/off",
                 "Show about dialog",       "Minimize window"};
}

int TGameWindow::ControlAt(int x, int y) const {
    int k = kNone;
    for (int i = 0; i < 10; ++i)
        if (HitRects[i].Contains(x, y))
            k = i;
    return k;
}

void TGameWindow::DrawControl(int index, bool hover) {
    TBitmap picture;
    const TRect& r = HitRects[index];
    if (index < kButtons) {
        btnImg.GetBitmap(index, picture);
        BlendDraw(Canvas(), FieldBitmap.Canvas(), r.Left, r.Top, picture,
                  hover ? kButtonHover : kButtonRest);
    } else {
        menus.GetBitmap(index - kButtons, picture);
        DrawGreyed(Canvas(), r.Left, r.Top, picture, hover ? kIconHover : kIconRest);
    }
}

void TGameWindow::FormMouseMove(int x, int y) {
    const int k = ControlAt(x, y);
    const int h = HotControl;
    if (k != kNone && h == kNone) {
        SetCursor(crHand);
        SetHint(HintTexts[k]);
        SetShowHint(true);
    } else if (k == kNone && h != kNone) {
        SetCursor(crCoolArrow);
        SetHint("");
        SetShowHint(false);
    }
    if (k != kNone && k != h && h != kNone)
        DrawControl(h, false);
    if (k != kNone && k != h)
        DrawControl(k, true);
    else if (k == kNone && h != kNone)
        DrawControl(h, false);
    HotControl = std::uint8_t(k);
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
    switch (ControlAt(x, y)) {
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
            PlayTune("pause.mp3", true);
        } else if (Game.Playing && !Game.EnteringName) {
            SetPaused(false);
            DrawGlass();
            Game.TopTenShown = 0;
        }
        break;
    case ctExit:
        pauseFirst();
        if (Ask("Do you really want to exit the game?"))
            Close();
        if (Game.Playing && !Game.EnteringName && pausedHere) {
            SetPaused(false);
            DrawGlass();
        }
        break;
    case ctTopTen:
        if (Game.Playing && !Game.Paused)
            SetPaused(true);
        if (!Game.EnteringName && !Game.TopTenShown) {
            Game.TopTenShown = 1;
            PlayTune("top.mp3", true);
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
        Application->OpenUrl(HomePage);
        break;
    case ctMail:
        pauseFirst();
        Application->OpenUrl(std::string(AuthorMail) + "?Subject=Gemstack version 1.0");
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
