// The windows on a dense X screen (Xft.dpi set by with_dpi.sh, or the toolkit's scale variables,
// before the toolkit starts): shown at the nearest whole-number scale that lets the main window
// fit the screen, each pixel of a picture an n x n block of one colour, the intro's outline and
// its snapshot of the screen at the same blocks, clicks at the scaled places and the cursors in
// the same blocks. GEMSTACK_SCALE is the scale the screen and its settings must give.
#include "tests/support/game_fixture.h"
#include "tests/xvfb/x_display.h"
#include "ui/cursors.h"
#include "ui/layout.h"
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdlib>
#include <regex>
// Xlib last: its macros clash with the toolkit's names.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

using namespace xtest;

namespace {

int ExpectedScale() {
    const char* s = std::getenv("GEMSTACK_SCALE");
    return s ? std::atoi(s) : 1;
}

// The size the server gives the window of that name, in the screen's pixels.
TPoint ServerSize(const std::string& name) {
    const std::string info = Run("xwininfo -name '" + name + "'");
    std::smatch w, h;
    static const std::regex width("Width: ([0-9]+)"), height("Height: ([0-9]+)");
    if (!std::regex_search(info, w, width) || !std::regex_search(info, h, height))
        return {0, 0};
    return {std::stoi(w[1]), std::stoi(h[1])};
}

// The position and size the server gives the window of that name, in the screen's pixels.
TRect ServerBounds(const std::string& name) {
    const std::string info = Run("xwininfo -name '" + name + "'");
    std::smatch m;
    static const std::regex corner("Absolute upper-left X: +(-?[0-9]+)[^]*Absolute upper-left Y: "
                                   "+(-?[0-9]+)");
    if (!std::regex_search(info, m, corner))
        return {};
    const TPoint size = ServerSize(name);
    return Bounds(std::stoi(m[1]), std::stoi(m[2]), size.X, size.Y);
}

TPoint RootSize() {
    const std::string info = Run("xwininfo -root");
    std::smatch w, h;
    static const std::regex width("Width: ([0-9]+)"), height("Height: ([0-9]+)");
    if (!std::regex_search(info, w, width) || !std::regex_search(info, h, height))
        return {0, 0};
    return {std::stoi(w[1]), std::stoi(h[1])};
}

// The picture and hot spot of the cursor the X server shows now.
struct TServerCursor {
    QImage Picture;
    TPoint HotSpot;
};
TServerCursor ServerCursor() {
    TServerCursor c;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return c;
    if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
        c.Picture = QImage(image->width, image->height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                c.Picture.setPixel(x, y, QRgb(image->pixels[y * image->width + x]));
        c.HotSpot = {image->xhot, image->yhot};
        XFree(image);
    }
    XCloseDisplay(display);
    return c;
}

// Every pixel of the picture's rectangle r is an n x n block of its colour on the screen, the
// picture's corner at the screen pixel corner. Where frame is given, a pixel on its edge is a
// block of one colour, whichever: the bevel drawn over the picture there.
::testing::AssertionResult ShowsInBlocks(const QImage& shot, TPoint corner, int n,
                                         const TCanvas& picture, TRect r, TRect frame = {}) {
    const TRect inner = Rect(frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1);
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const TColor seen = At(shot, corner.X + x * n + i, corner.Y + y * n + j);
                    const bool onFrame = frame.Contains(x, y) && !inner.Contains(x, y);
                    const TColor want = onFrame ? At(shot, corner.X + x * n, corner.Y + y * n)
                                                : picture.Pixel(x, y);
                    if (seen != want)
                        return ::testing::AssertionFailure()
                               << "picture pixel (" << x << ", " << y << ") is " << std::hex
                               << picture.Pixel(x, y) << " but its block holds " << seen << " at ("
                               << i << ", " << j << ")";
                }
    return ::testing::AssertionSuccess();
}

// A window beneath the intro, placed by no window manager, that shows a picture in the screen's
// own pixels: a different colour at every one of them.
class TPatternWindow : public QWidget {
public:
    TPatternWindow(int width, int height, int n)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint),
          Pattern(width * n, height * n, QImage::Format_RGB32) {
        for (int y = 0; y < Pattern.height(); ++y)
            for (int x = 0; x < Pattern.width(); ++x)
                Pattern.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 32 + (y / 256) * 4 + 3));
        Pattern.setDevicePixelRatio(n);
        setFixedSize(width, height);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    TColor At(int x, int y) const { // a pixel of the screen's own, from the window's corner
        const QRgb p = Pattern.pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, Pattern); }

