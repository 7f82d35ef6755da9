// Windows of the program. A TForm is a frameless top-level window with an off-screen picture the
// size of its client area: every drawing goes into the picture at once and is pushed to the
// screen when the handler returns, or earlier through Present (the clock does so before it
// blocks). A paint request of the system runs FormPaint into the picture, then presents it.
#pragma once
#include "base/types.h"
#include "base/virtual_keys.h"
#include "platform/bitmap.h"
#include "platform/component.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A window message as the window hook reports it.
struct TMessage {
    unsigned Msg = 0;
    std::intptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};
constexpr unsigned WM_NCHITTEST = 0x84;
constexpr std::intptr_t HTCLIENT = 1;
constexpr std::intptr_t HTCAPTION = 2;

// Screen coordinates packed as a hit-test message carries them: x in the low word, y in the high.
inline std::intptr_t PackPoint(int x, int y) {
    return std::intptr_t(std::uint32_t(std::uint16_t(x)) | (std::uint32_t(std::uint16_t(y)) << 16));
}
inline TPoint UnpackPoint(std::intptr_t lparam) {
    return {std::int16_t(lparam & 0xffff), std::int16_t((lparam >> 16) & 0xffff)};
}

class QWidget;

class TForm : public TComponent {
public:
    TForm(int clientWidth, int clientHeight, const std::string& caption);
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    // Runs FormCreate; an error in it goes to the error report and ends it there.
    void Create();

    // ---- event handlers ----
    virtual void FormCreate() {}
    virtual void FormPaint() {}
    virtual void FormShow() {}
    virtual void FormClose() {}
    virtual void FormClick() {}
    virtual void FormDeactivate() {}
    // The virtual key code of a released key (0 for a key without one), once per physical
    // release: a held key that the system repeats arrives once, when it goes up; shift holds
    // the modifier keys held then (TShiftState). Also while a window in front that takes no
    // keys is shown.
    virtual void FormKeyUp(int /*key*/, unsigned /*shift*/ = ssNone) {}
    // The virtual key code of a pressed key, once per physical press (a held key's repeats do
    // not come, whether the system sends them as presses or as release/press pairs), with the
    // modifier keys held (TShiftState). Also while a window in front that takes no keys is shown.
    virtual void FormKeyDown(int /*key*/, unsigned /*shift*/) {}
    // One typed character (single byte); Backspace is 8, Enter 13; a held key types again at
    // each repeat. A key held with Ctrl types nothing.
    virtual void FormKeyPress(char /*key*/) {}
    virtual void FormMouseMove(int /*x*/, int /*y*/) {}
    virtual void FormMouseDown(TMouseButton, int /*x*/, int /*y*/) {}
    virtual void FormMouseUp(TMouseButton, int /*x*/, int /*y*/) {}
    // The pointer left the window: no mouse move tells where it went.
    virtual void FormMouseLeave() {}
    // The pointer came into the window at (x, y), perhaps with no mouse move: the window showed,
    // was uncovered or restored under a pointer that stood still.
    virtual void FormMouseEnter(int /*x*/, int /*y*/) {}
    // A file of the computer's own was dropped onto the window (AcceptFileDrops): its path.
    virtual void FormDropFile(const std::string& /*path*/) {}
    // Asked while a drag brings such a file over the window: false refuses the drop there, and
    // the drag shows it refused. Every file is taken unless overridden.
    virtual bool FormAcceptsDrop(const std::string& /*path*/) { return true; }
    // Every hit test of the window after its own processing (Result HTCLIENT); the handler may
    // replace the result: HTCAPTION makes a left-button press there move the window.
    virtual void WhAfterMessage(TMessage& /*msg*/) {}

