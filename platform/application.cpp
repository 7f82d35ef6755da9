#include "platform/application.h"
#include "main_form.h"
#include "platform/keys.h"
#include "platform_private.h"
#include "resource_image.h"
#include "screen_scale.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <map>
#include <optional>
#include <vector>

TApplication* Application = nullptr;

namespace {
// A custom cursor: its picture and hot spot as drawn, and the cursors made of it at the scales
// asked for so far.
struct TCursorEntry {
    QImage Picture;
    QPoint HotSpot;
    std::map<int, QCursor> Scaled;
};
std::map<int, TCursorEntry>& CursorTable() {
    static std::map<int, TCursorEntry> table;
    return table;
}
} // namespace

QImage ScaledCursorPicture(const QImage& picture, int scale) {
    if (scale <= 1 || picture.isNull())
        return picture;
    // Nearest neighbour: each pixel of the picture an n x n block, as the skin's pictures show.
    return picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QCursor PlatformCursor(int id, int scale) {
    auto& t = CursorTable();
    auto it = t.find(id);
    if (it == t.end() || it->second.Picture.isNull())
        return QCursor(Qt::ArrowCursor);
    scale = std::clamp(scale, 1, 64);
    auto& scaled = it->second.Scaled;
    auto made = scaled.find(scale);
    if (made == scaled.end()) {
        // The picture in the screen's own pixels: the X server shows a cursor's picture as it is,
        // and the hot spot moves with its pixel.
        QPixmap pixmap = QPixmap::fromImage(ScaledCursorPicture(it->second.Picture, scale));
        const QPoint hot = it->second.HotSpot * scale;
        made = scaled.emplace(scale, QCursor(pixmap, hot.x(), hot.y())).first;
    }
    return made->second;
}

// The help window: Escape closes it, as it does a dialog.
class THelpBrowser : public QTextBrowser {
protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier)
            close();
        else
            QTextBrowser::keyPressEvent(e);
    }
};

struct TApplication::Impl {
    // The arguments the toolkit is given: the program's own and ours; they live as long as it.
    std::vector<std::string> Strings;
    std::vector<char*> Argv;
    int Argc = 0;
    std::unique_ptr<QApplication> App;
    std::unique_ptr<QTextBrowser> Help;
    // The box MessageBox shows, while it shows.
    QPointer<QMessageBox> Box;
};

namespace {
// The sizes of the window's icon: those a window manager draws in title bars and switchers.
// Launchers and docks take the large icon from the desktop entry's theme icon; a 256-pixel one
// here would be decoded and sent to the X server with every window, and held in memory all along.
constexpr int kIconSizes[] = {16, 32, 48};
QString IconPath(int size) {
    return QStringLiteral(":/icons/gemstack-%1.png").arg(size);
}
} // namespace

namespace {
// The X server's screens read on a thread of their own while the pictures ahead are set going:
// the wait for the server's answers is the longest step before the toolkit starts. Nothing where
// the toolkit is to run on another platform than X11. The toolkit is given no options of its
// own: its platform and display are the environment's.
class TScreenFactsAhead {
public:
    TScreenFactsAhead() {
        const char* chosen = std::getenv("QT_QPA_PLATFORM");
        std::string platform = chosen ? chosen : "";
        if (platform.empty() && std::getenv("DISPLAY"))
            platform = "xcb";
        if (platform.compare(0, 3, "xcb") == 0)
            Reader = std::thread([this] {
                if (!X11ReadScreenFacts(nullptr, Facts))
                    Facts = {};
            });
    }
    ~TScreenFactsAhead() {
        if (Reader.joinable())
            Reader.join();
    }
    // The facts, once read; empty when there are none.
    const TXScreenFacts& Take() {
        if (Reader.joinable())
            Reader.join();
        return Facts;
    }

private:
    TXScreenFacts Facts;
    std::thread Reader;
};

// The toolkit's scale settings as the screens need them, for as long as the toolkit starts; then
// the user's own again, which programs started from the game (the browser) inherit.
class TToolkitScale {
public:
    TToolkitScale(TPoint largestWindow, const TXScreenFacts& facts) {
        const TScaleAsked asked{Env("QT_SCALE_FACTOR"), Env("QT_SCREEN_SCALE_FACTORS"),
                                Env("QT_ENABLE_HIGHDPI_SCALING") != "0"};
        const TScaleTold told = ChooseScales(asked, facts, largestWindow);
        Set("QT_SCALE_FACTOR", told.ScaleFactor);
        Set("QT_SCREEN_SCALE_FACTORS", told.ScreenFactors);
        Set("QT_ENABLE_HIGHDPI_SCALING", told.UseDpi ? Env("QT_ENABLE_HIGHDPI_SCALING") : "0");
        Set("QT_SCALE_FACTOR_ROUNDING_POLICY", "Round");
        // Where the toolkit scales by a screen's own factor (a Wayland output, a screen left
        // out above), the nearest whole one.
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
            Qt::HighDpiScaleFactorRoundingPolicy::Round);
    }
    ~TToolkitScale() { Restore(); }
    void Restore() {
        for (const auto& [name, value] : Saved)
            Put(name, value);
        Saved.clear();
    }

private:
    static std::string Env(const char* name) {
        const char* v = std::getenv(name);
        return v ? v : "";
    }
    static void Put(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // An empty value unsets the variable.
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        Saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        Put(name, value.empty() ? std::nullopt : std::optional<std::string>(value));
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
};
} // namespace