private:
    QImage Pattern;
};

class Scaled : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        N = ExpectedScale();
        W->SetPosition(20, 10);
    }
    // The screen pixel of a point of a window at (left, top), both in the program's pixels.
    TPoint Device(int left, int top, TPoint p) const { return {(left + p.X) * N, (top + p.Y) * N}; }
    int N = 1;
};

TEST_F(Scaled, EveryWindowIsShownAtTheNearestWholeScale) {
    W->Show();
    I->SetPosition(30, 30);
    I->Show();
    B->SetPosition(60, 40);
    B->Show();
    ASSERT_TRUE(WaitFor([] {
        return VisibleWindowCount("Gemstack") >= 1 && VisibleWindowCount("Intro") == 1 &&
               VisibleWindowCount("Bonus") == 1;
    }));
    EXPECT_EQ(MainWidget()->devicePixelRatioF(), N);
    EXPECT_EQ(ServerSize("Gemstack"), (TPoint{359 * N, 500 * N}));
    EXPECT_EQ(ServerSize("Intro"), (TPoint{320 * N, 289 * N}));
    EXPECT_EQ(ServerSize("Bonus"), (TPoint{B->Width() * N, B->Height() * N}));
    B->Hide();
    I->Hide();
}

TEST_F(Scaled, TheMainWindowIsCentredInsideTheScreen) {
    W->CentreOnScreen();
    W->Show();
    ASSERT_TRUE(WaitFor([] { return VisibleWindowCount("Gemstack") >= 1; }));
    const TPoint root = RootSize();
    TRect shown;
    ASSERT_TRUE(WaitFor([&] { return (shown = ServerBounds("Gemstack")).Width() == 359 * N; }));
    EXPECT_EQ(shown.Height(), 500 * N);
    EXPECT_GE(shown.Left, 0);
    EXPECT_GE(shown.Top, 0);
    EXPECT_LE(shown.Right, root.X);
    EXPECT_LE(shown.Bottom, root.Y);
    // Centred in the program's pixels: a screen that is no multiple of the scale leaves a
    // remainder.
    EXPECT_NEAR(shown.Left + shown.Right, root.X, 2 * N) << "not centred across";
    EXPECT_NEAR(shown.Top + shown.Bottom, root.Y, 2 * N) << "not centred down";
}

// Each cursor as the server shows it: its picture with each pixel an n x n block, the hot spot
// on the block of its pixel.
TEST_F(Scaled, TheCursorsShowEachPixelOfTheirPictureAsAWholeBlock) {
    struct TCase {
        int Id;
        const char* Picture;
        TPoint HotSpot;
    };
    const TCase cases[] = {{crHand, ":/skin/hand.png", {6, 3}},
                           {crCoolArrow, ":/skin/cool_arrow.png", {0, 0}},
                           {crCoolCross, ":/skin/cool_cross.png", {10, 10}}};
    W->Show();
    ASSERT_TRUE(WaitFor([] { return VisibleWindowCount("Gemstack") >= 1; }));
    const TPoint inside = Device(W->Left(), W->Top(), {300, 400});
    xtest::Run("xdotool mousemove " + std::to_string(inside.X) + " " + std::to_string(inside.Y));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Picture);
        const QImage picture =
            QImage(c.Picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(picture.isNull());
        W->SetCursor(c.Id);
        TServerCursor shown;
        ASSERT_TRUE(WaitFor([&] {
            shown = ServerCursor();
            return shown.Picture.size() == picture.size() * N;
        })) << "the cursor shows at "
            << shown.Picture.width() << " x " << shown.Picture.height();
        EXPECT_EQ(shown.HotSpot, (TPoint{c.HotSpot.X * N, c.HotSpot.Y * N}));
        int wrong = 0;
        for (int y = 0; y < shown.Picture.height(); ++y)
            for (int x = 0; x < shown.Picture.width(); ++x) {
                const QRgb want = picture.pixel(x / N, y / N), seen = shown.Picture.pixel(x, y);
                // A transparent pixel is transparent whatever colour it holds.
                wrong += qAlpha(want) == 0 ? qAlpha(seen) != 0 : seen != want;
            }
        EXPECT_EQ(wrong, 0) << "pixels of the cursor not in the block of their picture's pixel";
    }
}

