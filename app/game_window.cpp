// Start-up, the window's shell (the drag strip, its cursor and the hints), the input door, the
// commands of the buttons and the toolbar, and the end of the program.
#include "app/game_window.h"
#include "base/product.h"
#include "base/virtual_keys.h"
#include "input/keyboard.h"
#include "ui/cursors.h"

TGameWindow::TGameWindow() : TForm(kMainWindowSize.X, kMainWindowSize.Y, "Gemstack") {
    IsMainForm = true;
    mouseChecker.OnTimer = [this] { mouseCheckerTimer(); };
    Replays.RunCommand = [this](int control) { RunControl(control); };
    AddBevel(kNextMoveFrame);
}

void TGameWindow::FormCreate() {
    // 1. The application's deactivation and hint events.
    Application->OnDeactivate = [this] { FormDeactivate(); };
    Application->OnShowHint = [this](std::string& text, bool& canShow, THintInfo& info) {
        ShowHintHandler(text, canShow, info);
    };
    // 2. The glyph metrics of the font; 3. the decoder library, without which the game goes on
    // silently. 4.-5. The resident pictures wait for the window's first showing (LoadPictures):
    // the intro plays without them, and what the game draws before it goes unseen.
    Parts.ReadMetrics();
    Parts.Tunes.StartPlayer();
    // 7.-8. The custom cursors; the window's own is the arrow.
    RegisterGameCursors();
    SetCursor(crCoolArrow);
    AcceptFileDrops(true);
    // 9. The top ten (a file that can be neither read nor created is reported, and the game goes
    // on with the default table in memory, as it does until a file another program holds is
    // free), the pen of the name's underline, the game defaults and the first kinds, no control
    // lit; 10. the first kinds again.
    // A replay watched at once leaves the file alone until the player leaves it.
    Replays.ReadTopTenAtStart();
    Canvas().PenColor = RGB(191, 223, 127);
    Recorded.InitGame();
    Parts.Controls.HotControl = kNoControl;
    Recorded.NextPiece(false);
    IsCreated = true;
}

void TGameWindow::LoadPictures() {
    if (PicturesLoaded)
        return;
    PicturesLoaded = true;
    Parts.LoadPictures();
}

void TGameWindow::FormShow() {
    if (IsCreated)
        LoadPictures();
}

void TGameWindow::FormPaint() {
    if (!IsCreated) // nothing to draw with: the error report has said why
        return;
    LoadPictures(); // a window painted before it shows (the tests')
    Screen.PaintAll();
}

void TGameWindow::WhAfterMessage(TMessage& msg) {
    if (msg.Msg != WM_NCHITTEST || msg.Result != HTCLIENT)
        return;
    const TPoint screen = UnpackPoint(msg.LParam);
    const int x = screen.X - Left(), y = screen.Y - Top();
    if (kDragStrip.Contains(x, y)) {
        msg.Result = HTCAPTION;
        // Only our own window's pointer changes; nothing system-wide is touched.
        SetStripCursor(crCoolCross);
        mouseChecker.SetEnabled(true);
        stripCheckedAt = screen;
        return;
    }
    if (mouseChecker.Enabled()) {
        SetStripCursor(0);
        mouseChecker.SetEnabled(false);
    }
}

// A pointer that stands still needs no watching: where the display tells nothing of a pointer
// outside the program's windows (natively on Wayland, an X server under a compositor), one that
// left stands still for good. Its next move over the window is hit-tested again.
void TGameWindow::mouseCheckerTimer() {
    const TPoint at = CursorPos();
    if (!IsWindowAt(at)) {
        SetStripCursor(0);
        mouseChecker.SetEnabled(false);
    } else if (at == stripCheckedAt) {
        mouseChecker.SetEnabled(false);
    }
    stripCheckedAt = at;
}

void TGameWindow::ShowHintHandler(std::string&, bool&, THintInfo& info) {
    info.HintPos.Y += 2;
}

void TGameWindow::FormClose() {
    Screen.StoreWaitingResult();
    // A game left running ends here; its replay is kept like any other.
    Recorded.Closing();
    Parts.Tunes.StopForClose();
}

// ---- input ----

void TGameWindow::FormKeyDown(int key, unsigned shift) {
    Act(KeyPressed(key, shift, Scene()));
}