TApplication::TApplication(int& argc, char** argv, const std::string& desktopId,
                           const std::vector<std::string>& picturesAhead, TPoint largestWindow)
    : P(std::make_unique<Impl>()) {
#if defined(__GLIBC__)
    // Pictures are large and mostly short-lived (decoding, the blends' work bitmaps). With a fixed
    // threshold each lives in memory of its own that goes back to the system when it is freed;
    // the default threshold rises after the first such free, and the heap then grows to hold
    // freed pictures for good.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // The few threads (the pictures read ahead, the toolkit's, the tunes') allocate little beside
    // the window's: one heap for all, where each would otherwise keep a heap of its own, its free
    // room resident beside the others' (a third of a MiB at the start).
    mallopt(M_ARENA_MAX, 1);
#endif
    TScreenFactsAhead facts;
    QStringList ahead;
    for (int size : kIconSizes)
        ahead << IconPath(size);
    for (const std::string& file : picturesAhead)
        ahead << QStringLiteral(":/skin/") + QString::fromStdString(file);
    ReadPicturesAhead(ahead);
    // The skin is pixel art: on dense screens it is shown at a whole-number scale, sharp, the
    // nearest to the one the desktop states (1.5 gives 2), lowered until the largest window fits
    // the screen. The toolkit reads its scale settings once, as it starts.
    TToolkitScale scale(largestWindow, facts.Take());
    for (int i = 0; i < argc; ++i)
        P->Strings.emplace_back(argv[i]);
    // The platform, unless the user chose one: X11 where an X server is (Wayland desktops offer
    // one through XWayland), else the Wayland platform; the other one when the first fails. Told
    // as an argument, so that programs started from the game (the browser) choose their own.
    if (!std::getenv("QT_QPA_PLATFORM")) {
        P->Strings.insert(P->Strings.begin() + std::min<std::ptrdiff_t>(1, argc),
                          {"-platform", std::getenv("DISPLAY") ? "xcb;wayland" : "wayland;xcb"});
    }
    if (!desktopId.empty()) {
        // The Wayland app id; on X11 the window class is the application's name and its
        // instance the -name argument.
        QGuiApplication::setDesktopFileName(QString::fromStdString(desktopId));
        P->Strings.insert(P->Strings.begin() + std::min<std::ptrdiff_t>(1, argc),
                          {"-name", desktopId});
    }
    for (std::string& a : P->Strings)
        P->Argv.push_back(a.data());
    P->Argc = int(P->Argv.size());
    P->Argv.push_back(nullptr);
    // The arguments added here, after the program's name; only the X11 platform takes -name.
    const std::vector<char*> added(P->Argv.begin() + std::min(1, argc),
                                   P->Argv.begin() + std::min(1, argc) +
                                       std::ptrdiff_t(P->Strings.size() - std::size_t(argc)));
    P->App = std::make_unique<QApplication>(P->Argc, P->Argv.data());
    scale.Restore();
    // What is left is the program's own: the toolkit took its options (-platform, -display and
    // the like) out, and the caller reads the rest.
    int left = 0;
    for (int i = 0; i < P->Argc; ++i)
        if (std::find(added.begin(), added.end(), P->Argv[std::size_t(i)]) == added.end())
            argv[left++] = P->Argv[std::size_t(i)];
    if (left < argc)
        argv[left] = nullptr;
    argc = left;
    if (!desktopId.empty())
        QCoreApplication::setApplicationName(QString::fromStdString(desktopId));
    Application = this;
    QIcon icon;
    for (int size : kIconSizes)
        icon.addPixmap(QPixmap::fromImage(ReadResourceImage(IconPath(size))));
    QApplication::setWindowIcon(icon);
    // The main window ends the program itself; hiding the intro must not.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // A screen that changes its size or its panels keeps the windows inside it; one unplugged
    // hands its windows to another, which keeps them inside once they are there.
    const auto watch = [](QScreen* screen) {
        QObject::connect(screen, &QScreen::availableGeometryChanged,
                         [](const QRect&) { KeepFormsOnScreen(); });
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(P->App.get(), &QGuiApplication::screenAdded, watch);
    QObject::connect(P->App.get(), &QGuiApplication::screenRemoved,
                     [] { QTimer::singleShot(0, [] { KeepFormsOnScreen(); }); });
    // Game keys act once per release: a held key must not send releases of its own.
    UseDetectableAutoRepeat();
    // A window manager's move holds the keyboard for a moment: no deactivation.
    X11IgnoreGrabFocus();
    QObject::connect(P->App.get(), &QGuiApplication::applicationStateChanged,
                     [this](Qt::ApplicationState state) {
                         if (state != Qt::ApplicationActive && OnDeactivate &&
                             !HoldApplicationDeactivation())
                             Guard(OnDeactivate);
                     });
}

TApplication::~TApplication() {
    WaitForPicturesAhead();
    P->Help.reset();
    if (Application == this)
        Application = nullptr;
}

int WholeScale(double factor) {
    if (!(factor >= 1.5)) // below 1.5, and not a number at all
        return 1;
    return factor >= 64 ? 64 : int(std::floor(factor + 0.5));
}

std::string ErrorReportText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

void TApplication::ShowException(const std::string& message) {
    const std::string text = ErrorReportText(message);
    if (ErrorReportHook) {
        ErrorReportHook(text);
        return;
    }
    MessageBox(text, Title, MB_OK | MB_ICONERROR);
}

namespace {
// The parent of the application's boxes: the main window, once it is on screen.
QWidget* BoxParent() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->property(kMainFormProperty).toBool())
            return w;
    return nullptr;
}

