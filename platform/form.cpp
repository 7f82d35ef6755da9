#include "platform/form.h"
#include "main_form.h"
#include "platform/application.h"
#include "platform/keys.h"
#include "platform_private.h"
#include "screen_scale.h"
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPolygon>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

std::function<void(TForm&)> TForm::ModalHook;

namespace {
// The modal window that takes no keys while it is shown: the toolkit's own modality would hand
// it the keyboard's focus, and the focus would not come back when it closes; the other windows
// ignore the pointer themselves instead, and their key handlers, which know what is open, take
// the keys.
TForm* InputOwner = nullptr;
// The window that the system moves now, if any, and whether the application's deactivation came
// meanwhile (see TFormWidget::SystemMove).
QWidget* MovingWindow = nullptr;
bool ApplicationDeactivationHeld = false;
} // namespace

// Asked by the application when it loses the activation: true when that is held back because the
// system moves one of the program's windows; the move's end reports it if it still holds.
bool HoldApplicationDeactivation() {
    if (!MovingWindow)
        return false;
    ApplicationDeactivationHeld = true;
    return true;
}

namespace {
std::vector<TForm*>& AllForms() {
    // Never destroyed: windows that outlive static destruction still unregister safely.
    static auto* forms = new std::vector<TForm*>;
    return *forms;
}
// Where the toolkit puts a tooltip relative to the point it is given.
const QPoint kToolTipOffset(2, 16);

TMouseButton ButtonOf(Qt::MouseButton b) {
    if (b == Qt::RightButton)
        return TMouseButton::mbRight;
    if (b == Qt::MiddleButton)
        return TMouseButton::mbMiddle;
    return TMouseButton::mbLeft;
}
} // namespace

