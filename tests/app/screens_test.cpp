// The pictures of every mode, driven from a fixed clock (so fixed kinds) and compared byte for
// byte with the pictures kept in screens/ beside this file. A missing picture, or
// GEMSTACK_RECORD_SCREENS=1, writes the picture of today's code there instead, so that the
// pictures are renewed on purpose.
#include "game/rules.h"
#include "replay/replay_store.h"
#include "tests/support/game_fixture.h"
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#if !defined(GEMSTACK_SCREENS_DIR) || !defined(GEMSTACK_SCREENS_OUT) ||                            \
    !defined(GEMSTACK_REPLAYS_DIR)
#error "GEMSTACK_SCREENS_DIR, GEMSTACK_SCREENS_OUT and GEMSTACK_REPLAYS_DIR must name folders"
#endif

namespace {

namespace fs = std::filesystem;

enum { kPause = 1, kTopTen = 3, kAbout = 8 };

class Screens;
// A mode: how to reach it, returning the picture of the window that shows it.
struct TMode {
    const char* Name;
    TBitmap (Screens::*Reach)();
};
void PrintTo(const TMode& m, std::ostream* os) {
    *os << m.Name;
}

class Screens : public GameFixture, public ::testing::WithParamInterface<TMode> {
public:
    // No step on the way to a screen may raise an error; the error report would swallow it.
    void TearDown() override {
        EXPECT_EQ(Errors, std::vector<std::string>{});
        GameFixture::TearDown();
    }
    static std::vector<TMode> Modes() {
        return {{"idle", &Screens::Idle},          {"play", &Screens::Playing},
                {"cascade", &Screens::Cascade},    {"pause", &Screens::Pause},
                {"list", &Screens::List},          {"name_entry", &Screens::NameEntry},
                {"bonus", &Screens::Bonus},        {"bonus_behind", &Screens::BonusBehind},
                {"game_over", &Screens::GameOver}, {"intro", &Screens::Intro},
                {"about", &Screens::About},        {"list_replays", &Screens::ListReplays},
                {"replay", &Screens::Replay},      {"replay_end", &Screens::ReplayEnd}};
    }

protected:
    // A game under way: a few steps and moves of the piece, a drop whose bottom 3 completes a
    // line (points, tallies, the next piece), and the new piece a little way down.
    void Play() {
        StartGame();
        SetGlass({"5......", //
                  "64....7", //
                  "331.332"});
        PlacePiece(4, 3, 5, 3, 2);
        W->GlassView().DrawGlass();
        W->FallTimer().OnTimer();
        W->FallTimer().OnTimer();
        GameOf(*W).ShiftPiece(true);
        GameOf(*W).RotatePiece();
        GameOf(*W).ShiftPiece(false);
        GameOf(*W).DropPiece();
        for (int i = 0; i < 3; ++i)
            W->FallTimer().OnTimer();
    }
    // No room for the next piece: the game ends.
    void EndGame() {
        S().Glass((G().Columns + 1) / 2, 3) = 5;
        GameOf(*W).NextPiece(true);
    }

