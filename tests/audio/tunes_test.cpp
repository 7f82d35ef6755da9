// The tunes: which one starts at each moment of the game and whether it cuts off a sounding one,
// the sound switch with its icon, a player that fails, and the close step.
#include "tests/support/game_fixture.h"
#include "topten/topten_file.h"
#include <QCursor>
#include <QGuiApplication>

namespace {

using Calls = std::vector<std::string>;

// The recording player, with a look at the game at the moment a tune starts and failures on
// demand.
class TProbePlayer : public TFakeTunePlayer {
public:
    int GetPlayerMode() override {
        // The base player logs the query before the failure is thrown, so a failing query still
        // shows up in Calls as "mode".
        const int mode = TFakeTunePlayer::GetPlayerMode();
        if (FailMode)
            throw Exception("MPEG library not loaded");
        return mode;
    }
    void Play() override {
        TFakeTunePlayer::Play();
        // The start is logged, then undone: Mode goes back to 0 before the throw, so a tune that
        // failed to start does not count as sounding, and OnPlay is not reached.
        if (FailPlay) {
            Mode = 0;
            throw Exception("Output device failure");
        }
        // Runs inside the game's own call of Play, after "play" is logged, so the callback sees
        // the game exactly as it stands when the tune starts.
        if (OnPlay)
            OnPlay();
    }
    void Stop() override {
        TFakeTunePlayer::Stop();
        if (FailStop)
            throw Exception("Incorrect mode");
    }
    bool FailMode = false, FailPlay = false, FailStop = false;
    std::function<void()> OnPlay;
};

// Window coordinates. The sound point is the middle of the icon below: 286 to 306 gives 296, and 5
// to 25 gives 15.
constexpr TPoint kStartCmd{273, 142}, kPauseCmd{273, 175}, kTopTenCmd{273, 241}, kSoundCmd{296, 15};
constexpr TRect kSoundIcon{286, 5, 306, 25};

class TunesTest : public GameFixture {
public:
    // What the table of moments below uses.
    TGameWindow& Win() { return *W; }
    // The table's functions are plain lambdas outside the class, so they can use only what is
    // public here.
    TGame& Game() { return G(); }
    TTopTenTable& Table() { return TopTen(); }
    TFakeClock& Clock() { return FakeClock; }
    void Start() { StartGame(); }
    void Click(TPoint p) { W->FormMouseUp(TMouseButton::mbLeft, p.X, p.Y); }
    static bool PointerHidden() {
        // Null when no override cursor is set, which counts as a visible pointer.
        const QCursor* c = QGuiApplication::overrideCursor();
        return c && c->shape() == Qt::BlankCursor;
    }
    // The rectangle of the window's picture differs from the background somewhere: text is there.
    bool TextIn(const TRect& r) { return !ShowsBackground(r); }

protected:
    // The base fixture goes first, because the window it provides takes the probe. The window's
    // tunes then own the probe; Probe and Player only point at it, so a test that resets Mpeg must
    // clear both.
    void SetUp() override {
        GameFixture::SetUp();
        auto probe = std::make_unique<TProbePlayer>();
        Probe = probe.get();
        Player = Probe;
        W->Tunes().Mpeg = std::move(probe);
    }
    TProbePlayer* Probe = nullptr;
};

// ---- the moments ----

struct TMoment {
    // Becomes part of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    const char* tune;
    // Whether the moment closes a tune that is still sounding. When false, a sounding tune is left
    // alone and the new one is not started.
    bool interrupt;
    // Brings the game to just before the moment, then makes it happen.
    void (*arrange)(TunesTest&);
    void (*act)(TunesTest&);
    // What must already, or still, hold when the tune starts.
    void (*atStart)(TunesTest&);
};

// GoogleTest finds this by argument lookup and prints the moment's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const TMoment& m, std::ostream* os) {
    *os << m.name;
}

enum class TSound { Silent, Sounding, SwitchedOff };

class TunesMomentTest : public TunesTest,
                        public ::testing::WithParamInterface<std::tuple<TMoment, TSound>> {};

