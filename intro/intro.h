// The intro and about window: a frameless window cut to the outline of its picture. At start-up
// it fades the picture in over what lies beneath it while the intro tune starts, and closes on a
// click, a key, or by itself after 30 seconds, showing the main window. The about command shows
// it again, modally, with the finished picture.
#pragma once
#include "platform/form.h"
#include "platform/timer.h"

class TTunes;

class Tintroduc : public TForm {
public:
    // The intro tune comes from tunes; closing shows mainWindow if it is hidden.
    Tintroduc(TTunes& tunes, TForm& mainWindow);
    void FormCreate() override;
    void FormPaint() override;
    void FormClick() override;
    void FormKeyUp(int key, unsigned shift = ssNone) override;
    void FormClose() override;
    void launcherTimer();
    void pusherTimer();
    void FadeIn();

    TTimer launcher{200, true};
    TTimer pusher{30000, true};
    // False from the window's creation until the fade-in has ended.
    bool PictureShown = false;

private:
    TTunes& Tunes;
    TForm& MainWindow;
};

constexpr const char* kOutlineFile = "intromask.gx";