// A run of text wider than width shortened in its middle, where "…" stands for what is left out.
QString Shortened(const QString& run, const QFontMetrics& fm, int width) {
    return fm.horizontalAdvance(run) > width ? fm.elidedText(run, Qt::ElideMiddle, width) : run;
}

// The box's text with every quoted name (a file's, spaces and all) and every unbroken run wider
// than width shortened in its middle: the box wraps the rest at its spaces.
QString ShortenedForBox(const QString& text, const QFontMetrics& fm, int width) {
    QString out;
    QString run;
    bool quoted = false;
    auto flush = [&] {
        out += Shortened(run, fm, width);
        run.clear();
    };
    for (const QChar c : text) {
        if (c == u'"') {
            flush();
            out += c;
            quoted = !quoted;
        } else if (!quoted && c.isSpace()) {
            flush();
            out += c;
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

// True where a box of the main window must be placed by the program itself: natively on GNOME's
// compositor, which places a dialog by its own rule (at the screen's corner, or below the
// window) and draws it no frame, so that the toolkit's own title bar comes with it.
bool BoxPlacedByProgram(const QWidget* parent) {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return parent && QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
           desktop && QString::fromLocal8Bit(desktop).split(u':').contains(QLatin1String("GNOME"));
}

// A box kept within the screen it shows on, however large its text; where the program places it,
// a popup of the main window centred over it, framed by a line, which a click elsewhere answers
// as Escape does.
class TBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    void PlaceOverParent() {
        Popup = true;
        setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_NoMouseReplay);
    }

protected:
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e);
        if (Popup) {
            // Placed relative to the parent, whose corner the compositor alone knows.
            const QWidget* p = parentWidget();
            move(p->x() + (p->width() - width()) / 2, p->y() + (p->height() - height()) / 2);
            return;
        }
        const QScreen* s = screen();
        if (!s)
            return;
        const QRect area = s->availableGeometry();
        QRect frame = frameGeometry();
        const QSize rim = frame.size() - size();
        if (frame.width() > area.width() || frame.height() > area.height()) {
            setFixedSize(std::min(width(), area.width() - rim.width()),
                         std::min(height(), area.height() - rim.height()));
            frame = frameGeometry();
        }
        const int x = std::clamp(frame.x(), area.left(), area.right() + 1 - frame.width());
        const int y = std::clamp(frame.y(), area.top(), area.bottom() + 1 - frame.height());
        if (x != frame.x() || y != frame.y())
            move(x, y);
    }
    void paintEvent(QPaintEvent* e) override {
        QMessageBox::paintEvent(e);
        if (!Popup)
            return;
        QPainter p(this);
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    bool Popup = false;
};
} // namespace

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
    if (MessageBoxHook)
        return MessageBoxHook(text, caption, flags);
    // A box of the main window: the desktop places it by its rule for a window's dialogs.
    // Its text is plain, whatever it holds (a file may be named "<b>"), and no wider than half
    // the screen, as the box would wrap it.
    TBox box(flags & MB_ICONERROR ? QMessageBox::Critical : QMessageBox::NoIcon,
             QString::fromStdString(caption), QString(), QMessageBox::NoButton, BoxParent());
    if (BoxPlacedByProgram(box.parentWidget()))
        box.PlaceOverParent();
    box.setTextFormat(Qt::PlainText);
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const int width = screen ? std::min(screen->availableGeometry().width() / 2, 500) : 500;
    box.setText(ShortenedForBox(QString::fromStdString(text), QFontMetrics(box.font()), width));
    if (flags & MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // The window that had the keys gets them back, as after any modal window.
    QPointer<QWidget> before = QApplication::activeWindow();
    QPointer<QMessageBox> outer = P->Box;
    P->Box = &box;
    const int r = box.exec();
    P->Box = outer;
    if (before && before->isVisible())
        before->activateWindow();
    if (flags & MB_YESNO)
        return r == QMessageBox::Yes ? IDYES : IDNO;
    return IDOK;
}