    // ---- drawing ----
    TCanvas& Canvas();
    TBitmap& Picture();
    // Pushes what was drawn since the last present to the screen now.
    void Present();
    // Asks for a full repaint at the next paint; Repaint does it now and presents it.
    void Invalidate();
    void Repaint();
    // A lowered one-pixel frame drawn over the picture, as a bevel control would be.
    void AddBevel(const TRect& r);
    // Files dragged from a file manager may be dropped onto the window (FormDropFile).
    void AcceptFileDrops(bool on);

    // ---- window ----
    void Show();
    void Hide();
    // Runs FormClose, hides the window, ends a modal showing; the main form ends the program.
    void Close();
    // Shows the window and returns when it is closed; the other windows take no input meanwhile.
    void ShowModal();
    bool Visible() const;
    bool IsModal() const { return InModal; }
    int Left() const;
    int Top() const;
    int Width() const { return ClientW; }
    int Height() const { return ClientH; }
    // Screen coordinates, as the program knows them: natively on Wayland, where a program gets
    // no global positions, they hold between a window and its owner's children only.
    void SetPosition(int left, int top);
    void CentreOnScreen();
    // Makes the window a popup of owner, over it, from its next showing on: on X11 it stands
    // exactly where it is put, as no window manager places it; natively on Wayland the
    // compositor places it at the same offset from the owner's corner as the positions given.
    // With takesKeys it takes the keyboard, and a click outside it closes it as a click on it
    // would; without, it never takes the keys and stays open until closed.
    void SetOwner(const TForm& owner, bool takesKeys);

    // Custom cursor ids of TScreen. The strip cursor, when non-zero, is shown instead of the
    // window's own cursor while the pointer is over a part that hit-tests as caption.
    void SetCursor(int id);
    int Cursor() const { return CursorId; }
    void SetStripCursor(int id);
    int StripCursor() const { return StripCursorId; }
    // The hint shown while ShowHint is on, after the toolkit's usual delay.
    void SetHint(const std::string& text);
    std::string Hint() const { return HintText; }
    void SetShowHint(bool on);
    bool ShowHint() const { return HintOn; }

    void SetStayOnTop(bool on);
    void SetTransparentForInput(bool on);
    // Shapes the window to a polygon (winding fill); an empty list removes the shape.
    void SetWindowRegion(const std::vector<TPoint>& polygon);
    // Fills the picture with what the screen shows beneath the window now; does nothing where
    // the desktop is composited, since no program there can read the screen.
    void GrabScreenBeneath();
    // True where a compositor blends the windows over the desktop: every Wayland session, and an
    // X11 screen whose compositing manager runs.
    static bool DesktopComposited();
    // A translucent window shows its picture at its opacity over whatever lies beneath it, and
    // nothing at all outside its region; set it before the window is first shown.
    void SetTranslucent(bool on);
    bool Translucent() const { return TranslucentOn; }
    // The share of the picture, 0..100, that a translucent window shows; 100 unless set.
    void SetOpacity(int percent);
    int Opacity() const { return OpacityPercent; }
    // Presents, and makes sure a Wayland compositor has received the drawing before the thread
    // blocks: the toolkit sends it only as its event loop turns, so the loop turns once, with
    // input and timers left waiting.
    void PresentToCompositor();
    // True when the window under the screen point is this one.
    bool IsWindowAt(TPoint screen) const;

    static TPoint CursorPos();
    static TRect ScreenRect();
    static void PresentAllForms();
    // Test seam: when set, ShowModal calls it instead of running a modal loop.
    static std::function<void(TForm&)> ModalHook;

    bool IsMainForm = false;

private:
    friend class TFormWidget;
    void MarkChanged(const TRect& r);
    int ClientW, ClientH;
    int CursorId = 0;
    int StripCursorId = 0;
    std::string HintText;
    bool HintOn = false;
    bool NeedFullPaint = true;
    bool InModal = false;
    bool Closing = false;
    bool TranslucentOn = false;
    int OpacityPercent = 100;
    const TForm* Owner = nullptr;
    std::vector<TRect> Bevels;
    TBitmap PictureObj;
    struct Impl;
    std::unique_ptr<Impl> P;
};
