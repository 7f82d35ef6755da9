// Start-up, the window's shell (the drag strip, its cursor and the hints) and the end of the
// program.
#include "app/game_window.h"
#include "ui/cursors.h"

TGameWindow::TGameWindow() : TForm(kMainWindowSize.X, kMainWindowSize.Y, "Gemstack") {
    IsMainForm = true;
    mover.OnTimer = [this] { moverTimer(); };
    mouseChecker.OnTimer = [this] { mouseCheckerTimer(); };
    TopTenKeeper.OnDone = [this](TTopTenWait what, int) { TopTenWaitDone(what); };
    TopTenKeeper.OnFailed = [this](TTopTenWait what, const std::string& error) {
        TopTenWaitFailed(what, error);
    };
    glassImg.BkColor = RGB(128, 128, 128);
    AddBevel(kNextMoveFrame);
}

std::vector<std::string> TGameWindow::StartPictures() {
    return {"field.bmp",  "charset.bmp", "charset1.bmp", "glassImg.png",   "pointImg.png",
            "btnImg.png", "menus.png",   "hand.png",     "cool_arrow.png", "cool_cross.png"};
}

void TGameWindow::FormCreate() {
    // 1. The application's deactivation and hint events.
    Application->OnDeactivate = [this] { FormDeactivate(); };
    Application->OnShowHint = [this](std::string& text, bool& canShow, THintInfo& info) {
        ShowHintHandler(text, canShow, info);
    };
    // 2. The glyph metrics of the font.
    ReadGlyphMetrics(GlyphMetrics, "charset.gx");
    // 3. The decoder library. Without it the game goes on silently.
    Tunes.StartPlayer();
    // 4.-5. The resident pictures; the image lists' pictures come with them.
    FieldBitmap.LoadFromResourceName("field");
    Font.Load();
    LightFont.Load();
    glassImg.LoadStrip("glassImg.png");
    pointImg.LoadStrip("pointImg.png");
    btnImg.LoadStrip("btnImg.png");
    menus.LoadStrip("menus.png");
    // 7.-8. The custom cursors; the window's own is the arrow.
    RegisterGameCursors();
    SetCursor(crCoolArrow);
    // 9. The top ten (a file that can be neither read nor created is reported, and the game goes
    // on with the default table in memory, as it does until a file another program holds is
    // free), the pen of the name's underline, the game defaults and the first kinds, no control
    // lit; 10. the first kinds again.
    try {
        Play.LoadTopTen();
    } catch (const std::exception& e) {
        Application->ShowException(e.what());
    }
    Canvas().PenColor = RGB(191, 223, 127);
    Play.InitGame();
    Controls.HotControl = kNoControl;
    Play.NextPiece(false);
    Created = true;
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
        return;
    }
    if (mouseChecker.Enabled()) {
        SetStripCursor(0);
        mouseChecker.SetEnabled(false);
    }
}

void TGameWindow::mouseCheckerTimer() {
    if (!IsWindowAt(CursorPos())) {
        SetStripCursor(0);
        mouseChecker.SetEnabled(false);
    }
}

void TGameWindow::ShowHintHandler(std::string&, bool&, THintInfo& info) {
    info.HintPos.Y += 2;
}

void TGameWindow::FormClose() {
    StoreWaitingResult();
    // A game left running ends here; its replay is kept like any other.
    Recorded.Closing();
    Tunes.StopForClose();
}
