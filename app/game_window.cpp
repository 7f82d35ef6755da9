#include "app/game_window.h"
#include "audio/tunes.h"
#include "platform/application.h"
#include "ui/charset.h"

TGameWindow* GameWindow = nullptr;

TGameWindow::TGameWindow() : TForm(359, 500, "Gemstack") {
    IsMainForm = true;
    mover.OnTimer = [this] { moverTimer(); };
    mouseChecker.OnTimer = [this] { mouseCheckerTimer(); };
    glassImg.BkColor = RGB(128, 128, 128);
    AddBevel(nextMoveFrame);
}

TGameWindow::~TGameWindow() {
    if (GameWindow == this)
        GameWindow = nullptr;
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
    StartPlayer();
    // 4.-5. The resident pictures; the image lists' pictures come with them.
    FieldBitmap.LoadFromResourceName("field");
    CharsetBitmap.LoadFromResourceName("charset");
    glassImg.LoadStrip("glassImg.png");
    pointImg.LoadStrip("pointImg.png");
    btnImg.LoadStrip("btnImg.png");
    menus.LoadStrip("menus.png");
    // 7.-8. The custom cursors; the window's own is the arrow.
    TScreen::RegisterCursor(crHand, "hand.png", 6, 3);
    TScreen::RegisterCursor(crCoolArrow, "cool_arrow.png", 0, 0);
    TScreen::RegisterCursor(crCoolCross, "cool_cross.png", 10, 10);
    SetCursor(crCoolArrow);
    // 9.-10. The game defaults and the first kinds.
    InitGame();
    NextPiece(false);
    Created = true;
}

void TGameWindow::WhAfterMessage(TMessage& msg) {
    if (msg.Msg != WM_NCHITTEST || msg.Result != HTCLIENT)
        return;
    const TPoint screen = UnpackPoint(msg.LParam);
    const int x = screen.X - Left(), y = screen.Y - Top();
    if (DragStrip.Contains(x, y)) {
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
