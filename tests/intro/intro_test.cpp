// The intro window's timeline (fade-in, what closes it and when) and the about window, on real
// windows offscreen with a recording clock and player.
#include "platform/keys.h"
#include "tests/support/game_fixture.h"
#include <QCursor>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>
#include <fstream>

namespace {

using Calls = std::vector<std::string>;

// The override cursor belongs to the whole application, and Qt returns null when none is set, so a
// pointer without an override counts as shown.
bool PointerHidden() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::BlankCursor;
}

// Loads the resource afresh on each call, so the reference picture can't be altered by anything
// drawn on a window.
TBitmap Man() {
    TBitmap man;
    man.LoadFromResourceName("MAN");
    return man;
}

// The form's picture equals the intro picture everywhere.
::testing::AssertionResult ShowsMan(TForm& f) {
    // The bounds come from the picture, not the form: whatever of the form lies outside it goes
    // unchecked. The first differing pixel ends the comparison and is named in the failure.
    const TBitmap man = Man();
    for (int y = 0; y < man.Height(); ++y)
        for (int x = 0; x < man.Width(); ++x)
            if (f.Canvas().Pixel(x, y) != man.Canvas().Pixel(x, y))
                return ::testing::AssertionFailure() << "differs at (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}

// A fresh intro window as start-up makes it: what lies beneath it is a part of the background
// picture, so that the fade has something to blend over.
class IntroTest : public GameFixture {
protected:
    // The logs are emptied after the base set-up, so that the exact comparisons in the tests count
    // only what the intro window causes.
    void SetUp() override {
        GameFixture::SetUp();
        Errors.clear();
        Player->Calls.clear();
        FakeClock.Log.clear();
    }
    // T was built from W's tunes and W itself, so it has to go before the base fixture is torn
    // down.
    void TearDown() override {
        T.reset();
        GameFixture::TearDown();
    }
    void CreateIntro() {
        T = std::make_unique<Tintroduc>(W->Tunes(), *W);
        T->PictureShown = true; // the window's creation must reset it
        // Source and destination are the same rectangle, so pixel (x, y) of the window can be
        // compared with FieldPixel(x, y). The copy has to come before Create and Show, as the
        // window must find its background already there.
        T->Canvas().CopyRect(Beneath(), W->FieldBitmap().Canvas(), Beneath());
        T->Create();
        T->Show();
    }
    static TRect Beneath() { return Bounds(0, 0, 320, 289); }
    // Fires the timer by hand instead of waiting for its interval. The whole fade runs inside this
    // call, so the tests can check its end result on the next line.
    void Fade() { T->launcher.Fire(); }
    std::unique_ptr<Tintroduc> T;
};

TEST_F(IntroTest, StartsShownWithoutItsPictureWithBothTimersRunningAndTheMainWindowHidden) {
    CreateIntro();
    // The message after << is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(Errors.empty()) << Errors.front();
    EXPECT_TRUE(T->Visible());
    EXPECT_FALSE(W->Visible());
    EXPECT_FALSE(T->PictureShown);
    EXPECT_EQ(T->Cursor(), crCoolArrow);
    EXPECT_TRUE(T->launcher.Enabled());
    EXPECT_EQ(T->launcher.Interval(), 200);
    EXPECT_TRUE(T->pusher.Enabled());
    EXPECT_EQ(T->pusher.Interval(), 30000);
    // A paint before the fade leaves what lies beneath the window.
    T->Repaint();
    // A coarse grid is enough here: 17 rows by 25 columns, 425 points. ASSERT stops at the first
    // difference.
    for (int y = 0; y < 289; y += 17)
        for (int x = 0; x < 320; x += 13)
            ASSERT_EQ(T->Canvas().Pixel(x, y), FieldPixel(x, y)) << x << "," << y;
}

TEST_F(IntroTest, FadesThePictureInOverTheSnapshotInTenStepsWithThePointerHiddenAndTheTune) {
    CreateIntro();
    const TBitmap man = Man();
    std::vector<int> alphas;
    // The hook runs at each wait of the fade, which is the only moment a test can see the canvas
    // between two steps.
    FakeClock.OnSleep = [&](int) {
        EXPECT_TRUE(PointerHidden()) << "step " << alphas.size() + 1;
        // The step's alpha is the one that every pixel of the picture agrees with.
        const int alpha = 10 * int(alphas.size() + 1);
        // Recorded before the pixels are compared, so a step that fails and returns early still
        // counts and the next one expects the right alpha.
        alphas.push_back(alpha);
        for (int y = 0; y < 289; ++y)
            for (int x = 0; x < 320; ++x) {
                const TColor p = man.Canvas().Pixel(x, y), b = FieldPixel(x, y);
                // Each product is divided and truncated on its own, and the order matters: with
                // both channels 255 and alpha 30 the terms are 76 and 178, giving 254, where
                // adding before dividing would give 255. At alpha 100 the background's term is 0,
                // so the last step is exactly the picture.
                auto mix = [&](int pc, int bc) {
                    return pc * alpha / 100 + bc * (100 - alpha) / 100;
                };
                const TColor want =
                    RGB(mix(GetRValue(p), GetRValue(b)), mix(GetGValue(p), GetGValue(b)),
                        mix(GetBValue(p), GetBValue(b)));
                if (T->Canvas().Pixel(x, y) != want) {
                    ADD_FAILURE() << "alpha " << alpha << " differs at (" << x << ", " << y << ")";
                    // Leaves the hook, not just the loop: a wrong step reports one failure instead
                    // of up to 92480.
                    return;
                }
            }
        EXPECT_FALSE(T->PictureShown);
    };
    Fade();
    EXPECT_EQ(alphas.size(), 10u);
    // Round brackets build ten copies of the one entry; braces would not mean a count here.
    EXPECT_EQ(FakeClock.Log, Calls(10, "wait 50"));
    // The order is part of the check. The outer brackets keep the macro from splitting the list at
    // its commas.
    EXPECT_EQ(Player->Calls, (Calls{"mode", "name intro.mp3", "open", "play"}));
    EXPECT_TRUE(ShowsMan(*T));
    EXPECT_TRUE(T->PictureShown);
    EXPECT_FALSE(PointerHidden());
    EXPECT_FALSE(T->launcher.Enabled()) << "the fade runs once";
    EXPECT_TRUE(T->pusher.Enabled()) << "the time-out counts from the creation";
    EXPECT_TRUE(T->Visible());
    // From now on every paint draws the picture.
    T->Canvas().CopyRect(Beneath(), W->FieldBitmap().Canvas(), Beneath());
    // The canvas was just overwritten with the background, so a match afterwards can only come
    // from this paint.
    T->Repaint();
    EXPECT_TRUE(ShowsMan(*T));
}

// Where a compositor blends the window over the live desktop, the window holds the whole picture
// and each step raises the share the compositor shows of it.
TEST_F(IntroTest, OverACompositorFadesThePictureInByItsOpacityInTenSteps) {
    CreateIntro();
    // Both calls have to follow the creation and precede the fade, which chooses its way of
    // blending from this state.
    T->SetTranslucent(true); // as the window's creation does on a compositor
    T->SetOpacity(0);
    std::vector<int> opacities;
    FakeClock.OnSleep = [&](int) {
        // Read during the wait, so each value is the one on show for that step: the first is 10,
        // not 0, and the last wait is already at 100.
        opacities.push_back(T->Opacity());
        EXPECT_TRUE(PointerHidden());
        EXPECT_TRUE(ShowsMan(*T)) << "step " << opacities.size();
        EXPECT_FALSE(T->PictureShown);
    };
    Fade();
    EXPECT_EQ(opacities, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(FakeClock.Log, Calls(10, "wait 50"));
    EXPECT_EQ(Player->Calls, (Calls{"mode", "name intro.mp3", "open", "play"}));
    EXPECT_TRUE(T->PictureShown);
    EXPECT_FALSE(PointerHidden());
    T->Repaint();
    EXPECT_TRUE(ShowsMan(*T));
    EXPECT_EQ(T->Opacity(), 100);
}

TEST_F(IntroTest, AClickBeforeTheFadeClosesItAtOnceAndTheFadeStillRunsOnTheHiddenWindow) {
    CreateIntro();
    T->FormClick();
    EXPECT_FALSE(T->Visible());
    EXPECT_TRUE(W->Visible());
    EXPECT_FALSE(T->pusher.Enabled());
    EXPECT_TRUE(T->launcher.Enabled()) << "closing leaves the launcher alone";
    EXPECT_TRUE(Player->Calls.empty());

    int hiddenSteps = 0;
    // Adds 1 for each wait with the pointer hidden, so a total of 10 means it was hidden at every
    // step, even with the window closed.
    FakeClock.OnSleep = [&](int) { hiddenSteps += PointerHidden(); };
    Fade();
    EXPECT_EQ(Player->Calls, (Calls{"mode", "name intro.mp3", "open", "play"}));
    EXPECT_EQ(FakeClock.Log, Calls(10, "wait 50"));
    EXPECT_EQ(hiddenSteps, 10);
    EXPECT_FALSE(PointerHidden());
    EXPECT_TRUE(T->PictureShown);
    EXPECT_FALSE(T->Visible());
    EXPECT_TRUE(W->Visible());
}

// One row of the closing table: whether the fade runs first, the input given, and whether the
// window must then be closed.
struct TCloser {
    const char* name;
    bool afterFade;
    void (*act)(Tintroduc&);
    bool closes;
};

// googletest finds this by argument lookup and prints the row's name; otherwise it would show the
// struct's raw bytes.
void PrintTo(const TCloser& c, std::ostream* os) {
    *os << c.name;
}

class IntroCloseTest : public IntroTest, public ::testing::WithParamInterface<TCloser> {};

TEST_P(IntroCloseTest, AClickOrTheTimeOutClosesItAndAKeyOnlyOnceThePictureIsShown) {
    CreateIntro();
    if (GetParam().afterFade)
        Fade();
    // Emptied after the fade, which plays the tune and waits, so the empty logs below speak of the
    // input alone.
    Player->Calls.clear();
    FakeClock.Log.clear();
    GetParam().act(*T);
    const bool closed = GetParam().closes;
    EXPECT_EQ(T->Visible(), !closed);
    EXPECT_EQ(W->Visible(), closed) << "closing shows the main window";
    EXPECT_EQ(T->pusher.Enabled(), !closed);
    // Only the fade turns the launcher off. Closing does not, so this depends on afterFade and not
    // on whether the window closed.
    EXPECT_EQ(T->launcher.Enabled(), !GetParam().afterFade);
    EXPECT_TRUE(Player->Calls.empty());
    EXPECT_TRUE(FakeClock.Log.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, IntroCloseTest,
    ::testing::Values(
        TCloser{"KeyBeforeTheFade", false, [](Tintroduc& t) { t.FormKeyUp(VK_SPACE); }, false},
        TCloser{"ClickBeforeTheFade", false, [](Tintroduc& t) { t.FormClick(); }, true},
        TCloser{"TimeOutBeforeTheFade", false, [](Tintroduc& t) { t.pusher.Fire(); }, true},
        TCloser{"SpaceAfterTheFade", true, [](Tintroduc& t) { t.FormKeyUp(VK_SPACE); }, true},
        TCloser{"LetterAfterTheFade", true, [](Tintroduc& t) { t.FormKeyUp('Q'); }, true},
        TCloser{"ClickAfterTheFade", true, [](Tintroduc& t) { t.FormClick(); }, true},
        TCloser{"TimeOutAfterTheFade", true, [](Tintroduc& t) { t.pusher.Fire(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- an outline that does not make a shape ----

struct TBadOutline {
    const char* name;
    const char* text; // nullptr: no file at all
};

class IntroOutlineTest : public IntroTest, public ::testing::WithParamInterface<TBadOutline> {};

TEST_P(IntroOutlineTest, IsReportedOnceAndTheWindowStillWorksWithoutItsShape) {
    // The file has to be replaced before CreateIntro, since the error is expected right after it.
    // Removing it first also serves the row that has no file.
    std::filesystem::remove("intromask.gx");
    if (GetParam().text)
        std::ofstream("intromask.gx", std::ios::binary) << GetParam().text;
    CreateIntro();
    // ASSERT, because the next line reads Errors[0].
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("intromask.gx"), std::string::npos) << Errors[0];
    EXPECT_TRUE(T->Visible());
    EXPECT_EQ(T->Cursor(), crCoolArrow);
    EXPECT_FALSE(T->PictureShown);
    Fade();
    EXPECT_TRUE(ShowsMan(*T));
    T->FormKeyUp(VK_SPACE);
    EXPECT_FALSE(T->Visible());
    EXPECT_TRUE(W->Visible());
    // The fade, the key and the closing must not report the outline again.
    EXPECT_EQ(Errors.size(), 1u);
}

// The rows fail for different reasons: a line that isn't a number, two points where three are
// needed, seven lines that leave an X without its Y, and 204 lines, which make 102 points where
// 101 are allowed.
INSTANTIATE_TEST_SUITE_P(Files, IntroOutlineTest,
                         ::testing::Values(TBadOutline{"Missing", nullptr},
                                           TBadOutline{"NotANumber", "10\n20\nten\n30\n"},
                                           TBadOutline{"TwoPoints", "10\n20\n30\n40\n"},
                                           TBadOutline{"LastXWithoutY",
                                                       "10\n20\n300\n20\n300\n280\n10\n"},
                                           TBadOutline{"TooManyPoints",
                                                       [] {
                                                           // Static, so that the pointer from c_str() stays
                                                           // valid after the lambda returns, for as long as the
                                                           // tests run.
                                                           static std::string s;
                                                           for (int i = 0; i < 204; ++i)
                                                               s += "1\n";
                                                           return s.c_str();
                                                       }()}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the about window ----

constexpr TPoint kAboutCmd{320, 15};

struct TPlace {
    const char* name;
    TPoint main, about;
};

void PrintTo(const TPlace& p, std::ostream* os) {
    *os << p.name;
}

class AboutTest : public GameFixture, public ::testing::WithParamInterface<TPlace> {};

TEST_P(AboutTest, StandsCentredOnTheMainWindowsBottomEdgeWithThePictureAtOnceAndNoTuneOrTimeOut) {
    W->SetPosition(GetParam().main.X, GetParam().main.Y);
    W->Show();
    StartGame();
    // Counts the hook's runs: if the window were never shown, the expectations inside the hook
    // would be skipped without a failure.
    int shown = 0;
    OnAbout = [&](Tintroduc& about) {
        ++shown;
        EXPECT_EQ(&about, I);
        EXPECT_EQ(about.Left(), GetParam().about.X);
        EXPECT_EQ(about.Top(), GetParam().about.Y);
        EXPECT_TRUE(about.IsModal());
        EXPECT_EQ(G().Paused, 1) << "the command pauses the game first";
        about.Repaint();
        EXPECT_TRUE(ShowsMan(about));
        EXPECT_FALSE(about.launcher.Enabled());
        EXPECT_FALSE(about.pusher.Enabled());
        about.FormKeyUp(VK_SPACE);
        EXPECT_FALSE(about.Visible());
    };
    W->FormMouseUp(TMouseButton::mbLeft, kAboutCmd.X, kAboutCmd.Y);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(W->Visible());
    EXPECT_EQ(G().Paused, 1) << "the game stays paused";
    EXPECT_TRUE(Player->Calls.empty());
    EXPECT_TRUE(FakeClock.Log.empty());
    EXPECT_FALSE(I->pusher.Enabled());
    EXPECT_TRUE(I->PictureShown);
}

// The about window's place is the main window's plus (19, 211) in each row, for example 100 + 19 =
// 119 and 50 + 211 = 261. The last row shows that negative positions are kept and not moved onto
// the screen.
INSTANTIATE_TEST_SUITE_P(
    MainWindowAt, AboutTest,
    ::testing::Values(TPlace{"Origin", {0, 0}, {19, 211}}, TPlace{"Inside", {100, 50}, {119, 261}},
                      TPlace{"LeftOfAndAboveTheScreen", {-60, -300}, {-41, -89}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TAboutCloser {
    const char* name;
    void (*act)(Tintroduc&);
};

class AboutLoopTest : public GameFixture, public ::testing::WithParamInterface<TAboutCloser> {};

TEST_P(AboutLoopTest, ShownForRealItRunsItsOwnLoopUntilAClickOrAKey) {
    // Without the hook ShowAbout enters a real modal loop and blocks, so the test can act only
    // through timers set before that call.
    TForm::ModalHook = nullptr;
    W->SetPosition(60, 40);
    W->Show();
    QObject guard; // ends the timers below with the test
    bool closing = false;
    // A zero timer fires once events are processed, which is inside the loop that ShowAbout
    // starts.
    QTimer::singleShot(0, &guard, [&] {
        EXPECT_TRUE(I->Visible());
        EXPECT_TRUE(I->IsModal());
        // The same offset as in the table above: 60 + 19 = 79 and 40 + 211 = 251.
        EXPECT_EQ(I->Left(), 79);
        EXPECT_EQ(I->Top(), 251);
        closing = true;
        GetParam().act(*I);
    });
    // A fallback for a loop that the input fails to end: it records the failure and closes the
    // window, so the test fails instead of hanging.
    QTimer::singleShot(5000, &guard, [&] {
        ADD_FAILURE() << "the about window is still open";
        I->Close();
    });
    W->ShowAbout();
    // Shows that the first timer ran before ShowAbout returned; if it had not, its checks would
    // have been missed in silence.
    EXPECT_TRUE(closing);
    EXPECT_FALSE(I->Visible());
    EXPECT_FALSE(I->IsModal());
    EXPECT_TRUE(W->Visible());
    EXPECT_TRUE(Player->Calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Closers, AboutLoopTest,
    ::testing::Values(TAboutCloser{"Click", [](Tintroduc& t) { t.FormClick(); }},
                      TAboutCloser{"Key", [](Tintroduc& t) { t.FormKeyUp(VK_LEFT); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
