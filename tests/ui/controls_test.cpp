// The command buttons and toolbar icons: hit rectangles, hover looks, cursor and hint, and the
// release of any mouse button as the trigger.
#include "base/product.h"
#include "tests/support/game_fixture.h"
#include "tests/ui/screen_reference.h"
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <fstream>

namespace {

// Lies outside the control numbers 0 to 9, so comparing it with a control's number never matches.
constexpr int kNone = 255;

class ControlsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Resting = W->Picture();
    }
    TRect Area(int i) const { return W->WindowParts().Controls.HitRects[size_t(i)]; }
    // The control drawn as it looks under the pointer.
    TScreenReference Hovered(int i) {
        TScreenReference ref(*W);
        TBitmap picture;
        const TRect r = Area(i);
        if (i < 4) {
            W->WindowParts().btnImg.GetBitmap(i, picture);
            BlendDraw(ref.Canvas(), W->FieldBitmap().Canvas(), r.Left, r.Top, picture, 87);
        } else {
            W->WindowParts().menus.GetBitmap(i - 4, picture);
            DrawGreyed(ref.Canvas(), r.Left, r.Top, picture, 0);
        }
        return ref;
    }
    bool LooksResting(int i) {
        const TRect r = Area(i);
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (Pixel(x, y) != Resting.Canvas().Pixel(x, y))
                    return false;
        return true;
    }
    // The sound icon as it looks now, at rest or lit, whichever picture it has.
    ::testing::AssertionResult SoundIconShows(bool lit) {
        TScreenReference ref(*W);
        TBitmap picture;
        W->WindowParts().menus.GetBitmap(ctSound - 4, picture);
        DrawGreyed(ref.Canvas(), Area(ctSound).Left, Area(ctSound).Top, picture, lit ? 0 : 100);
        return ref.Shows(Area(ctSound));
    }
    // The pointer comes into the window at p without moving there, and leaves it, as the toolkit
    // tells the window.
    void Enter(TPoint p) {
        QWidget* w = MainWidget();
        const QPointF global = w->mapToGlobal(QPointF(p.X, p.Y));
        QEnterEvent e(QPointF(p.X, p.Y), QPointF(p.X, p.Y), global);
        QApplication::sendEvent(w, &e);
    }
    void Leave() {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(MainWidget(), &e);
    }
    void Move(TPoint p) { W->FormMouseMove(p.X, p.Y); }
    // The control lit, the hand cursor and its hint on.
    void ExpectPointerOn(int control, const std::string& where) {
        ExpectLooks(control, where);
        EXPECT_EQ(W->WindowParts().Controls.HotControl, control) << where;
        EXPECT_EQ(W->Cursor(), crHand) << where;
        EXPECT_EQ(W->Hint(), TControls::HintTexts[size_t(control)]) << where;
        EXPECT_TRUE(W->ShowHint()) << where;
    }
    // Every control rests but the one given, which shows its hover look.
    void ExpectLooks(int hot, const std::string& where) {
        for (int i = 0; i < 10; ++i) {
            if (i == hot)
                EXPECT_TRUE(Hovered(i).Shows(Area(i))) << where << ": control " << i;
            else
                EXPECT_TRUE(LooksResting(i)) << where << ": control " << i << " should rest";
        }
    }
    void Release(TMouseButton b, TPoint p) { W->FormMouseUp(b, p.X, p.Y); }

    TBitmap Resting;
};

} // namespace

