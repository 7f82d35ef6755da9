// This process's windows on a real X server (Xvfb with a white desktop): the intro fading in over
// what lies beneath it, its outline, real input while it waits, and the bonus window over the
// glass, clicked with real input. The real program's start-up is a flow of tests/e2e.
#include "game/rules.h"
#include "tests/support/game_fixture.h"
#include "tests/xvfb/x_display.h"
#include <QApplication>
#include <QGuiApplication>
#include <QObject>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <fstream>

using namespace xtest;

namespace {

TBitmap Resource(const char* name) {
    TBitmap b;
    b.LoadFromResourceName(name);
    return b;
}

// Every pixel of the screenshot outside r is the desktop's.
::testing::AssertionResult DesktopOutside(const QImage& shot, TRect r) {
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (!r.Contains(x, y) && At(shot, x, y) != kDesktop)
                return ::testing::AssertionFailure() << "something at (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}

// A window that shows a picture, where the test puts it: no window manager places it.
class TPatternWindow : public QWidget {
public:
    explicit TPatternWindow(QImage picture)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint),
          Picture(std::move(picture)) {
        setFixedSize(Picture.size());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, Picture); }

private:
    QImage Picture;
};

// ---- windows of this process ----

class OnScreen : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        W->CentreOnScreen();
    }
};

TEST_F(OnScreen, TheIntroFadesInOverTheDesktopBeneathItAsItWasBeforeItShowed) {
    // The fixture's intro is hidden; this one is made as start-up makes it.
    Tintroduc intro(W->Tunes(), *W);
    intro.launcher.SetEnabled(false); // the test runs the fade itself
    intro.CentreOnScreen();
    intro.GrabScreenBeneath();
    intro.Create();
    intro.Show();
    ASSERT_TRUE(WaitFor([] { return VisibleWindowCount("Intro") == 1; }));
    const TPoint at{intro.Left(), intro.Top()};
    EXPECT_TRUE(DesktopOutside(Shot("fade-0"), Rect(0, 0, 0, 0))) << "it shows the desktop";

    const TBitmap man = Resource("MAN");
    int step = 0;
    FakeClock.OnSleep = [&](int) {
        ++step;
        if (step != 1 && step != 5)
            return;
        // The fade's own clock shows each step before it waits.
        intro.Present();
        QGuiApplication::sync();
        const int alpha = 10 * step;
        auto mix = [&](int c) { return c * alpha / 100 + 255 * (100 - alpha) / 100; };
        const auto want = [&](TPoint p) {
            const TColor m = man.Canvas().Pixel(p.X, p.Y);
            return RGB(mix(GetRValue(m)), mix(GetGValue(m)), mix(GetBValue(m)));
        };
        // A busy server shows the step a moment later: waited for, then checked point by point.
        QImage shot;
        WaitFor(
            [&] {
                shot = Shot("fade-" + std::to_string(step));
                for (TPoint p : kInsideOutline)
                    if (At(shot, at.X + p.X, at.Y + p.Y) != want(p))
                        return false;
                return true;
            },
            5);
        for (TPoint p : kInsideOutline) {
            const TColor m = man.Canvas().Pixel(p.X, p.Y);
            EXPECT_EQ(At(shot, at.X + p.X, at.Y + p.Y),
                      RGB(mix(GetRValue(m)), mix(GetGValue(m)), mix(GetBValue(m))))
                << "alpha " << alpha << " at (" << p.X << ", " << p.Y << ")";
        }
        for (TPoint p : kOutsideOutline)
            EXPECT_EQ(At(shot, at.X + p.X, at.Y + p.Y), kDesktop)
                << "alpha " << alpha << " at (" << p.X << ", " << p.Y << ")";
    };
    intro.launcher.Fire();
    EXPECT_EQ(step, 10);
    intro.Present();
    QImage shot;
    EXPECT_TRUE(WaitFor([&] {
        shot = Shot("fade-10");
        return ScreenShows(shot, at, intro.Canvas(), Rect(100, 100, 220, 200));
    }));
    EXPECT_TRUE(DesktopOutside(shot, Bounds(at.X, at.Y, 320, 289)));
}