class TFormWidget : public QWidget {
public:
    explicit TFormWidget(TForm* form) : Form(form) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        HintWake.setSingleShot(true);
        QObject::connect(&HintWake, &QTimer::timeout, this, [this] {
            const QPoint at = QCursor::pos();
            QWidget* under = QApplication::widgetAt(at);
            if (!under || under->window() != this)
                return;
            QHelpEvent tip(QEvent::ToolTip, mapFromGlobal(at), at);
            event(&tip);
        });
    }
    ~TFormWidget() override {
        if (MovingWindow == this)
            MovingWindow = nullptr;
    }

    TForm* Form;
    QRegion Dirty;
    QEventLoop* ModalLoop = nullptr;
    bool Dragging = false;
    // The left button went down on the strip and the pointer has not moved since, where the
    // move begins only as the pointer moves (MoveAfterMotion).
    bool StripPress = false;
    bool ClientPress = false;
    // A paint request's own drawing is presented by that paint: it queues no other.
    bool Painting = false;
    bool ScreenWatched = false;
    // Which presses of the keys are a held key's repeats.
    TKeyRepeats Repeats{AutoRepeatDelayMs()};
    // The system moves the window: the button's release goes to the mover, and a compositor
    // does not hand it on. The next press or move without the button ends the move for us, so
    // that the next click acts and the controls answer the pointer at once; so does the pointer
    // coming back once the mover lets it go, the keys coming back from a mover that took them,
    // and on X11 the window manager naming another window active. A mover may take the keyboard
    // for the move's length (GNOME's does): no other program became active, so a deactivation
    // meanwhile is held back, and reported at the move's end only if it still holds.
    bool SystemMove = false;
    bool DeactivationHeld = false;
    // A move ended by other signs than the button's release, and no press has come since: the
    // release that the mover took may still come (GNOME's through XWayland sends it just before
    // the next click), and it is no click.
    bool ReleasePending = false;
    QPoint DragStart, WindowStart;
    // The hint of a pointer that came in and has not moved since (enterEvent).
    QTimer HintWake;

    std::intptr_t HitTest(QPoint global) {
        TMessage msg{WM_NCHITTEST, 0, PackPoint(global.x(), global.y()), HTCLIENT};
        TApplication::Guard([&] { Form->WhAfterMessage(msg); });
        return msg.Result;
    }

    void BeginSystemMove() {
        SystemMove = true;
        MovingWindow = this;
        static const bool watched = [] {
            X11WatchActiveWindow([] {
                if (auto* moving = dynamic_cast<TFormWidget*>(MovingWindow))
                    moving->ActiveWindowChanged();
            });
            return true;
        }();
        (void)watched;
    }

    // The window manager names another window active during the move: another program became
    // active, which a mover does not make, so the move is over. (A mover may name none for the
    // move's length.)
    void ActiveWindowChanged() {
        const std::uintptr_t active = X11ActiveWindow();
        if (SystemMove && active != 0 && active != std::uintptr_t(winId()))
            EndSystemMove();
    }

    void EndSystemMove() {
        SystemMove = false;
        ReleasePending = true;
        // An X window manager that took the request only after the click had ended, or that
        // missed the release, would hold the move until the next click, and swallow it.
        X11CancelMove(windowHandle());
        if (MovingWindow != this)
            return;
        MovingWindow = nullptr;
        const bool window = std::exchange(DeactivationHeld, false);
        const bool application = std::exchange(ApplicationDeactivationHeld, false);
        if (window && !isActiveWindow())
            TApplication::Guard([this] { Form->FormDeactivate(); });
        if (application && QGuiApplication::applicationState() != Qt::ApplicationActive &&
            Application && Application->OnDeactivate)
            TApplication::Guard(Application->OnDeactivate);
    }

    // True where the move must wait for the pointer to move: GNOME's window manager may take the
    // request for a move after a plain click has ended, and hold the move until the next click,
    // which it swallows, or keep its release. It moves the window from the press's point (the
    // X11 request names it), so the window follows the pointer as closely.
    static bool MoveAfterMotion() {
        static const bool after = [] {
            const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
            return desktop &&
                   QString::fromLocal8Bit(desktop).split(u':').contains(QLatin1String("GNOME"));
        }();
        return after;
    }

    // The system move from the press at DragStart; without a window manager, which refuses it,
    // the window follows the pointer itself.
    void StartMove() {
        StripPress = false;
        bool started = false;
        if (MoveAfterMotion() && QGuiApplication::platformName() == QLatin1String("xcb")) {
            // In the screen's own pixels, which keep the screen's corner where it is.
            const QScreen* s = screen();
            const QPoint corner = s ? s->geometry().topLeft() : QPoint();
            const QPoint device = corner + (DragStart - corner) * devicePixelRatioF();
            started = X11StartMove(windowHandle(), device.x(), device.y());
        } else {
            started = windowHandle() && windowHandle()->startSystemMove();
        }
        if (started)
            BeginSystemMove();
        else
            Dragging = true;
    }

    void UpdateCursor() {
        const int id = Form->StripCursorId ? Form->StripCursorId : Form->CursorId;
        // At the window's scale, as its pictures are.
        setCursor(PlatformCursor(id, std::max(1, int(std::lround(devicePixelRatioF())))));
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        if (Form->NeedFullPaint) {
            Form->NeedFullPaint = false;
            Painting = true;
            TApplication::Guard([this] { Form->FormPaint(); });
            Painting = false;
        }
        QPainter p(this);
        const QImage& img = Form->PictureObj.Image();
        if (Form->TranslucentOn) {
            // What the compositor blends over the desktop: nothing outside the window's region,
            // the picture at its opacity inside.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& r : e->region())
                p.fillRect(r, Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            if (!mask().isEmpty())
                p.setClipRegion(mask());
            p.setOpacity(Form->OpacityPercent / 100.0);
        }
        for (const QRect& r : e->region())
            if (Form->TranslucentOn || !PresentScaled(p, img, r))
                p.drawImage(r, img, r);
        Dirty -= e->region();
        // What the paint drew outside its region waits for a paint of its own.
        if (!Dirty.isEmpty())
            update(Dirty);
        for (const TRect& b : Form->Bevels) {
            // Rows and columns of whole pixels, sharp at every scale (a line of the pen would
            // straddle two pixels' halves once scaled).
            const int w = b.Right - b.Left, h = b.Bottom - b.Top;
            p.fillRect(QRect(b.Left, b.Top, w, 1), QColor(96, 96, 96));
            p.fillRect(QRect(b.Left, b.Top, 1, h), QColor(96, 96, 96));
            p.fillRect(QRect(b.Left, b.Bottom - 1, w, 1), QColor(255, 255, 255));
            p.fillRect(QRect(b.Right - 1, b.Top, 1, h), QColor(255, 255, 255));
        }
    }

    void showEvent(QShowEvent*) override {
        // On a screen of another scale the cursor is made again at that scale.
        if (windowHandle() && !ScreenWatched) {
            ScreenWatched = true;
            QObject::connect(windowHandle(), &QWindow::screenChanged, this,
                             [this] { UpdateCursor(); });
        }
        Form->NeedFullPaint = true;
        TApplication::Guard([this] { Form->FormShow(); });
    }

    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::ActivationChange) {
            if (isActiveWindow()) {
                // A mover that took the keys gives them back as it lets the window go.
                const bool moverHadKeys = SystemMove && DeactivationHeld;
                DeactivationHeld = false;
                if (MovingWindow)
                    ApplicationDeactivationHeld = false;
                if (moverHadKeys)
                    EndSystemMove();
            } else if (SystemMove) {
                DeactivationHeld = true;
            } else {
                TApplication::Guard([this] { Form->FormDeactivate(); });
            }
        }
        if (e->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized)) {
            Form->NeedFullPaint = true;
            update();
        }
        QWidget::changeEvent(e);
    }

    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (!Form->Closing)
            Form->Close();
    }

    // One code per physical key: the X key code, or the toolkit's key where there is none.
    static std::uint32_t PhysicalKey(const QKeyEvent* e) {
        return e->nativeScanCode() != 0 ? e->nativeScanCode() : 0x80000000u | unsigned(e->key());
    }

    void keyPressEvent(QKeyEvent* e) override {
        const bool repeat =
            Repeats.IsRepeatPress(PhysicalKey(e), e->timestamp(), e->isAutoRepeat());
        const unsigned shift = e->modifiers() & Qt::ControlModifier ? ssCtrl : ssNone;
        if (!repeat) {
            const int vk = VirtualKeyFromQt(e->key(), e->modifiers() & Qt::KeypadModifier,
                                            e->nativeScanCode());
            if (vk != 0)
                TApplication::Guard([&] { Form->FormKeyDown(vk, shift); });
        }
        // A chord with Ctrl is a command: the control character or the letter it would type
        // (Ctrl+H a Backspace, Ctrl+M an Enter) is not typed.
        if (shift & ssCtrl)
            return;
        // One key may type more than one character (ß types ss), each handed on by itself; a
        // held key types again at each repeat.
        const std::string typed = CharsFromQt(e->key(), e->text().toStdU16String());
        for (char ch : typed)
            TApplication::Guard([&] { Form->FormKeyPress(ch); });
    }

    void keyReleaseEvent(QKeyEvent* e) override {
        // The server reports a held key with one release when it goes up (detectable
        // auto-repeat); where it cannot, the toolkit's own guess is all there is.
        if (Repeats.IsRepeatRelease(PhysicalKey(e), e->timestamp(), e->isAutoRepeat()))
            return;
        // Keys without a code of their own arrive as 0: a window may still care that a key
        // was released at all.
        const int vk =
            VirtualKeyFromQt(e->key(), e->modifiers() & Qt::KeypadModifier, e->nativeScanCode());
        const unsigned shift = e->modifiers() & Qt::ControlModifier ? ssCtrl : ssNone;
        TApplication::Guard([&] { Form->FormKeyUp(vk, shift); });
    }

    void mousePressEvent(QMouseEvent* e) override {
        if (SystemMove)
            EndSystemMove();
        ReleasePending = false;
        StripPress = false;
        const QPoint global = e->globalPosition().toPoint();
        if (HitTest(global) == HTCAPTION) {
            if (e->button() == Qt::LeftButton) {
                DragStart = global;
                WindowStart = pos();
                if (MoveAfterMotion())
                    StripPress = true;
                else
                    StartMove();
            }
            return;
        }
        ClientPress = true;
        const QPoint p = e->position().toPoint();
        TApplication::Guard([&] { Form->FormMouseDown(ButtonOf(e->button()), p.x(), p.y()); });
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint global = e->globalPosition().toPoint();
        if (StripPress) {
            if (!(e->buttons() & Qt::LeftButton))
                StripPress = false;
            else if (global != DragStart)
                StartMove();
            else
                return;
        }
        if (Dragging) {
            move(WindowStart + (global - DragStart));
            return;
        }
        if (SystemMove && !(e->buttons() & Qt::LeftButton)) {
            EndSystemMove();
            ReleasePending = false; // the button is known up
        }
        if (SystemMove)
            return;
        HitTest(global);
        UpdateCursor();
        const QPoint p = e->position().toPoint();
        TApplication::Guard([&] { Form->FormMouseMove(p.x(), p.y()); });
        UpdateCursor();
    }

    // A drag that brings a local file may drop it; anything else is refused at the door.
    static QString LocalFile(const QMimeData* data) {
        if (!data || !data->hasUrls())
            return {};
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                return url.toLocalFile();
        return {};
    }
    // A local file the window takes now; asked again at each move, as what the window shows may
    // have changed.
    bool TakesDrop(const QMimeData* data) {
        const QString file = LocalFile(data);
        bool takes = false;
        if (!file.isEmpty())
            TApplication::Guard([&] { takes = Form->FormAcceptsDrop(file.toStdString()); });
        return takes;
    }
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (TakesDrop(e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (TakesDrop(e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dropEvent(QDropEvent* e) override {
        const QString file = LocalFile(e->mimeData());
        if (file.isEmpty())
            return;
        e->acceptProposedAction();
        const std::string path = file.toStdString();
        TApplication::Guard([&] { Form->FormDropFile(path); });
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        if (Dragging || SystemMove || StripPress) {
            Dragging = false;
            StripPress = false;
            if (SystemMove)
                EndSystemMove();
            ReleasePending = false;
            return;
        }
        if (std::exchange(ReleasePending, false) && !ClientPress && e->button() == Qt::LeftButton)
            return;
        const QPoint p = e->position().toPoint();
        TApplication::Guard([&] { Form->FormMouseUp(ButtonOf(e->button()), p.x(), p.y()); });
        if (ClientPress && e->button() == Qt::LeftButton && rect().contains(p))
            TApplication::Guard([&] { Form->FormClick(); });
        ClientPress = false;
    }

    void leaveEvent(QEvent*) override {
        TApplication::Guard([this] { Form->FormMouseLeave(); });
        UpdateCursor();
    }

    // As a move is, unless another window holds the input. Only a move wakes the toolkit's
    // hint, and a pointer that comes in standing still makes none: the hint is woken here.
    void enterEvent(QEnterEvent* e) override {
        // The pointer comes back once the mover has let it go: the move is over.
        if (SystemMove)
            EndSystemMove();
        if (Dragging || SystemMove || (InputOwner && InputOwner != Form))
            return;
        HitTest(e->globalPosition().toPoint());
        const QPoint p = e->position().toPoint();
        TApplication::Guard([&] { Form->FormMouseEnter(p.x(), p.y()); });
        UpdateCursor();
        if (Form->HintOn)
            HintWake.start(style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, this));
    }

    bool event(QEvent* e) override {
        if (InputOwner && InputOwner != Form) {
            switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
                return true;
            default:
                break;
            }
        }
        if (e->type() == QEvent::ToolTip) {
            auto* he = static_cast<QHelpEvent*>(e);
            if (!Form->HintOn || Form->HintText.empty()) {
                QToolTip::hideText();
                return true;
            }
            std::string text = Form->HintText;
            bool canShow = true;
            const QPoint at = he->globalPos() + kToolTipOffset;
            THintInfo info{{at.x(), at.y()}};
            if (Application && Application->OnShowHint)
                TApplication::Guard([&] { Application->OnShowHint(text, canShow, info); });
            if (canShow)
                QToolTip::showText(QPoint(info.HintPos.X, info.HintPos.Y) - kToolTipOffset,
                                   QString::fromStdString(text), this);
            return true;
        }
        return QWidget::event(e);
    }

private:
    // The window's own cursor is set through UpdateCursor only.
    using QWidget::setCursor;
};

struct TForm::Impl {
    std::unique_ptr<TFormWidget> W;
};

TForm::TForm(int clientWidth, int clientHeight, const std::string& caption)
    : ClientW(clientWidth), ClientH(clientHeight),
      PictureObj(TBitmap::Black(clientWidth, clientHeight)), P(std::make_unique<Impl>()) {
    P->W = std::make_unique<TFormWidget>(this);
    P->W->setFixedSize(clientWidth, clientHeight);
    P->W->setWindowTitle(QString::fromStdString(caption));
    PictureObj.Canvas().OnChange = [this](const TRect& r) { MarkChanged(r); };
    AllForms().push_back(this);
}

TForm::~TForm() {
    // Children the owner outlives no longer; the ones it does must not go with its window.
    for (QObject* child : P->W->children())
        if (auto* w = dynamic_cast<TFormWidget*>(child)) {
            w->Form->Owner = nullptr;
            w->setParent(nullptr, w->windowFlags());
        }
    if (Owner)
        P->W->setParent(nullptr, P->W->windowFlags());
    auto& all = AllForms();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void TForm::Create() {
    TApplication::Guard([this] { FormCreate(); });
}

TCanvas& TForm::Canvas() {
    return PictureObj.Canvas();
}
TBitmap& TForm::Picture() {
    return PictureObj;
}

void TForm::MarkChanged(const TRect& r) {
    const QRect qr(r.Left, r.Top, r.Width(), r.Height());
    // A repaint draws the whole background first and then some hundred small pictures over it:
    // once all of the window waits to be presented, the rest changes nothing.
    if (P->W->Dirty.rectCount() == 1 && P->W->Dirty.boundingRect().contains(qr))
        return;
    P->W->Dirty += qr;
    if (!P->W->Painting)
        P->W->update(qr);
}

void TForm::Present() {
    if (P->W->isVisible() && !P->W->Dirty.isEmpty())
        P->W->repaint(P->W->Dirty);
    P->W->Dirty = QRegion();
}

void TForm::Invalidate() {
    NeedFullPaint = true;
    P->W->update();
}

void TForm::Repaint() {
    NeedFullPaint = false;
    TApplication::Guard([this] { FormPaint(); });
    MarkChanged(Bounds(0, 0, ClientW, ClientH));
    Present();
}

void TForm::AcceptFileDrops(bool on) {
    P->W->setAcceptDrops(on);
}

void TForm::AddBevel(const TRect& r) {
    Bevels.push_back(r);
}

void TForm::Show() {
    if (P->W->isVisible()) {
        P->W->raise();
        return;
    }
    P->W->setProperty(kMainFormProperty, IsMainForm);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        P->W->winId(); // the window exists now, unmapped
        X11SetDesktopEntry(P->W->windowHandle());
    }
    P->W->show();
    P->W->raise();
    // A window that takes no keys leaves them where they are.
    if (P->W->windowType() != Qt::ToolTip)
        P->W->activateWindow();
}

void TForm::Hide() {
    P->W->hide();
}

void TForm::Close() {
    if (Closing)
        return;
    Closing = true;
    TApplication::Guard([this] { FormClose(); });
    Closing = false;
    P->W->hide();
    if (P->W->ModalLoop)
        P->W->ModalLoop->quit();
    if (IsMainForm && Application)
        Application->Terminate();
}

void TForm::ShowModal() {
    if (ModalHook) {
        InModal = true;
        ModalHook(*this);
        InModal = false;
        return;
    }
    // The window that had the keys gets them back afterwards; without it the focus falls to the
    // desktop and the application counts as deactivated.
    QPointer<QWidget> before = QApplication::activeWindow();
    QEventLoop loop;
    P->W->ModalLoop = &loop;
    // A popup holds the input by itself: the keys go to it, and a click elsewhere closes it.
    const Qt::WindowType type = P->W->windowType();
    TForm* const outerOwner = InputOwner;
    if (type == Qt::ToolTip)
        InputOwner = this;
    else if (type != Qt::Popup)
        P->W->setWindowModality(Qt::ApplicationModal);
    InModal = true;
    Show();
    if (P->W->isVisible())
        loop.exec();
    InModal = false;
    InputOwner = outerOwner;
    P->W->ModalLoop = nullptr;
    P->W->setWindowModality(Qt::NonModal);
    if (before && before != P->W.get() && before->isVisible())
        before->activateWindow();
}

bool TForm::Visible() const {
    return P->W->isVisible();
}
int TForm::Left() const {
    return P->W->x();
}
int TForm::Top() const {
    return P->W->y();
}
void TForm::SetPosition(int left, int top) {
    P->W->move(left, top);
}

void TForm::SetOwner(const TForm& owner, bool takesKeys) {
    if (Owner == &owner)
        return;
    Owner = &owner;
    QWidget* w = P->W.get();
    const QPoint at = w->pos();
    // A popup is the one kind of Wayland surface placed relative to another, and on X11 a window
    // that no window manager places (XWayland's would centre a managed one). Qt makes a popup
    // window one that grabs the input and closes on a click elsewhere, a tool tip one that
    // takes no keys.
    w->setParent(owner.P->W.get(),
                 takesKeys ? Qt::Popup | Qt::FramelessWindowHint
                           : Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    w->setAttribute(Qt::WA_ShowWithoutActivating, !takesKeys);
    // The click that closes a popup from outside it does nothing else.
    w->setAttribute(Qt::WA_NoMouseReplay, takesKeys);
    w->move(at);
}

namespace {
// The place nearest to (left, top) at which a window of that size lies inside the area; a window
// larger than the area stands at its top-left corner.
QPoint Inside(const QRect& area, int left, int top, int width, int height) {
    return {std::max(area.left(), std::min(left, area.left() + area.width() - width)),
            std::max(area.top(), std::min(top, area.top() + area.height() - height))};
}
} // namespace

void TForm::CentreOnScreen() {
    const TRect s = ScreenRect();
    const QPoint at =
        Inside(QRect(s.Left, s.Top, s.Width(), s.Height()), s.Left + (s.Width() - ClientW) / 2,
               s.Top + (s.Height() - ClientH) / 2, ClientW, ClientH);
    SetPosition(at.x(), at.y());
}

void KeepFormsOnScreen() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A popup stands where its owner puts it, over the owner.
        if (!dynamic_cast<TFormWidget*>(w) || !w->isVisible() || w->windowType() != Qt::Window)
            continue;
        QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            continue;
        const QPoint at =
            Inside(screen->availableGeometry(), w->x(), w->y(), w->width(), w->height());
        if (at != w->pos())
            w->move(at);
    }
}