const TMoment kMoments[] = {
    {"IntroFadeIn", "intro.mp3", true, [](TunesTest& t) { t.Win().Intro().PictureShown = false; },
     [](TunesTest& t) { t.Win().Intro().launcher.Fire(); },
     [](TunesTest& t) {
         // A tick of the launcher plays the tune with the pointer already hidden but the picture
         // still to come. The test body checks afterwards that the pointer is back.
         EXPECT_FALSE(t.Win().Intro().PictureShown);
         EXPECT_TRUE(t.PointerHidden());
         EXPECT_TRUE(t.Clock().Log.empty()) << "the tune starts before the first step";
     }},
    {"NewGame", "intro.mp3", false,
     [](TunesTest& t) {
         t.Start(); // a game that has ended
         // Place 11 lies outside the ten places, so the game ends without asking for a name; the
         // name entry case below uses place 1 to get the opposite.
         t.Game().Place = 11;
         GameOf(t.Win()).GameOver();
         // A marker: if it is still 55 when the tune starts, the new game has not yet reset the
         // score.
         t.Game().Score = 55;
     },
     [](TunesTest& t) { t.Click(kStartCmd); },
     [](TunesTest& t) {
         EXPECT_EQ(t.Game().OopsShown, 0);
         EXPECT_EQ(t.Game().Score, 55) << "the tune is the new game's first step";
         EXPECT_EQ(t.Game().Playing, 0);
     }},
    {"PauseCommand", "pause.mp3", true, [](TunesTest& t) { t.Start(); },
     [](TunesTest& t) { t.Click(kPauseCmd); },
     [](TunesTest& t) {
         EXPECT_EQ(t.Game().Paused, 1);
         EXPECT_FALSE(t.Win().FallTimer().Enabled());
     }},
    {"GameOverOutsideTheTopTen", "pause.mp3", true,
     [](TunesTest& t) {
         t.Start();
         t.Game().Place = 11;
     },
     [](TunesTest& t) { GameOf(t.Win()).GameOver(); },
     [](TunesTest& t) {
         EXPECT_EQ(t.Game().OopsShown, 1);
         EXPECT_TRUE(t.TextIn(Rect(36, 70, 190, 85))) << "the game-over message comes first";
         EXPECT_TRUE(t.TextIn(Rect(64, 190, 150, 205))) << "the start prompt comes first";
     }},
    // A running game: the command pauses it and still plays its own tune, not pause.mp3.
    {"TopTenCommand", "top.mp3", true,
     [](TunesTest& t) {
         t.Start();
         t.Table()[1].Score = 999999; // not what the file holds
     },
     [](TunesTest& t) { t.Click(kTopTenCmd); },
     [](TunesTest& t) {
         EXPECT_EQ(t.Game().TopTenShown, 1);
         // Already paused when top.mp3 starts, and since the expected calls hold a single start,
         // the pause on the way there played nothing.
         EXPECT_EQ(t.Game().Paused, 1);
         EXPECT_EQ(t.Table()[1].Score, 999999) << "the table is read after the tune starts";
     }},
    {"NameEntryConfirmed", "top.mp3", true,
     [](TunesTest& t) {
         t.Start();
         t.Game().Score = 500;
         t.Game().Place = 1;
         GameOf(t.Win()).GameOver();
         // A failed ASSERT leaves only this lambda; the test body would still go on to act.
         ASSERT_EQ(t.Game().EnteringName, 1);
         t.Win().FormKeyPress('A');
         t.Win().FormKeyPress('B');
     },
     [](TunesTest& t) { t.Win().FormKeyPress(13); },
     [](TunesTest& t) {
         EXPECT_EQ(t.Game().EnteringName, 0);
         EXPECT_EQ(t.Game().TopTenShown, 1);
         // A fresh table filled from the file, so the checks see what was written to disk and not
         // the game's table in memory.
         TTopTenTable saved;
         LoadTopTenFile(saved, kTopTenFile);
         EXPECT_EQ(saved[1].Name(), "AB") << "the table is saved before the tune starts";
         EXPECT_EQ(saved[1].Score, 500);
     }},
};

TEST_P(TunesMomentTest, StartsItsTuneAtItsPlaceCuttingOffASoundingOneOnlyWhenItInterrupts) {
    const TMoment& m = std::get<0>(GetParam());
    const TSound sound = std::get<1>(GetParam());
    // Arranging may start tunes of its own, as ending a game does. The log is therefore cleared,
    // and the mode, the switch and OnPlay are set, only afterwards; set earlier, they would be
    // overwritten or count the wrong starts.
    m.arrange(*this);
    Probe->Calls.clear();
    FakeClock.Log.clear();
    Probe->Mode = sound == TSound::Sounding ? 3 : 0;
    // Written straight into the game instead of through ToggleSound, which would query the player
    // and trade the icons.
    G().SoundOn = sound == TSound::SwitchedOff ? 0 : 1;
    int starts = 0;
    Probe->OnPlay = [&] {
        ++starts;
        m.atStart(*this);
    };
    m.act(*this);

    const std::string name = std::string("name ") + m.tune;
    // Stays empty for SwitchedOff: with the sound off not even the mode is asked. With a tune
    // sounding, PauseCommand expects mode, close, name pause.mp3, open, play, while NewGame
    // expects the mode query alone.
    Calls expected;
    if (sound == TSound::Silent)
        expected = {"mode", name, "open", "play"};
    else if (sound == TSound::Sounding)
        expected = m.interrupt ? Calls{"mode", "close", name, "open", "play"} : Calls{"mode"};
    EXPECT_EQ(Probe->Calls, expected);
    // A lone entry is the mode query that found a tune sounding, so no start is due; the longer
    // lists each hold one "play".
    EXPECT_EQ(starts, expected.empty() || expected.size() == 1 ? 0 : 1);
    EXPECT_TRUE(Errors.empty());
    EXPECT_FALSE(PointerHidden());
}