TEST_F(OnScreen, TheIntrosSnapshotHoldsWhatTheScreenShowsBeneathItToThePixel) {
    Tintroduc intro(W->Tunes(), *W);
    intro.launcher.SetEnabled(false);
    intro.CentreOnScreen();
    const TPoint at{intro.Left(), intro.Top()};
    // A window beneath with a different colour at every pixel, placed by no window manager: a
    // snapshot taken a pixel off, or of the wrong rows, differs from it.
    QImage pattern(320, 289, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 128 + (y / 256) * 64 + 7));
    TPatternWindow beneath(pattern);
    beneath.move(at.X, at.Y);
    beneath.show();
    ASSERT_TRUE(WaitFor([&] {
        const QImage shot = Shot("beneath");
        return At(shot, at.X + 319, at.Y + 288) == RGB(319 % 256, 288 % 256, 128 + 64 + 7) &&
               At(shot, at.X, at.Y) == RGB(0, 0, 7);
    })) << "the patterned window never showed";
    intro.GrabScreenBeneath();
    const TCanvas& snapshot = intro.Picture().Canvas();
    int wrong = 0;
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x) {
            const QRgb p = pattern.pixel(x, y);
            wrong += snapshot.Pixel(x, y) != RGB(qRed(p), qGreen(p), qBlue(p));
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(OnScreen, AnOutlineTooShortForAShapeIsReportedAndTheWholeRectangleShows) {
    std::ofstream("intromask.gx", std::ios::binary) << "10\n20\n30\n40\n";
    Tintroduc intro(W->Tunes(), *W);
    intro.launcher.SetEnabled(false);
    intro.CentreOnScreen();
    intro.GrabScreenBeneath();
    intro.Create();
    intro.Show();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("intromask.gx"), std::string::npos) << Errors[0];
    ASSERT_TRUE(WaitFor([] { return VisibleWindowCount("Intro") == 1; }));
    intro.launcher.Fire();
    const TPoint at{intro.Left(), intro.Top()};
    QImage shot;
    EXPECT_TRUE(WaitFor([&] {
        shot = Shot("outline-refused");
        return ScreenShows(shot, at, intro.Canvas(), Rect(0, 0, 320, 289));
    })) << "the window is not the whole rectangle";
    const TBitmap man = Resource("MAN");
    for (TPoint p : kOutsideOutline)
        EXPECT_EQ(At(shot, at.X + p.X, at.Y + p.Y), man.Canvas().Pixel(p.X, p.Y));
}

// ---- real input while the intro waits for its fade, and during it ----

// The intro window, counting what reaches it.
class TCountingIntro : public Tintroduc {
public:
    using Tintroduc::Tintroduc;
    void FormKeyUp(int key, unsigned shift) override {
        ++Keys;
        Tintroduc::FormKeyUp(key, shift);
    }
    void FormClick() override {
        ++Clicks;
        Tintroduc::FormClick();
    }
    int Keys = 0, Clicks = 0;
};

class IntroInput : public OnScreen {
protected:
    void SetUp() override {
        OnScreen::SetUp();
        Intro = std::make_unique<TCountingIntro>(W->Tunes(), *W);
        Intro->launcher.SetEnabled(false); // the test runs the fade when it wants it
        Intro->CentreOnScreen();
        Intro->GrabScreenBeneath();
        Intro->Create();
        Intro->Show();
        At = {Intro->Left(), Intro->Top()};
        ASSERT_TRUE(WaitFor([] {
            QWidget* active = QApplication::activeWindow();
            return active && active->windowTitle() == "Intro";
        })) << "the intro window never had the keys";
    }
    void TearDown() override {
        Intro.reset();
        OnScreen::TearDown();
    }
    void ClickInside() { xtest::Click(At.X + 160, At.Y + 144); }
    std::unique_ptr<TCountingIntro> Intro;
    TPoint At;
};

TEST_F(IntroInput, BeforeTheFadeAKeyIsIgnoredAndAClickInACutCornerGoesPastIt) {
    // The key first: under a window manager the click on the desktop takes the focus away.
    Key("space");
    ASSERT_TRUE(WaitFor([&] { return Intro->Keys == 1; }));
    xtest::Click(At.X + 3, At.Y + 3);
    Pause(0.5);
    EXPECT_EQ(Intro->Clicks, 0) << "the corner is not part of the window";
    EXPECT_TRUE(Intro->Visible());
    EXPECT_FALSE(W->Visible());
}

TEST_F(IntroInput, AClickBeforeTheFadeClosesItAtOnceAndTheFadeLaterRunsUnseen) {
    ClickInside();
    ASSERT_TRUE(WaitFor([&] { return !Intro->Visible(); }));
    EXPECT_TRUE(W->Visible());
    Intro->launcher.Fire();
    EXPECT_TRUE(Intro->PictureShown);
    EXPECT_FALSE(Intro->Visible());
    EXPECT_TRUE(WaitFor([] { return VisibleWindowCount("Intro") == 0; }));
}