void TForm::SetCursor(int id) {
    CursorId = id;
    P->W->UpdateCursor();
}

void TForm::SetStripCursor(int id) {
    StripCursorId = id;
    P->W->UpdateCursor();
}

void TForm::SetHint(const std::string& text) {
    HintText = text;
}

void TForm::SetShowHint(bool on) {
    HintOn = on;
    if (!on)
        QToolTip::hideText();
}

void TForm::SetStayOnTop(bool on) {
    P->W->setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

void TForm::SetTransparentForInput(bool on) {
    P->W->setWindowFlag(Qt::WindowTransparentForInput, on);
    P->W->setAttribute(Qt::WA_TransparentForMouseEvents, on);
}

void TForm::SetWindowRegion(const std::vector<TPoint>& polygon) {
    if (polygon.empty()) {
        P->W->clearMask();
        return;
    }
    QPolygon poly;
    for (const TPoint& p : polygon)
        poly << QPoint(p.X, p.Y);
    P->W->setMask(QRegion(poly, Qt::WindingFill));
}

void TForm::GrabScreenBeneath() {
    if (DesktopComposited())
        return;
    QScreen* screen = P->W->screen() ? P->W->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The screen's own pixels: a screen keeps its corner where it is and scales what lies
    // within it.
    const int scale = std::max(1, int(std::lround(P->W->devicePixelRatioF())));
    const QPoint corner = screen->geometry().topLeft();
    const QPoint device = corner + (QPoint(Left(), Top()) - corner) * scale;
    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
        X11GrabScreen(device.x(), device.y(), scale, PictureObj.Image()))
        return;
    const QPixmap shot = screen->grabWindow(0, Left(), Top(), ClientW, ClientH);
    if (shot.isNull())
        return;
    QPainter p(&PictureObj.Image());
    p.drawImage(0, 0, shot.toImage());
}