TEST_F(ControlsTest, ControlUnderAPointHonoursExclusiveRightAndBottomEdges) {
    const struct {
        int x, y, control;
    } cases[] = {
        {213, 130, 0},   {332, 154, 0},     {333, 140, kNone}, {212, 140, kNone}, {213, 155, kNone},
        {213, 163, 1},   {300, 220, 2},     {332, 253, 3},     {300, 254, kNone}, {214, 5, 4},
        {233, 24, 4},    {234, 10, kNone},  {237, 10, kNone},  {238, 10, 5},      {285, 5, kNone},
        {286, 5, 7},     {353, 24, 9},      {354, 10, kNone},  {300, 25, kNone},  {0, 0, kNone},
        {-1, -1, kNone}, {100, 300, kNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(W->WindowParts().Controls.ControlAt(c.x, c.y), c.control)
            << "(" << c.x << ", " << c.y << ")";
}

TEST_F(ControlsTest, HoverFollowsThePointerAndKeepsTheHintFromControlToControl) {
    const struct {
        int x, y;
        int hot;
        const char* hint; // "" with hints off
        const char* what;
    } moves[] = {
        {100, 100, kNone, "", "over the glass"},
        {220, 140, 0, "Start new game", "onto the first button"},
        {330, 150, 0, "Start new game", "across it"},
        {220, 159, kNone, "", "into the gap below"},
        {220, 170, 1, "Pause/continue game", "onto the second button"},
        {220, 200, 2, "Pause/continue game", "straight onto the third"},
        {224, 15, 4, "Pause/continue game", "straight onto the help icon"},
        {300, 300, kNone, "", "off the controls"},
        {224, 15, 4, "Open help window", "back onto the help icon"},
        {248, 15, 5, "Open help window", "straight onto its neighbour"},
        {236, 15, kNone, "", "into the gap between icons"},
    };
    EXPECT_EQ(W->Cursor(), crCoolArrow);
    for (const auto& m : moves) {
        W->FormMouseMove(m.x, m.y);
        const bool over = m.hot != kNone;
        EXPECT_EQ(W->WindowParts().Controls.HotControl, m.hot) << m.what;
        EXPECT_EQ(W->Cursor(), over ? crHand : crCoolArrow) << m.what;
        EXPECT_EQ(W->Hint(), m.hint) << m.what;
        EXPECT_EQ(W->ShowHint(), over) << m.what;
        ExpectLooks(m.hot, m.what);
    }
}

// However the pointer came onto a control, with no move on the way (windows in front closing over
// it, the window coming back under it) and repaints before or after, the control is lit with the
// hand and its hint, and rests once the pointer leaves.
TEST_F(ControlsTest, TheControlUnderThePointerIsLitHoweverThePointerCameThere) {
    const struct {
        const char* what;
        std::function<void()> before; // with the pointer elsewhere, or covered
        int control;                  // where the pointer then comes in
        bool repaintAfter;            // the window is repainted after it came in
    } cases[] = {
        {"entering from outside", [] {}, ctNewGame, false},
        {"a box closing over it",
         [&] {
             Move(ControlCentre(ctExit));
             Application->MessageBoxHook = [&](const std::string&, const std::string&, int) {
                 Leave(); // the box comes up under the pointer
                 return int(IDNO);
             };
             Click(ctExit);
         },
         ctTopTen, false},
        {"the about window closing over it",
         [&] {
             Move(ControlCentre(ctAbout));
             OnAbout = [&](Tintroduc&) { Leave(); };
             Click(ctAbout);
         },
         ctExit, false},
        {"a restore, repainted after the pointer came in",
         [&] {
             Move(ControlCentre(ctMinimise));
             Click(ctMinimise);
             Leave();
             MainWidget()->showNormal();
         },
         ctPause, true},
        {"a repaint with the pointer resting on it", [&] { Move(ControlCentre(ctTopTen)); },
         ctTopTen, true},
        {"a restore, repainted before the pointer came in",
         [&] {
             Click(ctMinimise);
             Leave();
             MainWidget()->showNormal();
             W->Repaint();
         },
         ctHelp, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        W->Show();
        c.before();
        Enter(ControlCentre(c.control));
        if (c.repaintAfter)
            W->Repaint();
        ExpectPointerOn(c.control, "on it");
        W->FormMouseMove(ControlCentre(c.control).X + 3, ControlCentre(c.control).Y);
        ExpectLooks(c.control, "moving within it");
        Leave();
        ExpectLooks(kNone, "gone");
        EXPECT_EQ(W->Cursor(), crCoolArrow);
        EXPECT_FALSE(W->ShowHint());
    }
}

// A click on the sound icon entered straight onto shows the new icon lit, at rest once the
// pointer leaves; switched with the pointer elsewhere (a key), the icon stays at rest.
TEST_F(ControlsTest, TheSoundIconIsLitOnlyUnderThePointer) {
    W->Show();
    Enter(ControlCentre(ctSound));
    ExpectPointerOn(ctSound, "entered onto");
    Click(ctSound);
    EXPECT_EQ(G().SoundOn, 0);
    EXPECT_TRUE(SoundIconShows(true)) << "after the click";
    Leave();
    EXPECT_TRUE(SoundIconShows(false)) << "after leaving";
    W->ToggleSound();
    EXPECT_EQ(G().SoundOn, 1);
    EXPECT_TRUE(SoundIconShows(false)) << "switched with the pointer elsewhere";
    Move(ControlCentre(ctSound));
    W->ToggleSound();
    EXPECT_TRUE(SoundIconShows(true)) << "switched with the pointer on it";
}

// The window shows (a restore, the intro closing) under a pointer that stands still: the toolkit
// tells it only that the pointer came in, and wakes its own hint only on a move. The control is
// lit all the same, and its hint shows after the usual delay.
TEST_F(ControlsTest, AWindowShownUnderAStillPointerLightsTheControlAndShowsItsHint) {
    const auto waitFor = [](bool shown) {
        for (int i = 0; i < 300 && QToolTip::isVisible() != shown; ++i) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
        return QToolTip::isVisible() == shown;
    };
    const TPoint help = ControlCentre(ctHelp);
    const QPoint at = MainWidget()->mapToGlobal(QPoint(help.X, help.Y));
    QCursor::setPos(at);
    QApplication::processEvents();
    W->Show();
    ASSERT_EQ(MainWidget()->mapToGlobal(QPoint(help.X, help.Y)), at);
    ASSERT_TRUE(waitFor(true));
    ExpectPointerOn(ctHelp, "shown under it");
    EXPECT_EQ(QToolTip::text().toStdString(), "Open help window");
    Leave();
    EXPECT_TRUE(waitFor(false));
}

TEST_F(ControlsTest, EveryMouseButtonsReleaseRunsTheCommand) {
    for (TMouseButton b : {TMouseButton::mbLeft, TMouseButton::mbRight, TMouseButton::mbMiddle}) {
        // Each mouse button gets a fresh game, as the flags set for the previous one would
        // otherwise satisfy the checks. The framework's own TearDown closes the last round.
        TearDown();
        SetUp();
        Release(b, ControlCentre(3));
        EXPECT_TRUE(G().TopTenShown) << int(b);
        // Sent in the same window, so it also shows that a game can be started while the top ten
        // is on view.
        Release(b, ControlCentre(0));
        EXPECT_TRUE(G().Playing) << int(b);
    }
}

TEST_F(ControlsTest, OnlyTheReleasePositionCounts) {
    const TPoint start = ControlCentre(0), top = ControlCentre(3);
    W->FormMouseDown(TMouseButton::mbLeft, start.X, start.Y);
    W->FormMouseUp(TMouseButton::mbLeft, top.X, top.Y);
    EXPECT_FALSE(G().Playing);
    EXPECT_TRUE(G().TopTenShown);

    TearDown();
    SetUp();
    // Taken before the press, so that anything drawn by the press or by the release shows in the
    // comparison at the end.
    const TBitmap before = W->Picture();
    W->FormMouseDown(TMouseButton::mbLeft, start.X, start.Y);
    W->FormMouseUp(TMouseButton::mbLeft, 273, 159); // between two buttons
    EXPECT_FALSE(G().Playing);
    EXPECT_FALSE(G().TopTenShown);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_TRUE(Player->Calls.empty());
    EXPECT_TRUE(UnchangedOutside(before));
}

TEST_F(ControlsTest, HomePageAndMailOpenTheirAddresses) {
    std::vector<std::string> urls;
    Application->OpenUrlHook = [&](const std::string& url) { urls.push_back(url); };
    Release(TMouseButton::mbLeft, ControlCentre(5));
    Release(TMouseButton::mbLeft, ControlCentre(6));
    // The addresses the build was given.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0], kHomePage);
    EXPECT_EQ(urls[1], "mailto:" + std::string(kAuthorMail) + "?Subject=Gemstack version 1.0");
}

TEST_F(ControlsTest, EachControlHasItsHint) {
    const char* const hints[] = {"Start new game",          "Pause/continue game",
                                 "Exit and close the game", "Show Top 10 scores",
                                 "Open help window",        "Open browser (Homepage of Gemstack)",
                                 "Send e-mail to author",   "Toggle sound on/off",
                                 "Show about dialog",       "Minimize window"};
    // Each control is entered from a point over none of them, because a direct move from its
    // neighbour would keep the neighbour's hint.
    for (int i = 0; i < 10; ++i) {
        W->FormMouseMove(100, 100); // from no control
        const TPoint c = ControlCentre(i);
        W->FormMouseMove(c.X, c.Y);
        EXPECT_EQ(W->Hint(), hints[i]) << "control " << i;
        EXPECT_TRUE(W->ShowHint()) << "control " << i;
    }
}

// The boxes as the player sees them: the real message boxes of the toolkit, read while they are
// open and answered No (or OK).
TEST_F(ControlsTest, BoxesAreTitledGemstackWithYesAndNoAndNoIconAndErrorsWithAnErrorIcon) {
    struct TSeen {
        std::string title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        bool ofMainWindow = true; // the desktop places it as a dialog of the main window
    };
    const struct {
        const char* what;
        std::function<void()> open;
        TSeen expected;
    } cases[] = {
        {"new game during a game",
         [&] {
             StartGame();
             Release(TMouseButton::mbLeft, ControlCentre(0));
         },
         {"Gemstack", "Break current game?", QMessageBox::NoIcon,
          QMessageBox::Yes | QMessageBox::No}},
        {"exit",
         [&] { Release(TMouseButton::mbLeft, ControlCentre(2)); },
         {"Gemstack", "Do you really want to exit the game?", QMessageBox::NoIcon,
          QMessageBox::Yes | QMessageBox::No}},
        {"an error",
         [&] { TApplication::Guard([] { throw EInOutError("Disk full"); }); },
         {"Gemstack", "Disk full.", QMessageBox::Critical, QMessageBox::Ok}},
    };
    Application->MessageBoxHook = nullptr;
    Application->ErrorReportHook = nullptr;
    W->Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TSeen> seen;
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            const QWidget* parent = box->parentWidget();
            seen.push_back({box->windowTitle().toStdString(), box->text().toStdString(),
                            box->icon(), box->standardButtons(),
                            parent && parent->windowTitle() == "Gemstack" &&
                                parent->size() == QSize(359, 500)});
            QAbstractButton* answer = box->button(QMessageBox::No);
            (answer ? answer : box->button(QMessageBox::Ok))->click();
        });
        reader.start(10);
        c.open();
        reader.stop();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, c.expected.title);
        EXPECT_EQ(seen[0].text, c.expected.text);
        EXPECT_EQ(seen[0].icon, c.expected.icon);
        EXPECT_EQ(seen[0].buttons, c.expected.buttons);
        EXPECT_TRUE(seen[0].ofMainWindow) << "the box is not the main window's";
    }
    EXPECT_TRUE(G().Playing) << "No breaks nothing";
}

