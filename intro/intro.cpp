#include "intro/intro.h"
#include "audio/tunes.h"
#include "intro/outline.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "ui/blend.h"
#include "ui/cursors.h"
#include "ui/layout.h"

namespace {
constexpr int kFadeSteps = 10;
constexpr int kFadeStepMs = 50;
} // namespace

Tintroduc::Tintroduc(TTunes& tunes, TForm& mainWindow)
    : TForm(kIntroWindowSize.X, kIntroWindowSize.Y, "Intro"), Tunes(tunes), MainWindow(mainWindow) {
    launcher.OnTimer = [this] { launcherTimer(); };
    pusher.OnTimer = [this] { pusherTimer(); };
}

void Tintroduc::FormCreate() {
    SetCursor(crCoolArrow);
    PictureShown = false;
    SetStayOnTop(true);
    // A compositor blends the window over the live desktop, of which no program can take a
    // snapshot: the window shows nothing until the fade draws the picture at its opacity.
    if (DesktopComposited()) {
        SetTranslucent(true);
        SetOpacity(0);
    }
    SetWindowRegion(ReadWindowOutline(kOutlineFile));
}

void Tintroduc::launcherTimer() {
    launcher.SetEnabled(false);
    FadeIn();
}

void Tintroduc::FadeIn() {
    Application->HideCursor();
    Tunes.PlayTune("intro.mp3", true);
    TBitmap picture;
    picture.LoadFromResourceName("MAN");
    if (Translucent()) {
        // The compositor blends each step over what lies beneath the window now.
        Canvas().Draw(0, 0, picture);
        for (int step = 1; step <= kFadeSteps; ++step) {
            SetOpacity(step * 100 / kFadeSteps);
            PresentToCompositor();
            Clock().Sleep(kFadeStepMs);
        }
    } else {
        // The steps share one work picture, made at the first; what lies beneath is the only
        // other picture they draw from.
        TBitmap beneath(picture.Width(), picture.Height(), TPixelFormat::pf24bit), work;
        const TRect all = Bounds(0, 0, picture.Width(), picture.Height());
        beneath.Canvas().CopyRect(all, Canvas(), all);
        for (int step = 1; step <= kFadeSteps; ++step) {
            BlendDraw(Canvas(), beneath.Canvas(), 0, 0, picture, step * 100 / kFadeSteps, work);
            Clock().Sleep(kFadeStepMs);
        }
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

void Tintroduc::FormKeyUp(int, unsigned) {
    if (PictureShown)
        Close();
}

void Tintroduc::pusherTimer() {
    FormClick();
}

void Tintroduc::FormClose() {
    if (!MainWindow.Visible())
        MainWindow.Show();
    pusher.SetEnabled(false);
}