void TGameWindow::FormKeyUp(int key, unsigned shift) {
    Act(KeyReleased(key, shift, Scene()));
}

TInputScene TGameWindow::Scene() const {
    // The windows in front first: each runs a loop of its own over the game.
    if (Application->BoxShown())
        return TInputScene::Question;
    // A watched replay's bonus window takes no keys: the commands given meanwhile wait for it.
    if (Parts.BonusWindow.IsModal() && !Replays.Watching())
        return TInputScene::Bonus;
    if (Parts.Intro.Visible() || Parts.Intro.IsModal())
        return TInputScene::Intro;
    if (Replays.Watching())
        return TInputScene::Replay;
    const TMode mode = Recorded.Play().Mode();
    if (mode == TMode::NameEntry || mode == TMode::NameWaits)
        return TInputScene::NameEntry;
    if (mode == TMode::Idle || mode == TMode::GameOver)
        return TInputScene::Idle;
    return mode == TMode::ListShown ? TInputScene::List : TInputScene::Play;
}

void TGameWindow::FormKeyPress(char key) {
    Act(CharTyped(key));
}

void TGameWindow::StartDevices() {
    // What is open, the window's door, and a device lost as the focus lost.
    struct TWindowTarget final : TInputTarget {
        explicit TWindowTarget(TGameWindow& window) : Window(window) {}
        TInputContext Context() const override {
            const TGameplay& play = Window.Recorded.Play();
            TInputContext ctx{Window.Scene(), play.Game().PlayerName.size(), kMaxNameLength};
            ctx.NoGame = play.Mode() == TMode::ListShown && play.ModeUnderList() != TMode::Paused;
            // The devices' presses count only while one of the game's own windows is active.
            ctx.Focused = Application->OwnWindowActive();
            return ctx;
        }
        void Act(const TPlayerInput& input) override { Window.Act(input); }
        // A pad pulled out mid-game is a player who cannot play on: as when the focus goes.
        void DeviceLost() override { Window.FormDeactivate(); }
        TGameWindow& Window;
    };
    if (DeviceTarget)
        return;
    DeviceTarget = std::make_unique<TWindowTarget>(*this);
    Feeds.Start(*DeviceTarget);
}

void TGameWindow::FormDeactivate() {
    Recorded.Deactivated();
}

void TGameWindow::Act(const TPlayerInput& input) {
    switch (input.Act) {
    case TAct::ShiftLeft:
        Recorded.Key(TGameKey::ShiftLeft);
        break;
    case TAct::ShiftRight:
        Recorded.Key(TGameKey::ShiftRight);
        break;
    case TAct::Rotate:
        Recorded.Key(TGameKey::Rotate);
        break;
    case TAct::Drop:
        Recorded.Key(TGameKey::Drop);
        break;
    case TAct::NewGame:
        RunControl(ctNewGame);
        break;
    case TAct::Pause:
        RunControl(ctPause);
        break;
    case TAct::TopTen:
        RunControl(ctTopTen);
        break;
    case TAct::Exit:
        RunControl(ctExit);
        break;
    case TAct::Help:
        RunControl(ctHelp);
        break;
    case TAct::Sound:
        RunControl(ctSound);
        break;
    case TAct::Type:
        Recorded.TypeKey(char(input.Value));
        break;
    case TAct::Enter:
        Recorded.TypeKey(VK_RETURN);
        break;
    case TAct::RubOut:
        Recorded.TypeKey(VK_BACK);
        break;
    case TAct::MarkLetter:
        // Drawn only over the name entry; elsewhere the mark is just forgotten.
        Parts.TopTenScreen.MarkLastLetter(Recorded.Play().Game().PlayerName,
                                          input.Value != 0 && Scene() == TInputScene::NameEntry);
        break;
    case TAct::Yes:
    case TAct::No:
        // The question's box runs a loop of its own, in which the devices still feed the door.
        Application->AnswerBox(input.Act == TAct::Yes);
        break;
    case TAct::ChooseKind:
        Parts.BonusWindow.Choose(int(input.Value));
        break;
    case TAct::PrevKind:
    case TAct::NextKind:
        Parts.BonusWindow.MoveMark(input.Act == TAct::NextKind ? 1 : -1, input.Value == kByRow);
        break;
    case TAct::PickKind:
        Parts.BonusWindow.PickMark();
        break;
    case TAct::Close:
        // As a key does: the intro closes once its picture shows.
        if (Parts.Intro.Visible() || Parts.Intro.IsModal())
            Parts.Intro.FormKeyUp(0);
        break;
    case TAct::RowUp:
        Replays.MoveChoice(-1);
        break;
    case TAct::RowDown:
        Replays.MoveChoice(1);
        break;
    case TAct::Watch:
        Replays.WatchResult(int(input.Value));
        break;
    case TAct::Speed:
        Replays.SetSpeed(int(input.Value));
        break;
    case TAct::Race:
        Replays.RaceResult(int(input.Value));
        break;
    case TAct::Today:
        Replays.PlayToday();
        break;
    case TAct::None:
        break;
    }
}