bool TForm::DesktopComposited() {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
    return platform == QLatin1String("xcb") && X11ScreenComposited();
}

void TForm::SetTranslucent(bool on) {
    TranslucentOn = on;
    P->W->setAttribute(Qt::WA_TranslucentBackground, on);
    P->W->setAttribute(Qt::WA_NoSystemBackground, true);
    P->W->setAttribute(Qt::WA_OpaquePaintEvent, !on);
    MarkChanged(Bounds(0, 0, ClientW, ClientH));
}

void TForm::SetOpacity(int percent) {
    OpacityPercent = std::clamp(percent, 0, 100);
    MarkChanged(Bounds(0, 0, ClientW, ClientH));
}

void TForm::PresentToCompositor() {
    Present();
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::X11ExcludeTimers);
}

bool TForm::IsWindowAt(TPoint screen) const {
    QWidget* w = QApplication::widgetAt(QPoint(screen.X, screen.Y));
    return w && w->window() == P->W.get();
}

TPoint TForm::CursorPos() {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

TRect TForm::ScreenRect() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return Rect(0, 0, 1024, 768);
    // The part the desktop's panels leave free.
    const QRect g = screen->availableGeometry();
    return Rect(g.left(), g.top(), g.right() + 1, g.bottom() + 1);
}

void TForm::PresentAllForms() {
    for (TForm* f : AllForms())
        f->Present();
}
