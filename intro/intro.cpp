#include "intro/intro.h"
#include "app/game_window.h"
#include "intro/outline.h"
#include "platform/application.h"
#include "platform/clock.h"

bool PictureShown = false;
Tintroduc* introduc = nullptr;

namespace {
constexpr int kFadeSteps = 10;
constexpr int kFadeStepMs = 50;
} // namespace

Tintroduc::Tintroduc() : TForm(320, 289, "Intro") {
    launcher.OnTimer = [this] { launcherTimer(); };
    pusher.OnTimer = [this] { pusherTimer(); };
}

void Tintroduc::FormCreate() {
    SetCursor(crCoolArrow);
    PictureShown = false;
    SetStayOnTop(true);
    SetWindowRegion(ReadWindowOutline(kOutlineFile));
}

void Tintroduc::launcherTimer() {
    launcher.SetEnabled(false);
    FadeIn();
}

void Tintroduc::FadeIn() {
    Application->HideCursor();
    GameWindow->PlayTune("intro.mp3", true);
    TBitmap picture, beneath;
    picture.LoadFromResourceName("MAN");
    beneath.LoadFromResourceName("MAN");
    const TRect all = Bounds(0, 0, picture.Width(), picture.Height());
    beneath.Canvas().CopyRect(all, Canvas(), all);
    for (int step = 1; step <= kFadeSteps; ++step) {
        GameWindow->BlendDraw(Canvas(), beneath.Canvas(), 0, 0, picture, step * 100 / kFadeSteps);
        Clock().Sleep(kFadeStepMs);
    }
    PictureShown = true;
    Application->ShowCursor();
}

void Tintroduc::FormPaint() {
    if (!PictureShown)
        return; // the picture still holds what lies beneath the window
    TBitmap picture;
    picture.LoadFromResourceName("MAN");
    Canvas().Draw(0, 0, picture);
}

void Tintroduc::FormClick() {
    Close();
}

void Tintroduc::FormKeyUp(int) {
    if (PictureShown)
        Close();
}

void Tintroduc::pusherTimer() {
    FormClick();
}

void Tintroduc::FormClose() {
    if (!GameWindow->Visible())
        GameWindow->Show();
    pusher.SetEnabled(false);
}

void TGameWindow::ShowAbout() {
    introduc->SetPosition(Left() + (Width() - introduc->Width()) / 2,
                          Top() + Height() - introduc->Height());
    introduc->ShowModal();
}