std::string MomentName(const ::testing::TestParamInfo<std::tuple<TMoment, TSound>>& info) {
    // Indexed by the value of TSound, so the order must follow the enumerators.
    static const char* sound[] = {"NothingSounds", "ATuneSounds", "SoundSwitchedOff"};
    return std::string(std::get<0>(info.param).name) + "_" + sound[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Moments, TunesMomentTest,
                         ::testing::Combine(::testing::ValuesIn(kMoments),
                                            ::testing::Values(TSound::Silent, TSound::Sounding,
                                                              TSound::SwitchedOff)),
                         MomentName);

TEST_F(TunesTest, TheGameOverTunePlaysOnIntoANewGameAndTheNextGameStartsTheIntroTune) {
    StartGame();
    GameOf(*W).GameOver();
    // Makes sure that a tune did start, since the next check relies on one still sounding.
    ASSERT_EQ(Probe->Calls.back(), "play");
    Probe->Calls.clear();
    Click(kStartCmd);
    EXPECT_EQ(Probe->Calls, (Calls{"mode"}));
    EXPECT_EQ(Probe->Mode, 3) << "pause.mp3 sounds on";
    EXPECT_EQ(G().Playing, 1);

    GameOf(*W).GameOver();
    Probe->Mode = 0; // the tune has ended
    Probe->Calls.clear();
    Click(kStartCmd);
    EXPECT_EQ(Probe->Calls, (Calls{"mode", "name intro.mp3", "open", "play"}));
}

// ---- the sound switch ----

TEST_F(TunesTest, SwitchingOffWhileNothingSoundsChangesOnlyTheIconAndSwitchingOnStartsTheIntro) {
    // Copies of the seven menu pictures as they were before the first click; later states are
    // compared with these.
    std::vector<TBitmap> icons(7);
    for (int i = 0; i < 7; ++i)
        W->WindowParts().menus.GetBitmap(i, icons[size_t(i)]);
    const TBitmap before = W->Picture();
    auto iconsAre = [&](int at3, int at6) {
        for (int i = 0; i < 7; ++i) {
            TBitmap now;
            W->WindowParts().menus.GetBitmap(i, now);
            // Positions 3 and 6 may have traded pictures and the others must hold their own:
            // iconsAre(6, 3) wants the old picture 6 at position 3 and the old picture 3 at
            // position 6.
            const int from = i == 3 ? at3 : i == 6 ? at6 : i;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    if (now.Canvas().Pixel(x, y) != icons[size_t(from)].Canvas().Pixel(x, y))
                        return ::testing::AssertionFailure() << "picture " << i;
        }
        return ::testing::AssertionSuccess();
    };
    // The window shows the icon given, in its own colours, at the switch; elsewhere nothing
    // has changed.
    auto windowShows = [&](int icon) {
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 359; ++x) {
                // Inside the icon the window point is shifted to picture coordinates: (296, 15) is
                // compared with pixel (10, 10).
                const TColor want = kSoundIcon.Contains(x, y)
                                        ? icons[size_t(icon)].Canvas().Pixel(x - kSoundIcon.Left,
                                                                             y - kSoundIcon.Top)
                                        : before.Canvas().Pixel(x, y);
                if (Pixel(x, y) != want)
                    return ::testing::AssertionFailure() << "at (" << x << ", " << y << ")";
            }
        return ::testing::AssertionSuccess();
    };

    Click(kSoundCmd);
    EXPECT_EQ(G().SoundOn, 0);
    EXPECT_EQ(Probe->Calls, (Calls{"mode"}));
    EXPECT_TRUE(iconsAre(6, 3));
    EXPECT_TRUE(windowShows(6));

    Probe->Calls.clear();
    Click(kSoundCmd);
    EXPECT_EQ(G().SoundOn, 1);
    // A tune start by itself asks the mode once, as the moments show; switching on asks it twice.
    EXPECT_EQ(Probe->Calls, (Calls{"mode", "mode", "name intro.mp3", "open", "play"}));
    EXPECT_TRUE(iconsAre(3, 6));
    EXPECT_TRUE(windowShows(3));
}