// ---- the commands of the four buttons and the six toolbar icons, run on the release of a
// mouse button, and the pointer's moves over them: the hand cursor, the hint and the lit
// control. What a command does in each mode the game decides (game/gameplay.h). ----

void TGameWindow::FormMouseMove(int x, int y) {
    TControls& controls = Parts.Controls;
    const int k = controls.ControlAt(x, y);
    const int h = controls.HotControl;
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
        controls.DrawControl(h, false);
    if (k != kNoControl && k != h)
        controls.DrawControl(k, true);
    else if (k == kNoControl && h != kNoControl)
        controls.DrawControl(h, false);
    controls.HotControl = std::uint8_t(k);
}

// Leaving the window straight from a control is a move onto no control: it rests again. Left
// straight from the strip, the pointer is known to be elsewhere: the checker has nothing to ask.
void TGameWindow::FormMouseLeave() {
    if (mouseChecker.Enabled()) {
        SetStripCursor(0);
        mouseChecker.SetEnabled(false);
    }
    FormMouseMove(-1, -1);
}

// Coming in is a move to where the pointer came in, however it got there.
void TGameWindow::FormMouseEnter(int x, int y) {
    FormMouseMove(x, y);
}

void TGameWindow::FormMouseUp(TMouseButton, int x, int y) {
    const int control = Parts.Controls.ControlAt(x, y);
    // A result of the list is chosen by a click on its line.
    if (control == kNoControl && Scene() == TInputScene::List)
        for (int n = 1; n <= 10; ++n)
            if (ListRowRect(n).Contains(x, y)) {
                Act({TAct::Watch, std::uint32_t(n)});
                return;
            }
    // The hints' lines: the race of the replay they name, the day's stones.
    if (control == kNoControl) {
        const TInputScene scene = Scene();
        const bool overList =
            scene == TInputScene::List || (scene == TInputScene::Replay && Replays.Ended());
        if ((overList && RaceHintRect(kWatchHintUnderList).Contains(x, y)) ||
            (scene == TInputScene::Idle && RaceHintRect(kWatchHintOnGlass).Contains(x, y))) {
            Act({TAct::Race, 0});
            return;
        }
        if (scene == TInputScene::Idle && DayHintRect().Contains(x, y)) {
            Act({TAct::Today, 0});
            return;
        }
    }
    ReleasedOn = control;
    struct TDone {
        int& At;
        ~TDone() { At = kNoControl; }
    } done{ReleasedOn};
    RunControl(control);
}

void TGameWindow::RunControl(int control) {
    if (Replays.RunControl(control))
        return;
    switch (control) {
    case ctNewGame:
        Recorded.StartNewGameCommand();
        break;
    case ctPause:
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

void TGameWindow::FormDropFile(const std::string& path) {
    Replays.DropFile(path);
}

bool TGameWindow::FormAcceptsDrop(const std::string&) {
    return Replays.TakesDrop();
}

void TGameWindow::ToggleSound() {
    Recorded.SwitchSound();
    // Lit only under the pointer: a key switches the sound too.
    Parts.Controls.SwapSoundIcon(ReleasedOn == ctSound || Parts.Controls.HotControl == ctSound);
    Parts.Tunes.SoundSwitched();
}

void TGameWindow::ShowAbout() {
    Tintroduc& intro = Parts.Intro;
    intro.SetOwner(*this, true); // so that the desktop keeps it at its place over this window
    intro.SetPosition(Left() + (Width() - intro.Width()) / 2, Top() + Height() - intro.Height());
    intro.ShowModal();
}