    TBitmap Idle() { return W->Picture(); }
    TBitmap Playing() {
        Play();
        return W->Picture();
    }
    // The second wave of a cascade, its stones half faded: the first wave's three 1s in column
    // 1 let the 2 above them fall into a line of 2s.
    TBitmap Cascade() {
        StartGame();
        SetGlass({"1.....5", //
                  "122.476"});
        PlacePiece(1, 3, 2, 1, 1);
        W->GlassView().DrawGlass();
        TBitmap shot;
        int waits = 0;
        FakeClock.OnSleep = [&](int) {
            if (++waits == 3)
                shot = W->Picture();
        };
        GameOf(*W).DropPiece();
        FakeClock.OnSleep = nullptr;
        EXPECT_EQ(waits, 4) << "two waves";
        return shot;
    }
    TBitmap Pause() {
        Play();
        Click(kPause);
        return W->Picture();
    }
    TBitmap List() {
        StoreTopTenResult(TopTen(), kTopTenFile, "Marigold", 2150);
        StoreTopTenResult(TopTen(), kTopTenFile, "Bo", 75);
        StoreTopTenResult(TopTen(), kTopTenFile, "Quartz", 940);
        W->Repaint(); // as if another copy of the game had stored them before this one started
        Click(kTopTen);
        return W->Picture();
    }
    TBitmap NameEntry() {
        Play();
        EndGame();
        for (char c : std::string("Jade Q"))
            W->FormKeyPress(c);
        W->FormKeyPress(8);
        return W->Picture();
    }
    TBitmap Bonus() { return BonusShown(false); }
    // The main window behind the bonus window: every tally full.
    TBitmap BonusBehind() { return BonusShown(true); }
    TBitmap BonusShown(bool behind) {
        StartGame();
        SetGlass({"2......", //
                  "111...."});
        for (int k = 1; k <= 8; ++k)
            G().Tallies[k] = k == 1 ? 7 : 10;
        TBitmap shot;
        OnBonus = [&](TBonus& b) {
            b.Repaint();
            shot = behind ? W->Picture() : b.Picture();
            b.FormMouseUp(TMouseButton::mbLeft, b.BonusRects[8].Left, b.BonusRects[8].Top);
        };
        FindMatches(S());
        GameOf(*W).ResolveMatches();
        EXPECT_NE(shot.Width(), 0) << "the bonus window opened";
        return shot;
    }
    TBitmap GameOver() {
        StartGame();
        EndGame();
        return W->Picture();
    }
    // Halfway through the fade of the intro over a part of the background.
    TBitmap Intro() {
        Tintroduc intro(W->Tunes(), *W);
        const TRect beneath = Bounds(0, 0, intro.Width(), intro.Height());
        intro.Canvas().CopyRect(beneath, W->FieldBitmap().Canvas(), beneath);
        intro.Create();
        TBitmap shot;
        int steps = 0;
        FakeClock.OnSleep = [&](int) {
            if (++steps == 5)
                shot = intro.Picture();
        };
        intro.launcher.Fire();
        FakeClock.OnSleep = nullptr;
        return shot;
    }
    // The list with two results whose replays are kept, the second chosen.
    TBitmap ListReplays() {
        KeepGoldenReplays();
        Click(kTopTen);
        W->FormKeyDown(VK_DOWN, ssNone);
        W->FormKeyUp(VK_DOWN);
        W->Repaint();
        return W->Picture();
    }
    // The second result's replay (bot-2's game) watched, a minute in: its line on the glass, its
    // status panel marked.
    TBitmap Replay() {
        ListReplays();
        W->FormKeyDown('R', ssNone);
        W->FormKeyUp('R');
        W->ReplayPlayer().PlayUntil(60000);
        return W->Picture();
    }
    TBitmap ReplayEnd() {
        ListReplays();
        W->FormKeyDown('R', ssNone);
        W->FormKeyUp('R');
        W->ReplayPlayer().PlayUntil(0xffffffffu);
        return W->Picture();
    }
    void KeepGoldenReplays() {
        ::setenv("TZ", "UTC", 1); // the replay's line gives its start in local time
        ::tzset();
        fs::create_directory(Dir / kReplayFolderName);
        for (const char* name : {"bot-19", "bot-2"})
            fs::copy_file(fs::path(GEMSTACK_REPLAYS_DIR) / (std::string(name) + ".replay"),
                          Dir / kReplayFolderName / (std::string(name) + ".replay"));
        StoreTopTenResult(TopTen(), kTopTenFile, "Ruby", 2051);
        StoreTopTenResult(TopTen(), kTopTenFile, "Opal", 1300);
        StoreTopTenResult(TopTen(), kTopTenFile, "Jet", 1014);
    }
    TBitmap About() {
        TBitmap shot;
        OnAbout = [&](Tintroduc& about) {
            about.Repaint();
            shot = about.Picture();
        };
        Click(kAbout);
        return shot;
    }
};

// Rows of 8-bit red, green and blue: the same bytes whatever format a picture came in.
QImage Bytes(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB888);
}

std::string Colour(QRgb c) {
    char s[8];
    std::snprintf(s, sizeof s, "#%06x", c & 0xffffffu);
    return s;
}

::testing::AssertionResult SamePixels(const QImage& got, const QImage& want) {
    if (got.size() != want.size())
        return ::testing::AssertionFailure()
               << "size " << got.width() << "x" << got.height() << ", kept picture " << want.width()
               << "x" << want.height();
    const size_t rowBytes = size_t(got.width()) * 3;
    for (int y = 0; y < got.height(); ++y)
        if (std::memcmp(got.constScanLine(y), want.constScanLine(y), rowBytes) != 0)
            for (int x = 0; x < got.width(); ++x)
                if (got.pixel(x, y) != want.pixel(x, y))
                    return ::testing::AssertionFailure() << "first difference at (" << x << ", "
                                                         << y << "): " << Colour(got.pixel(x, y))
                                                         << ", kept " << Colour(want.pixel(x, y));
    return ::testing::AssertionSuccess();
}

TEST_P(Screens, MatchTheKeptPicture) {
    const TMode& mode = GetParam();
    const QImage got = Bytes((this->*mode.Reach)().Image());
    ASSERT_FALSE(got.isNull());
    const fs::path kept = fs::path(GEMSTACK_SCREENS_DIR) / (std::string(mode.Name) + ".png");
    const char* record = std::getenv("GEMSTACK_RECORD_SCREENS");
    const bool recording = record && std::string(record) == "1";
    if (recording || !fs::exists(kept)) {
        ASSERT_TRUE(got.save(QString::fromStdString(kept.string()), "PNG")) << kept;
        if (recording)
            GTEST_SKIP() << "recorded " << kept << "; look at it before committing it";
        FAIL() << "no kept picture: recorded " << kept << " from this run; look at it and "
               << "commit it, or set GEMSTACK_RECORD_SCREENS=1 to renew every picture";
    }
    const QImage want = Bytes(QImage(QString::fromStdString(kept.string())));
    ASSERT_FALSE(want.isNull()) << "cannot read " << kept;
    const auto same = SamePixels(got, want);
    if (!same) {
        const fs::path out = fs::path(GEMSTACK_SCREENS_OUT) / (std::string(mode.Name) + ".png");
        fs::create_directories(out.parent_path());
        got.save(QString::fromStdString(out.string()), "PNG");
        ADD_FAILURE() << same.message() << "\nthis run's picture: " << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, Screens, ::testing::ValuesIn(Screens::Modes()),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