TEST_F(TunesTest, SwitchingOffStopsASoundingTuneAndSwitchingOnCutsOffWhateverSounds) {
    Probe->Mode = 3;
    W->ToggleSound();
    // Switching off stops the tune before closing it, whereas a tune that cuts off another only
    // closes it.
    EXPECT_EQ(Probe->Calls, (Calls{"mode", "stop", "close"}));
    // Nothing can sound while the switch is off but a player that says so anyway.
    Probe->Mode = 3;
    Probe->Calls.clear();
    W->ToggleSound();
    EXPECT_EQ(Probe->Calls, (Calls{"mode", "mode", "close", "name intro.mp3", "open", "play"}));
}

TEST_F(TunesTest, WithSoundOffNoCommandAsksThePlayerAnything) {
    W->ToggleSound();
    // Drops the mode query that switching off has just made, so whatever is logged from here on
    // comes from the commands.
    Probe->Calls.clear();
    W->Tunes().PlayTune("intro.mp3", true);
    W->Tunes().PlayTune("top.mp3", false);
    StartGame();
    Click(kPauseCmd);
    Click(kTopTenCmd);
    EXPECT_TRUE(Probe->Calls.empty());
}

// ---- failures ----

struct TFailure {
    const char* name;
    bool failOpen, failPlay;
    Calls calls;
};

class TunesFailureTest : public TunesTest, public ::testing::WithParamInterface<TFailure> {};

TEST_P(TunesFailureTest, ATuneThatCannotStartIsDroppedSilentlyAndTheCommandGoesOn) {
    Probe->FailOpen = GetParam().failOpen;
    Probe->FailPlay = GetParam().failPlay;
    Click(kTopTenCmd);
    EXPECT_EQ(Probe->Calls, GetParam().calls);
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(G().TopTenShown, 1);
    EXPECT_TRUE(TextIn(Rect(75, 50, 140, 65))) << "the list is shown all the same";
    EXPECT_NE(Probe->Mode, 3);
}

// Both failures end in "close", so nothing half started is left open; a missing file never gets as
// far as "play".
INSTANTIATE_TEST_SUITE_P(
    Steps, TunesFailureTest,
    ::testing::Values(
        TFailure{"MissingFile", true, false, {"mode", "name top.mp3", "open", "close"}},
        TFailure{"NoOutput", false, true, {"mode", "name top.mp3", "open", "play", "close"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TCloseCase {
    const char* name;
    int mode;
    bool failMode, failStop;
    Calls calls;
};

class TunesCloseTest : public TunesTest, public ::testing::WithParamInterface<TCloseCase> {};

TEST_P(TunesCloseTest, ClosingStopsASoundingTuneAndNeverThrows) {
    Probe->Mode = GetParam().mode;
    Probe->FailMode = GetParam().failMode;
    Probe->FailStop = GetParam().failStop;
    EXPECT_NO_THROW(W->FormClose());
    EXPECT_EQ(Probe->Calls, GetParam().calls);
}

// Only mode 3 leads to a stop; 0 and 1 are left alone. A query that throws ends the player's part
// at once, and a stop that throws skips the close.
INSTANTIATE_TEST_SUITE_P(
    Players, TunesCloseTest,
    ::testing::Values(TCloseCase{"Sounding", 3, false, false, {"mode", "stop", "close"}},
                      TCloseCase{"Silent", 0, false, false, {"mode"}},
                      TCloseCase{"Ended", 1, false, false, {"mode"}},
                      TCloseCase{"ModeQueryFails", 3, true, false, {"mode"}},
                      TCloseCase{"StopFails", 3, false, true, {"mode", "stop"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TunesTest, WithoutTheDecoderLibraryTheGameRunsSilentlyAndTheSwitchStillWorks) {
    W->Tunes().Mpeg.reset();
    // Both pointers referred to the player just destroyed.
    Player = Probe = nullptr;
    W->Tunes().StartPlayer();
    ASSERT_EQ(Errors.size(), 1u) << "one report at start-up";
    EXPECT_EQ(W->Tunes().Mpeg, nullptr);
    // Clears the start-up report, so the checks at the end cover only what the silent game does.
    Errors.clear();
    Click(kStartCmd);
    Click(kPauseCmd);
    Click(kSoundCmd);
    EXPECT_EQ(G().SoundOn, 0);
    TBitmap icon, off;
    // Read while the sound is off, when position 3 holds the picture that belongs at 6. After
    // switching on it must be back at 6, so one pixel of each is compared.
    W->WindowParts().menus.GetBitmap(3, icon);
    Click(kSoundCmd);
    W->WindowParts().menus.GetBitmap(6, off);
    EXPECT_EQ(G().SoundOn, 1);
    EXPECT_EQ(icon.Canvas().Pixel(10, 10), off.Canvas().Pixel(10, 10)) << "the icons traded";
    W->Tunes().PlayTune("top.mp3", true);
    W->Tunes().MpegPlayEnd();
    W->FormClose();
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Boxes.empty());
}

} // namespace
