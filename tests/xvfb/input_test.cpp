// Real input on a real X server. The server repeats a held key: a held game key acts once, on its
// release; quick taps each act; typing the name still works, a held key repeating its character.
// A pointer that leaves the window straight from a control leaves it in its resting look.
#include "game/rules.h"
#include "tests/support/game_fixture.h"
#include "tests/ui/screen_reference.h"
#include "tests/xvfb/x_display.h"
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

// Counts the key presses and releases that reach the program's windows.
class TKeyCounter : public QObject {
public:
    TKeyCounter() { QApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* target, QEvent* e) override {
        const bool window = target->isWidgetType() && static_cast<QWidget*>(target)->isWindow();
        if (window && e->type() == QEvent::KeyPress)
            ++Presses;
        if (window && e->type() == QEvent::KeyRelease)
            ++Releases;
        return false;
    }
    int Presses = 0;
    int Releases = 0;
};

class HeldKeys : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        W->SetPosition(100, 50);
        W->Show();
        ASSERT_TRUE(xtest::WaitFor([] {
            QWidget* active = QApplication::activeWindow();
            return active && active->windowTitle() == "Gemstack";
        })) << "the main window never had the keys";
        StartGame();
        W->FallTimer().SetEnabled(false); // the piece stays where the keys put it
        EmptyGlass(S());                  // each test places the piece itself
    }
    // Holds the key down for two seconds, handling events meanwhile, then lets it go. The
    // server repeats it all along; the window hears of one release, when the key goes up.
    void Hold(const std::string& key) {
        xtest::Run("xdotool keydown " + key);
        xtest::Pause(2);
        HeldStill = GlassPicture();
        xtest::Run("xdotool keyup " + key);
        xtest::Pause(0.5);
        EXPECT_GT(Keys.Presses, 5) << "the server did not repeat the held key";
        EXPECT_EQ(Keys.Releases, 1) << "releases arrived while the key was held";
    }
    int StonesIn(int firstRow, int lastRow) const {
        int n = 0;
        for (int col = 1; col <= 7; ++col)
            for (int row = firstRow; row <= lastRow; ++row)
                n += S().Glass(col, row) != 0;
        return n;
    }
    TKeyCounter Keys;
    std::string HeldStill; // the glass just before the key went up
};

TEST_F(HeldKeys, AHeldShiftKeyMovesThePieceOnceWhenItGoesUp) {
    PlacePiece(4, 10, 1, 2, 3);
    const std::string before = GlassPicture();
    Hold("Left");
    EXPECT_EQ(HeldStill, before) << "the piece moved while the key was down";
    EXPECT_EQ(S().Piece[0].Col, 3);
    EXPECT_EQ(S().Piece[2].Row, 10);
}

TEST_F(HeldKeys, AHeldRotateKeyCyclesTheStonesOnce) {
    PlacePiece(4, 10, 1, 2, 3);
    Hold("Up");
    EXPECT_EQ(S().Piece[0].Kind, 3);
    EXPECT_EQ(S().Piece[1].Kind, 1);
    EXPECT_EQ(S().Piece[2].Kind, 2);
}

TEST_F(HeldKeys, AHeldDropKeyDropsOnePiece) {
    PlacePiece(4, 10, 1, 2, 3);
    Hold("space");
    EXPECT_EQ(S().Glass(4, 17), 1);
    EXPECT_EQ(S().Glass(4, 18), 2);
    EXPECT_EQ(S().Glass(4, 19), 3);
    EXPECT_EQ(StonesIn(4, 16), 0) << "more than one piece was dropped:\n" << GlassPicture();
    EXPECT_TRUE(G().Playing);
}

TEST_F(HeldKeys, TenQuickTapsGiveTenShifts) {
    PlacePiece(1, 10, 1, 2, 3);
    xtest::Run("xdotool key --delay 100 Right Right Right Right Right Right");
    ASSERT_TRUE(xtest::WaitFor([&] { return S().Piece[0].Col == 7; }, 3)) << S().Piece[0].Col;
    xtest::Run("xdotool key --delay 100 Left Left Left Left");
    xtest::Pause(0.5);
    EXPECT_EQ(S().Piece[0].Col, 3);
    EXPECT_EQ(Keys.Presses, 10);
    EXPECT_EQ(Keys.Releases, 10);
}

TEST_F(HeldKeys, TheNameEntryTakesTypedCharactersAndRepeatsAHeldOne) {
    EndGame(3); // no room: the game ends with a place
    ASSERT_TRUE(G().EnteringName);
    G().PlayerName.clear();
    xtest::Run("xdotool type --delay 80 'Ada L'");
    ASSERT_TRUE(xtest::WaitFor([&] { return G().PlayerName == "Ada L"; }, 3)) << G().PlayerName;
    Keys.Presses = Keys.Releases = 0;
    Hold("x");
    EXPECT_EQ(G().PlayerName, "Ada Lxxxxxxx") << "the held key fills the name to 12";
}

// ---- the pointer leaving the window ----

class PointerLeaves : public GameFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        W->SetPosition(100, 50);
        W->Show();
        Resting = W->Picture();
        ASSERT_TRUE(xtest::WaitFor([&] { return ScreenShows(xtest::Shot("leave-start")); }))
            << "the window never showed";
    }
    // The screen shows the window's resting picture over the control.
    ::testing::AssertionResult ScreenShows(const QImage& shot) {
        return xtest::ScreenShows(shot, {100, 50}, Resting.Canvas(),
                                  W->WindowParts().Controls.HitRects[size_t(GetParam())]);
    }
    void MoveTo(int x, int y) {
        xtest::Run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
    }
    TBitmap Resting;
};

TEST_P(PointerLeaves, StraightFromAControlRestsIt) {
    const int control = GetParam();
    const TPoint centre = ControlCentre(control);
    MoveTo(100 + centre.X, 50 + centre.Y);
    ASSERT_TRUE(xtest::WaitFor([&] { return W->WindowParts().Controls.HotControl == control; }, 5));
    // The hover look reaches the screen a moment after the window has taken the move.
    ASSERT_TRUE(xtest::WaitFor([&] { return !ScreenShows(xtest::Shot("leave-hover")); }, 3))
        << "no hover look to leave";
    MoveTo(790, 690); // one jump, off the window
    EXPECT_TRUE(xtest::WaitFor([&] { return W->WindowParts().Controls.HotControl == 255; }, 3));
    EXPECT_EQ(W->Cursor(), crCoolArrow);
    EXPECT_FALSE(W->ShowHint());
    EXPECT_TRUE(xtest::WaitFor([&] { return ScreenShows(xtest::Shot("leave-rested")); }, 3))
        << "the control keeps its hover look on the screen";
}

INSTANTIATE_TEST_SUITE_P(Controls, PointerLeaves, ::testing::Values(0, 3, 4, 9),
                         [](const auto& info) { return "Control" + std::to_string(info.param); });

} // namespace
