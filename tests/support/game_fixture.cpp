#include "tests/support/game_fixture.h"
#include "game/rules.h"
#include "platform/application.h"
#include <fstream>
#include <unistd.h>

#ifndef GEMSTACK_RESOURCES_DIR
#error "GEMSTACK_RESOURCES_DIR must name the resources folder"
#endif

void GameFixture::SetUp() {
    OldDir = std::filesystem::current_path();
    char tmpl[] = "/tmp/gemstack-test-XXXXXX";
    Dir = mkdtemp(tmpl);
    std::filesystem::copy_file(std::filesystem::path(GEMSTACK_RESOURCES_DIR) / "data/charset.gx",
                               Dir / "charset.gx");
    std::filesystem::copy_file(std::filesystem::path(GEMSTACK_RESOURCES_DIR) / "data/intromask.gx",
                               Dir / "intromask.gx");
    std::filesystem::current_path(Dir);
    SetClock(&FakeClock);
    Application->ErrorReportHook = [this](const std::string& m) { Errors.push_back(m); };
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
    ASSERT_TRUE(W->Created) << (Errors.empty() ? "" : Errors.front());
    Errors.clear(); // the decoder library is not beside the tests
    auto player = std::make_unique<TFakeTunePlayer>();
    Player = player.get();
    W->Tunes.Mpeg = std::move(player);
    // The intro window as start-up leaves it once it has closed: picture shown, timers off.
    I = &W->Intro;
    I->Create();
    I->launcher.SetEnabled(false);
    I->pusher.SetEnabled(false);
    I->PictureShown = true;
    B = &W->BonusWindow;
    B->Create();
    W->Repaint();
}

void GameFixture::TearDown() {
    B = nullptr;
    I = nullptr;
    W.reset();
    TForm::ModalHook = nullptr;
    Application->ErrorReportHook = nullptr;
    Application->MessageBoxHook = nullptr;
    Application->OpenUrlHook = nullptr;
    SetClock(nullptr);
    std::filesystem::current_path(OldDir);
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
}

void GameFixture::SetGlass(const std::vector<std::string>& rows) {
    EmptyGlass(*W);
    const int first = W->Game.Rows - int(rows.size()) + 1;
    for (size_t i = 0; i < rows.size(); ++i)
        for (int col = 1; col <= W->Game.Columns && col <= int(rows[i].size()); ++col) {
            const char c = rows[i][size_t(col - 1)];
            W->Glass(col, first + int(i)) = c == '.' ? 0 : std::uint8_t(c - '0');
        }
}

std::string GameFixture::GlassPicture() const {
    int first = W->Game.Rows;
    for (int row = 1; row <= W->Game.Rows; ++row)
        for (int col = 1; col <= W->Game.Columns; ++col)
            if (W->Glass(col, row) != 0 && row < first)
                first = row;
    std::string out;
    for (int row = first; row <= W->Game.Rows; ++row) {
        for (int col = 1; col <= W->Game.Columns; ++col) {
            const int k = W->Glass(col, row);
            out += k ? char('0' + k) : '.';
        }
        out += '\n';
    }
    return out;
}

void GameFixture::PlacePiece(int col, int bottom, int k0, int k1, int k2) {
    const int kinds[3] = {k0, k1, k2};
    for (int i = 0; i < 3; ++i) {
        W->Piece[i] = {std::uint8_t(col), std::uint8_t(bottom - 2 + i), std::uint8_t(kinds[i])};
        W->PrevPiece[i] = {W->Piece[i].Col, W->Piece[i].Row};
    }
    StorePiece(*W);
}

void GameFixture::StartGame() {
    W->NewGame();
    FakeClock.Log.clear();
    Player->Calls.clear();
}

bool GameFixture::ShowsBackground(const TRect& r) {
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (Pixel(x, y) != FieldPixel(x, y))
                return false;
    return true;
}
