/*
 * Builds a main window in a temporary folder for a test and gives short ways to drive it and
 * compare its picture. SetUp makes that folder the working directory and puts the fake clock and
 * the hooks in place before the window is created, so errors reported during creation already land
 * in Errors. Clicks and keys go through the window's own event methods under TApplication::Guard,
 * while the glass helpers change the game's state directly.
 */
#include "tests/support/game_fixture.h"
#include "game/rules.h"
#include "platform/application.h"
#include "tests/ui/screen_reference.h"
#include <QApplication>
#include <QWidget>
#include <fstream>

#ifndef GEMSTACK_RESOURCES_DIR
#error "GEMSTACK_RESOURCES_DIR must name the resources folder"
#endif

void GameFixture::SetUp() {
    OldDir = std::filesystem::current_path();
    Dir = Temp.emplace().Path;
    std::filesystem::copy_file(std::filesystem::path(GEMSTACK_RESOURCES_DIR) / "data/charset.gx",
                               Dir / "charset.gx");
    std::filesystem::copy_file(std::filesystem::path(GEMSTACK_RESOURCES_DIR) / "data/intromask.gx",
                               Dir / "intromask.gx");
    std::filesystem::current_path(Dir);
    SetClock(&FakeClock);
    Application->ErrorReportHook = [this](const std::string& m) { Errors.push_back(m); };
    // Answers are used up from the front: with {IDYES} the first box gets IDYES and a second one
    // IDNO.
    Application->MessageBoxHook = [this](const std::string& text, const std::string&, int) {
        Boxes.push_back(text);
        if (Answers.empty())
            return int(IDNO);
        const int a = Answers.front();
        Answers.erase(Answers.begin());
        return a;
    };
    Application->OpenUrlHook = [](const std::string&) {};
    TForm::ModalHook = [this](TForm& f) {
        if (auto* bonus = dynamic_cast<TBonus*>(&f); bonus && OnBonus)
            OnBonus(*bonus);
        if (auto* intro = dynamic_cast<Tintroduc*>(&f); intro && OnAbout)
            OnAbout(*intro);
    };
    W = std::make_unique<TGameWindow>();
    W->Create();
    ASSERT_TRUE(W->Created()) << (Errors.empty() ? "" : Errors.front());
    Errors.clear(); // the decoder library is not beside the tests
    auto player = std::make_unique<TFakeTunePlayer>();
    Player = player.get();
    W->Tunes().Mpeg = std::move(player);
    // The intro window as start-up leaves it once it has closed: picture shown, timers off.
    I = &W->Intro();
    I->Create();
    I->launcher.SetEnabled(false);
    I->pusher.SetEnabled(false);
    I->PictureShown = true;
    B = &W->BonusWindow();
    B->Create();
    W->Repaint();
}

void GameFixture::TearDown() {
    B = nullptr;
    I = nullptr;
    // The window goes while the hooks, the clock and the working directory it was made with are
    // still in place.
    W.reset();
    TForm::ModalHook = nullptr;
    Application->ErrorReportHook = nullptr;
    Application->MessageBoxHook = nullptr;
    Application->OpenUrlHook = nullptr;
    SetClock(nullptr);
    // The process must leave the folder before Temp removes it, or its working directory would be
    // a deleted one.
    std::filesystem::current_path(OldDir);
    Temp.reset();
}

void GameFixture::SetGlass(const TPicture& rows) {
    ::SetGlass(S(), rows);
}

std::string GameFixture::GlassPicture() const {
    return GlassText(S());
}

void GameFixture::PlacePiece(int col, int bottom, int k0, int k1, int k2) {
    ::PlacePiece(S(), col, bottom, {k0, k1, k2});
}

void GameFixture::StartGame() {
    GameOf(*W).NewGame();
    // Drops what NewGame itself logged, so a test sees only the waits and player calls that come
    // after.
    FakeClock.Log.clear();
    Player->Calls.clear();
}

void GameFixture::EndGame(int place) {
    G().Place = std::uint8_t(place);
    // This stone takes the room the next piece needs.
    S().Glass(4, 3) = 1;
    GameOf(*W).NextPiece(true);
}

void GameFixture::Click(int control) {
    const TPoint p = ControlCentre(control);
    TApplication::Guard([&] { W->FormMouseUp(TMouseButton::mbLeft, p.X, p.Y); });
}

void GameFixture::TapKey(int key) {
    // Press and release share one Guard: an error thrown by the press skips the release.
    TApplication::Guard([&] {
        W->FormKeyDown(key, ssNone);
        W->FormKeyUp(key);
    });
}

void GameFixture::ShowList() {
    constexpr int kTopTenButton = 3;
    Click(kTopTenButton);
    W->Repaint();
}

QWidget* GameFixture::MainWidget() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QStringLiteral("Gemstack"))
            return w;
    return nullptr;
}

::testing::AssertionResult GameFixture::UnchangedOutside(const TBitmap& before,
                                                         const TRect& changed) const {
    const TCanvas& now = W->Canvas();
    // Stops at the first difference, row by row. The position prints in decimal, since std::hex
    // comes after it and touches only the colours.
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x)
            if (!changed.Contains(x, y) && now.Pixel(x, y) != before.Canvas().Pixel(x, y))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << now.Pixel(x, y)
                       << ", was " << before.Canvas().Pixel(x, y);
    return ::testing::AssertionSuccess();
}

// Right and Bottom lie outside the rectangle, so an empty one counts as showing the background.
bool GameFixture::ShowsBackground(const TRect& r) {
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (Pixel(x, y) != FieldPixel(x, y))
                return false;
    return true;
}