class IntroInputDuringFade : public IntroInput,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(IntroInputDuringFade, WaitsForTheFadeToEndAndThenClosesIt) {
    const std::string input = GetParam();
    FakeClock.OnSleep = [&](int) {
        if (FakeClock.Log.size() != 3)
            return;
        if (input == "key")
            Key("Return");
        else
            ClickInside();
    };
    Intro->launcher.Fire();
    EXPECT_EQ(Intro->Keys + Intro->Clicks, 0) << "nothing is handled during the fade";
    EXPECT_TRUE(Intro->PictureShown);
    ASSERT_TRUE(WaitFor([&] { return !Intro->Visible(); }));
    EXPECT_EQ(Intro->Keys + Intro->Clicks, 1);
    EXPECT_TRUE(W->Visible());
}

INSTANTIATE_TEST_SUITE_P(Inputs, IntroInputDuringFade, ::testing::Values("key", "click"));

TEST_F(OnScreen, TheBonusWindowOpensOverTheGlassAndARealClickOnAnIconRemovesThatKind) {
    W->SetPosition(100, 50);
    W->Show();
    ASSERT_TRUE(WaitFor([&] {
        return ScreenShows(Shot("bonus-main"), {100, 50}, W->Canvas(), Rect(14, 21, 200, 500));
    }));

    // Eight lines, one of each kind, with every tally at 9: the wave completes them all. Two
    // stones of kind 4 are left over and fall to the bottom; the piece is dropped into the
    // empty column and forms no line.
    StartGame();
    SetGlass({"4..4...", //
              "777888.", //
              "555666.", //
              "333444.", //
              "111222."});
    PlacePiece(7, 3, 5, 6, 7);
    for (int k = 1; k <= 8; ++k)
        G().Tallies[k] = 9;
    W->GlassView().DrawGlass();
    TForm::ModalHook = nullptr;

    const TPoint bonusAt{100 + 80, 50 + 180};
    const TRect icon4 = B->BonusRects[4];
    const TPoint click{bonusAt.X + (icon4.Left + icon4.Right) / 2,
                       bonusAt.Y + (icon4.Top + icon4.Bottom) / 2};
    QObject guard; // ends the timers below with the test
    QTimer watch;
    bool clicked = false;
    std::string glassWhenShown;
    QObject::connect(&watch, &QTimer::timeout, &guard, [&] {
        if (clicked || !B->Visible())
            return;
        const QImage shot = Shot("bonus-open");
        if (!ScreenShows(shot, bonusAt, B->Canvas(), Rect(0, 0, 200, 150)))
            return; // not painted yet
        glassWhenShown = GlassPicture();
        clicked = true;
        xtest::Click(click.X, click.Y);
    });
    watch.start(200);
    QTimer::singleShot(20000, &guard, [&] {
        ADD_FAILURE() << "the bonus window is still open";
        B->Close();
    });
    GameOf(*W).DropPiece();
    watch.stop();

    ASSERT_TRUE(clicked) << "the bonus window never showed its picture";
    EXPECT_EQ(glassWhenShown, "......5\n......6\n4..4..7\n") << "the wave has run before";
    EXPECT_EQ(B->Left(), bonusAt.X);
    EXPECT_EQ(B->Top(), bonusAt.Y);
    EXPECT_FALSE(B->Visible());
    for (int col = 1; col <= 7; ++col)
        for (int row = 4; row <= 19; ++row) // below the new piece
            EXPECT_NE(S().Glass(col, row), 4)
                << "a stone of the chosen kind at " << col << "," << row;
    EXPECT_EQ(S().Glass(7, 19), 7) << "the other stones stay";
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(G().Tallies[k], 2) << "kind " << k;
    // Where the bonus window was, the main window shows its own picture again.
    QImage shot;
    EXPECT_TRUE(WaitFor([&] {
        shot = Shot("bonus-closed");
        return ScreenShows(shot, {100, 50}, W->Canvas(), Rect(80, 180, 280, 330));
    }));

    // The game goes on: the main window has the keys again, and is not paused.
    EXPECT_TRUE(WaitFor(
        [&] {
            QWidget* active = QApplication::activeWindow();
            return active && active->windowTitle() == "Gemstack";
        },
        3))
        << "the main window is not active again";
    EXPECT_EQ(G().Paused, 0);
    const int col = S().Piece[0].Col;
    Key("Left");
    EXPECT_TRUE(WaitFor([&] { return S().Piece[0].Col == col - 1; }, 3)) << "the key went astray";
}

} // namespace