// A device without a pointer answers a box through the window's door, inside the box's own
// loop: No keeps the game, Yes breaks it for a new one.
TEST_F(ControlsTest, TheBoxesAreAnsweredThroughTheDoor) {
    Application->MessageBoxHook = nullptr;
    W->Show();
    W->Act({TAct::Yes, 0}); // no box: nothing happens
    for (const TAct answer : {TAct::No, TAct::Yes}) {
        SCOPED_TRACE(ActName(answer));
        StartGame();
        G().Score = 77;
        bool asked = false;
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            if (!Application->BoxShown())
                return;
            asked = true;
            W->Act({answer, 0});
        });
        answerer.start(10);
        Release(TMouseButton::mbLeft, ControlCentre(0));
        answerer.stop();
        EXPECT_TRUE(asked);
        EXPECT_FALSE(Application->BoxShown());
        EXPECT_EQ(G().Score, answer == TAct::Yes ? 0 : 77);
    }
}

// The help document opens at the welcome topic: here one that stands far down the document, so
// the jump shows.
TEST_F(ControlsTest, HelpOpensAtTheWelcomeTopic) {
    {
        std::ofstream html("help.html");
        html << "<html><body>";
        for (int i = 0; i < 200; ++i)
            html << "<p>Before " << i << "</p>";
        html << "<h2><a name=\"Hlp_Welcome_to\"></a>Welcome to Gemstack</h2>";
        for (int i = 0; i < 200; ++i)
            html << "<p>After " << i << "</p>";
        html << "</body></html>";
    }
    const std::string helpFile = Application->HelpFile;
    Application->HelpFile = (Dir / "help.html").string();
    Release(TMouseButton::mbLeft, ControlCentre(4));
    Application->HelpFile = helpFile;
    QTextBrowser* help = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QTextBrowser*>(w); b && b->isVisible())
            help = b;
    ASSERT_NE(help, nullptr) << "no help window";
    QApplication::processEvents();
    const std::string top = help->cursorForPosition(QPoint(10, 10)).block().text().toStdString();
    EXPECT_EQ(top, "Welcome to Gemstack");
    // Escape closes it, as it does a dialog.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(help, &escape);
    EXPECT_FALSE(help->isVisible());
    help->hide();
}