bool TApplication::BoxShown() const {
    return !P->Box.isNull();
}

bool TApplication::OwnWindowActive() const {
    const QWidget* active = QApplication::activeWindow();
    return active && active != P->Help.get();
}

void TApplication::AnswerBox(bool yes) {
    if (!P->Box)
        return;
    QAbstractButton* button = P->Box->button(yes ? QMessageBox::Yes : QMessageBox::No);
    if (!button)
        button = P->Box->button(QMessageBox::Ok);
    if (button)
        button->click();
}

void TApplication::HelpJump(const std::string& topic) {
    if (!P->Help) {
        P->Help = std::make_unique<THelpBrowser>();
        P->Help->setWindowTitle(QString::fromStdString(Title + " Help"));
        P->Help->setOpenExternalLinks(true);
        P->Help->resize(560, 640);
    }
    const QString file = QString::fromStdString(HelpFile);
    if (!QFile::exists(file)) {
        P->Help->setHtml(QStringLiteral("<h2>Help not found</h2><p>The help document <b>%1</b> "
                                        "could not be found.</p>")
                             .arg(file.toHtmlEscaped()));
    } else {
        P->Help->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
        P->Help->scrollToAnchor(QString::fromStdString(topic));
    }
    P->Help->show();
    P->Help->raise();
    P->Help->activateWindow();
}

void TApplication::OpenUrl(const std::string& url) {
    if (OpenUrlHook) {
        OpenUrlHook(url);
        return;
    }
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void TApplication::Minimize() {
    // Every shown window of the program: the forms are plain frameless windows; boxes, hints and
    // the help are of other types and stay as they are.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowType() == Qt::Window && w->isVisible())
            w->showMinimized();
}

void TApplication::HideCursor() {
    if (CursorHidden++ == 0)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
}

void TApplication::ShowCursor() {
    if (CursorHidden > 0 && --CursorHidden == 0)
        QGuiApplication::restoreOverrideCursor();
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents();
}

namespace {
// Ends the windows in front that run loops of their own over the main window, as their own
// buttons would: a box is answered No (or OK), a form shown modally (the bonus window, the about
// box) is closed. True when there was one.
bool EndWindowsInFront() {
    bool any = false;
    if (Application && Application->BoxShown()) {
        Application->AnswerBox(false);
        any = true;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Forms carry the main window's mark, set or not, from their first showing.
        const QVariant main = w->property(kMainFormProperty);
        if (!w->isVisible() || !main.isValid() || main.toBool())
            continue;
        const Qt::WindowType type = w->windowType();
        if (w->isModal() || type == Qt::ToolTip || type == Qt::Popup) {
            w->close();
            any = true;
        }
    }
    return any;
}

// The close of a logout, a closed terminal or Ctrl+C: the main window's own, as the window
// manager's close button gives it, run from the main loop once the windows in front have ended
// and their loops returned, so that nothing waits on an answer over a closed game.
void CloseForSignal() {
    if (EndWindowsInFront()) {
        QTimer::singleShot(10, CloseForSignal);
        return;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->property(kMainFormProperty).toBool()) {
            w->close(); // its form's Close, which ends the program
            return;
        }
    // The main window was never shown (the intro still is): nothing of a game to keep.
    if (Application)
        Application->Terminate();
}
} // namespace

int TApplication::Run() {
    // Status 0, as after a close by the window's button: the game ended as it should.
    TEndSignals endSignals([](int) { CloseForSignal(); });
    return QApplication::exec();
}

// exit, not quit: quit first asks every window to close, and ours answer a close themselves.
void TApplication::Terminate() {
    QCoreApplication::exit(0);
}

void TApplication::Guard(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        if (Application)
            Application->ShowException(e.what());
    }
}

void TScreen::RegisterCursor(int id, const std::string& resourceFile, int hotX, int hotY) {
    // A missing picture gives the standard arrow; cursors are not worth stopping for.
    CursorTable()[id] = {
        ReadResourceImage(QStringLiteral(":/skin/") + QString::fromStdString(resourceFile)),
        QPoint(hotX, hotY),
        {}};
}