TEST_F(Scaled, TheMainWindowShowsEachPixelOfItsPictureAsAWholeBlock) {
    StartGame();
    SetGlass({"12345..", //
              "6781234"});
    W->Show();
    W->Repaint();
    QImage shot;
    EXPECT_TRUE(WaitFor([&] {
        shot = Shot("scaled-main-" + std::to_string(N));
        return ShowsInBlocks(shot, Device(W->Left(), W->Top(), {0, 0}), N, W->Canvas(),
                             Rect(0, 0, 359, 500), kNextMoveFrame);
    }));
    EXPECT_TRUE(ShowsInBlocks(shot, Device(W->Left(), W->Top(), {0, 0}), N, W->Canvas(),
                              Rect(0, 0, 359, 500), kNextMoveFrame));
}

TEST_F(Scaled, TheIntrosOutlineAndItsSnapshotOfTheScreenLineUpWithItsBlocks) {
    Tintroduc intro(W->Tunes(), *W);
    intro.launcher.SetEnabled(false);
    intro.SetPosition(40, 20);
    TPatternWindow beneath(320, 289, N);
    beneath.move(40, 20);
    beneath.show();
    ASSERT_TRUE(WaitFor([&] {
        const QImage shot = Shot("scaled-beneath");
        return At(shot, 40 * N, 20 * N) == beneath.At(0, 0) &&
               At(shot, 40 * N + 320 * N - 1, 20 * N + 289 * N - 1) ==
                   beneath.At(320 * N - 1, 289 * N - 1);
    })) << "the patterned window never showed";
    intro.GrabScreenBeneath();
    int wrong = 0;
    for (int y = 0; y < 289; ++y)
        for (int x = 0; x < 320; ++x)
            wrong += intro.Picture().Canvas().Pixel(x, y) != beneath.At(x * N, y * N);
    EXPECT_EQ(wrong, 0) << "the snapshot is not the top-left pixel of each block beneath";

    intro.Create();
    intro.Show();
    intro.launcher.Fire(); // the whole fade, on the test's clock
    intro.Present();
    const TBitmap& picture = intro.Picture();
    QImage shot;
    EXPECT_TRUE(WaitFor([&] {
        shot = Shot("scaled-intro-" + std::to_string(N));
        return ShowsInBlocks(shot, Device(40, 20, {0, 0}), N, picture.Canvas(),
                             Rect(100, 100, 220, 200));
    }));
    // Inside the outline the picture's blocks; outside, the screen beneath, pixel for pixel.
    for (TPoint p : kInsideOutline)
        EXPECT_TRUE(ShowsInBlocks(shot, Device(40, 20, {0, 0}), N, picture.Canvas(),
                                  Bounds(p.X, p.Y, 1, 1)));
    for (TPoint p : kOutsideOutline)
        for (int j = 0; j < N; ++j)
            for (int i = 0; i < N; ++i)
                EXPECT_EQ(At(shot, (40 + p.X) * N + i, (20 + p.Y) * N + j),
                          beneath.At(p.X * N + i, p.Y * N + j))
                    << "outside the outline at (" << p.X << ", " << p.Y << ")";
}

TEST_F(Scaled, AClickOnAButtonAtItsScaledPlaceRunsItsCommand) {
    W->Show();
    ASSERT_TRUE(WaitFor([&] {
        return ShowsInBlocks(Shot("scaled-click"), Device(W->Left(), W->Top(), {0, 0}), N,
                             W->Canvas(), Rect(200, 120, 359, 270));
    }));
    // The block of the "Start new game" button's last pixel is still the button. (Its last
    // screen pixels are not: the toolkit rounds a position on the screen to the nearest pixel
    // of the program's, not down.)
    const TRect b = ButtonRect(0);
    const TPoint last = Device(W->Left(), W->Top(), {b.Right - 1, b.Bottom - 1});
    xtest::Click(last.X, last.Y);
    EXPECT_TRUE(WaitFor([&] { return G().Playing == 1; }, 5)) << "the click missed the button";
}

} // namespace
