// The name entry after a game that earned a place, the list, and the table's life in the game:
// insertion, the file after Enter, failed saves and a top ten that cannot be created.
#include "game/rules.h"
#include "tests/support/game_fixture.h"
#include "tests/support/lock_holder.h"
#include "tests/ui/screen_reference.h"
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using Bytes = std::vector<unsigned char>;
constexpr TColor kUnderline = RGB(191, 223, 127);
// The name's row: the name, its underline and the background around them.
constexpr TRect kNameRow{14, 106, 195, 139};

class ToptenScreenTest : public GameFixture {
protected:
    // Ten records First..Tenth with the scores given, written as "top10.gx" and loaded.
    void UseFile(const std::vector<std::int32_t>& scores,
                 const std::vector<std::string>& names = {}) {
        static const char* defaults[] = {"First", "Second",  "Third",  "Fourth", "Fifth",
                                         "Sixth", "Seventh", "Eighth", "Ninth",  "Tenth"};
        Bytes out(360, 0);
        for (std::size_t i = 0; i < 10; ++i) {
            const std::string name = i < names.size() ? names[i] : defaults[i];
            out[36 * i] = static_cast<unsigned char>(name.size());
            std::memcpy(&out[36 * i + 1], name.data(), name.size());
            std::memcpy(&out[36 * i + 28], &scores[i], 4);
        }
        WriteFile(out);
        W->Record().LoadTopTen();
    }
    void WriteFile(const Bytes& b) {
        std::ofstream("top10.gx", std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    Bytes FileBytes() const {
        std::ifstream in("top10.gx", std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // The bytes of a table as the file holds them.
    static Bytes TableBytes(const TTopTenTable& table) {
        Bytes out(360);
        std::memcpy(out.data(), &table[1], 360);
        return out;
    }
    Bytes TableBytes() { return TableBytes(TopTen()); }
    // A game that ends with the score given, at the place the table gives it.
    void EndGameWith(int score) {
        StartGame();
        G().Score = score;
        EndGame(PlaceForScore(TopTenScores(TopTen()), score, 11));
        Player->Calls.clear();
    }
    void Type(const std::string& text) {
        for (char c : text)
            W->FormKeyPress(c);
    }
    // Enter as the window's key event delivers it: an error goes to the error report.
    void PressEnter() {
        TApplication::Guard([&] { W->FormKeyPress(13); });
    }
    // The background with the name and its underline from x 20 to w + 26 on row 127.
    TScreenReference NameRow(const std::string& name) {
        TScreenReference ref(*W);
        const int w = W->Font().DrawText(20, 112, ref.Canvas(), name, false) & 0xff;
        for (int x = 20; x <= w + 26; ++x)
            ref.Canvas().SetPixel(x, 127, kUnderline);
        return ref;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (int n = 1; n <= 10; ++n)
            out.push_back(TopTen()[n].Name());
        return out;
    }
    std::vector<std::int32_t> Scores() {
        std::vector<std::int32_t> out;
        for (int n = 1; n <= 10; ++n)
            out.push_back(TopTen()[n].Score);
        return out;
    }
};

const std::vector<std::int32_t> kScores = {100, 90, 80, 70, 60, 50, 40, 30, 20, 10};

} // namespace

TEST_F(ToptenScreenTest, NameEntryScreenShowsItsTextsAndAnEmptyUnderlinedName) {
    UseFile(kScores);
    EndGameWith(85);
    ASSERT_TRUE(G().EnteringName);
    TScreenReference ref = NameRow("");
    const std::pair<int, const char*> lines[] = {{30, "Game over."},
                                                 {50, "Congratulations!!!"},
                                                 {70, "You took the 3 place."},
                                                 {90, "Please, enter your name:"},
                                                 {140, "Tips:"},
                                                 {160, " * maximum length of"},
                                                 {180, "   your name = 12 letters"},
                                                 {200, " * to delete last letter"},
                                                 {220, "   press <BackSpace>"},
                                                 {240, " * press <Enter> after"},
                                                 {260, "   typing your name"}};
    for (const auto& [y, text] : lines)
        ref.Text(16, y, text);
    EXPECT_TRUE(ref.Shows(kGlassShortOfTallies));
    EXPECT_EQ(Pixel(26, 127), kUnderline) << "an empty name has a 7-pixel underline";
    EXPECT_NE(Pixel(27, 127), kUnderline);
}

TEST_F(ToptenScreenTest, NameEntryKeysEditTheNameAndItsUnderline) {
    const struct {
        std::string before;
        char key;
        std::string after;
    } cases[] = {
        {"", 'a', "a"},
        {"Jo", ' ', "Jo "},
        {"", ' ', ""}, // no space before the first letter
        {"abcdefghijk", 'Z', "abcdefghijkZ"},
        {"abcdefghijkl", 'm', "abcdefghijkl"}, // the 13th character is ignored
        {"abcdefghijkl", 8, "abcdefghijk"},
        {"Wm", 8, "W"}, // the widest glyphs are wiped whole
        {"", 8, ""},
        {"", 13, ""},
        {"ab", 27, "ab"}, // Escape
        {"ab", '\t', "ab"},
        {"ab", '\x80', "ab"},
        {"ab", '\0', "ab"},
    };
    UseFile(kScores);
    for (const auto& c : cases) {
        G().PlayerName = c.before;
        EndGameWith(55);
        W->FormKeyPress(c.key);
        const std::string where = "\"" + c.before + "\" + " + std::to_string(int(c.key));
        EXPECT_EQ(G().PlayerName, c.after) << where;
        EXPECT_TRUE(G().EnteringName) << where;
        EXPECT_TRUE(NameRow(c.after).Shows(kNameRow)) << where;
        EXPECT_TRUE(Player->Calls.empty()) << where;
    }
}

TEST_F(ToptenScreenTest, ThePadsLetterIsMarkedUnderTheNameUntilTheNameChangesOtherwise) {
    // The name row with the mark under its last letter: two rows of the pen under the underline.
    auto marked = [&](const std::string& name) {
        TScreenReference ref = NameRow(name);
        const int left = 20 + W->Font().Width(name.substr(0, name.size() - 1));
        const int right = 20 + W->Font().Width(name);
        for (int y = 129; y < 131; ++y)
            for (int x = left; x < right; ++x)
                ref.Canvas().SetPixel(x, y, kUnderline);
        return ref;
    };
    UseFile(kScores);
    G().PlayerName = "P";
    EndGameWith(55);
    // A letter being chosen by a pad, then another in its place: one mark, under it.
    for (const TPlayerInput& in :
         {TPlayerInput{TAct::Type, 'W'}, TPlayerInput{TAct::MarkLetter, 1}})
        W->Act(in);
    EXPECT_TRUE(marked("PW").Shows(kNameRow));
    for (const TPlayerInput& in : {TPlayerInput{TAct::RubOut, 0}, TPlayerInput{TAct::Type, 'i'},
                                   TPlayerInput{TAct::MarkLetter, 1}})
        W->Act(in);
    EXPECT_TRUE(marked("Pi").Shows(kNameRow));
    // A full repaint keeps it.
    W->Screens().PaintAll();
    EXPECT_TRUE(marked("Pi").Shows(kNameRow));
    // Taken: the mark goes.
    W->Act({TAct::MarkLetter, 0});
    EXPECT_TRUE(NameRow("Pi").Shows(kNameRow));
    // A key typed after a marked letter, or the letter rubbed out, takes the mark away too.
    W->Act({TAct::MarkLetter, 1});
    W->FormKeyPress('x');
    EXPECT_TRUE(NameRow("Pix").Shows(kNameRow));
    W->Act({TAct::MarkLetter, 1});
    W->FormKeyPress(8);
    EXPECT_TRUE(NameRow("Pi").Shows(kNameRow));
    W->FormKeyPress(8);
    EXPECT_TRUE(NameRow("P").Shows(kNameRow));
    // Outside the name entry nothing is drawn.
    W->Act({TAct::MarkLetter, 1});
    PressEnter();
    ASSERT_TRUE(G().TopTenShown);
    W->Act({TAct::MarkLetter, 1});
    EXPECT_NE(Pixel(21, 129), kUnderline);
    EXPECT_NE(Pixel(21, 130), kUnderline);
}

TEST_F(ToptenScreenTest, EnterStoresTheResultAtItsPlaceSavesAndShowsTheList) {
    const struct {
        int score, place;
        std::vector<std::string> names;
    } cases[] = {
        {150,
         1,
         {"New", "First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Eighth",
          "Ninth"}},
        {65,
         5,
         {"First", "Second", "Third", "Fourth", "New", "Fifth", "Sixth", "Seventh", "Eighth",
          "Ninth"}},
        {60,
         6,
         {"First", "Second", "Third", "Fourth", "Fifth", "New", "Sixth", "Seventh", "Eighth",
          "Ninth"}}, // an equal score goes below
        {15,
         10,
         {"First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Eighth", "Ninth",
          "New"}},
    };
    for (const auto& c : cases) {
        G().PlayerName.clear();
        UseFile(kScores);
        EndGameWith(c.score);
        ASSERT_EQ(G().Place, c.place) << c.score;
        Type("New");
        PressEnter();
        EXPECT_TRUE(Errors.empty());
        EXPECT_EQ(Names(), c.names) << c.score;
        EXPECT_EQ(TopTen()[c.place].Score, c.score);
        EXPECT_EQ(FileBytes(), TableBytes()) << c.score;
        EXPECT_FALSE(G().EnteringName);
        EXPECT_TRUE(G().TopTenShown);
        EXPECT_EQ(G().Place, c.place) << "kept until the next game";
        EXPECT_EQ(G().PlayerName, "New");
        EXPECT_NE(std::find(Player->Calls.begin(), Player->Calls.end(), "name top.mp3"),
                  Player->Calls.end());
        TScreenReference ref(*W);
        DrawTopTenList(ref, TopTen(), false, false);
        EXPECT_TRUE(ref.Shows(kGlassShortOfTallies)) << c.score;
    }
}

TEST_F(ToptenScreenTest, NextNameEntryStartsWithTheLastName) {
    UseFile(kScores);
    EndGameWith(95);
    Type("Ann");
    PressEnter();
    EndGameWith(45);
    EXPECT_EQ(G().PlayerName, "Ann");
    EXPECT_TRUE(NameRow("Ann").Shows(kNameRow));
    PressEnter();
    EXPECT_EQ(Names(), (std::vector<std::string>{"First", "Ann", "Second", "Third", "Fourth",
                                                 "Fifth", "Sixth", "Ann", "Seventh", "Eighth"}));
}

TEST_F(ToptenScreenTest, FailedSaveReportsLeavesTableAndScreenAndEnterWorksOnceMended) {
    UseFile(kScores);
    const Bytes old = FileBytes();
    for (bool missingFile : {true, false}) {
        EndGameWith(65);
        G().PlayerName.clear();
        Type("New");
        if (missingFile)
            std::remove("top10.gx");
        else
            TopTenSaveFault = [](int step) {
                if (step == 2)
                    throw EInOutError("Disk full");
            };
        const Bytes table = TableBytes();
        const TBitmap screen = W->Picture();
        Errors.clear();
        PressEnter();
        const std::string where = missingFile ? "missing file" : "disk full";
        ASSERT_EQ(Errors.size(), 1u) << where;
        EXPECT_NE(Errors[0].find(missingFile ? "File not found" : "Disk full."), std::string::npos)
            << Errors[0];
        EXPECT_EQ(TableBytes(), table) << where << ": nothing inserted";
        EXPECT_TRUE(G().EnteringName) << where;
        EXPECT_FALSE(G().TopTenShown) << where;
        EXPECT_TRUE(Player->Calls.empty()) << where;
        EXPECT_TRUE(NameRow("New").Shows(kNameRow)) << where;
        if (!missingFile) {
            EXPECT_EQ(FileBytes(), old) << "the old file stays whole";
        }

        // The cause mended, Enter stores the result once.
        TopTenSaveFault = nullptr;
        WriteFile(old);
        Errors.clear();
        PressEnter();
        EXPECT_TRUE(Errors.empty()) << where;
        EXPECT_EQ(Names(),
                  (std::vector<std::string>{"First", "Second", "Third", "Fourth", "New", "Fifth",
                                            "Sixth", "Seventh", "Eighth", "Ninth"}))
            << where;
        EXPECT_EQ(FileBytes(), TableBytes()) << where;
        WriteFile(old);
        W->Record().LoadTopTen();
    }
}

TEST_F(ToptenScreenTest, TopTenCommandShowsTheFileAsItStandsNow) {
    // Written by hand: out of order, negative, and with characters the font does not have. The
    // list shows it best first.
    UseFile({5, 70, -12, 0, 0, 0, 0, 0, 0, -2147483647 - 1},
            {"Lo", "Hi", "Neg\x01\x80", "Tab\tbed", "", "a", "b", "c", "d", "Min"});
    TopTen() = {};
    Click(3); // Show Top 10 scores
    EXPECT_EQ(Scores(), (std::vector<std::int32_t>{70, 5, 0, 0, 0, 0, 0, 0, -12, -2147483647 - 1}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Hi", "Lo", "Tab\tbed", "", "a", "b", "c", "d",
                                                 "Neg\x01\x80", "Min"}));
    TScreenReference ref(*W);
    DrawTopTenList(ref, TopTen(), false, false);
    EXPECT_TRUE(ref.Shows(kGlassShortOfTallies));
    // Characters without a glyph are drawn as nothing.
    TScreenReference plain(*W);
    DrawTopTenList(plain, TopTen(), false, false);
    plain.Canvas().CopyRect(Rect(35, 330, 195, 345), W->FieldBitmap().Canvas(),
                            Rect(35, 330, 195, 345));
    plain.Text(35, 330, "Neg").Text(180, 330, "-12", true);
    EXPECT_TRUE(plain.Shows(Rect(35, 330, 195, 345)));
}

// Typed characters reach the window in every mode; outside the name entry they change nothing:
// not the name, not the table or its file, not the screen, not the game.
TEST_F(ToptenScreenTest, CharactersTypedOutsideTheNameEntryChangeNothing) {
    UseFile(kScores);
    const struct {
        const char* mode;
        std::function<void()> reach;
    } modes[] = {
        {"idle", [] {}},
        {"running", [&] { StartGame(); }},
        {"paused",
         [&] {
             StartGame();
             GameOf(*W).SetPaused(true);
         }},
        {"list", [&] { Click(3); }},
        {"after the list of a name entry",
         [&] {
             EndGameWith(95);
             Type("Ada");
             W->FormKeyPress(13);
         }},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        TearDown();
        SetUp();
        UseFile(kScores);
        m.reach();
        G().PlayerName = "Ada";
        const TGame game = G();
        const Bytes file = FileBytes(), table = TableBytes();
        const TBitmap screen = W->Picture();
        for (char c : std::string("xY7 .\x08\x0d"))
            W->FormKeyPress(c);
        EXPECT_EQ(G().PlayerName, "Ada");
        EXPECT_EQ(G().EnteringName, game.EnteringName);
        EXPECT_EQ(G().TopTenShown, game.TopTenShown);
        EXPECT_EQ(G().Playing, game.Playing);
        EXPECT_EQ(G().Paused, game.Paused);
        EXPECT_EQ(TableBytes(), table);
        EXPECT_EQ(FileBytes(), file);
        ASSERT_TRUE(UnchangedOutside(screen));
    }
}

// Names of 24 characters and ten-digit scores, as the file allows them: the list stays on the
// glass's cells, so nothing of it is left behind on the rim or the panels; each score shows whole
// and each name stops short of its score.
TEST_F(ToptenScreenTest, LongNamesAndScoresStayInTheListAndApart) {
    const std::string wide(24, 'W'), narrow = "Mmmmmmmmmmmmmmmmmmmmmmmm";
    const std::vector<std::int32_t> scores = {
        2147483647, -2147483647 - 1, 1234567890, 5, 4, 3, 2, 1, 0, 0};
    UseFile(scores, {wide, narrow, wide, wide, "Ada"});
    W->Repaint();
    const TBitmap before = W->Picture();
    Click(3); // Show Top 10 scores
    ASSERT_TRUE(G().TopTenShown);

    const TRect list = W->GlassView().GlassRect();
    ASSERT_TRUE(UnchangedOutside(before, list));
    std::vector<std::int32_t> best = scores;
    std::sort(best.rbegin(), best.rend());
    for (int n : {1, 2, 3, 10}) {
        SCOPED_TRACE(n);
        const int y = 30 * n + 60;
        const std::string score = std::to_string(best[size_t(n - 1)]);
        const int scoreLeft = 180 - TextWidth(W->WindowParts().GlyphMetrics, score);
        TScreenReference alone(*W);
        alone.Text(180, y, score, true);
        EXPECT_TRUE(alone.Shows(Rect(scoreLeft - 4, y, list.Right, y + 15)));
        TScreenReference name(*W);
        name.Text(35, y, TopTen()[n].Name());
        EXPECT_TRUE(name.Shows(Rect(35, y, scoreLeft - 4, y + 15)));
    }
}

// At start-up a top ten that can be neither read nor created is reported once; the window is
// still made and the game goes on with the default table.
TEST_F(ToptenScreenTest, UnusableTopTenAtStartUpIsReportedOnceAndDefaultsServe) {
    std::filesystem::remove("top10.gx");
    std::filesystem::create_directory("top10.gx");
    Errors.clear();
    {
        TGameWindow other;
        other.Create();
        EXPECT_TRUE(other.Created());
        const auto topTenErrors = std::count_if(Errors.begin(), Errors.end(), [](auto& e) {
            return e.find("top10.gx") != std::string::npos;
        });
        EXPECT_EQ(topTenErrors, 1);
        for (int n = 1; n <= 10; ++n) {
            EXPECT_EQ(other.Play().TopTen()[n].Name(), "No Name");
            EXPECT_EQ(other.Play().TopTen()[n].Score, 0);
        }
        EXPECT_EQ(other.Play().Game().Place, 11);
        EXPECT_TRUE(other.Play().Game().SoundOn);
    }
    Application->OnDeactivate = [w = W.get()] { w->FormDeactivate(); };
    Application->OnShowHint = nullptr;
}

// Another copy of the game stored "Other" 95 while this one was in its name entry: Enter puts
// the result into the file as it is now, and the list shows both.
TEST_F(ToptenScreenTest, EnterStoresIntoTheFileAsAnotherCopyLeftIt) {
    UseFile(kScores);
    EndGameWith(65);
    ASSERT_EQ(G().Place, 5);
    TTopTenTable other = TopTen();
    InsertTopTenResult(other, 2, "Other", 95);
    WriteFile(TableBytes(other));
    G().PlayerName.clear();
    Type("New");
    PressEnter();
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(Names(), (std::vector<std::string>{"First", "Other", "Second", "Third", "Fourth",
                                                 "New", "Fifth", "Sixth", "Seventh", "Eighth"}));
    EXPECT_EQ(FileBytes(), TableBytes());
    TScreenReference ref(*W);
    DrawTopTenList(ref, TopTen(), false, false);
    EXPECT_TRUE(ref.Shows(kGlassShortOfTallies));
}

// A top ten that cannot be read (here a folder in its place) costs nothing: the table keeps its
// results, no list is shown, and the command tries again when pressed again.
TEST_F(ToptenScreenTest, FailedTopTenLoadKeepsTheTableAndTheCommandTriesAgain) {
    UseFile({900, 90, 80, 70, 60, 50, 40, 30, 20, 10}, {"Alice"});
    const Bytes stored = FileBytes();
    std::filesystem::remove("top10.gx");
    std::filesystem::create_directory("top10.gx");
    Click(3); // Show Top 10 scores
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("top10.gx"), std::string::npos) << Errors[0];
    EXPECT_FALSE(G().TopTenShown);
    EXPECT_EQ(TopTen()[1].Name(), "Alice");
    EXPECT_EQ(TopTen()[1].Score, 900);

    Click(0); // Start new game
    ASSERT_TRUE(G().Playing);
    TScreenReference status(*W);
    DrawStatus(status, "900", "Alice", "11", "0");
    EXPECT_TRUE(status.Shows(kStatusPanel));

    std::filesystem::remove("top10.gx");
    WriteFile(stored);
    Errors.clear();
    Click(3);
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(G().TopTenShown);
    TScreenReference list(*W);
    DrawTopTenList(list, TopTen(), true, true);
    EXPECT_TRUE(list.Shows(kGlassShortOfTallies));
}

// Start new game is ignored in the name entry until a store has failed; the box then says that
// it plays on without the result, and it does.
TEST_F(ToptenScreenTest, StartNewGameLeavesTheNameEntryOnlyAfterAFailedStore) {
    UseFile(kScores);
    const Bytes stored = FileBytes();
    for (int round = 1; round <= 2; ++round) {
        EndGameWith(65);
        G().PlayerName.clear();
        Type("New");
        Click(0);
        EXPECT_TRUE(G().EnteringName) << "round " << round << ": before any failure";
        EXPECT_FALSE(G().Playing);

        std::filesystem::remove("top10.gx");
        Errors.clear();
        PressEnter();
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_NE(Errors[0].find("File not found"), std::string::npos) << Errors[0];
        EXPECT_NE(Errors[0].find("Start new game"), std::string::npos) << Errors[0];
        EXPECT_TRUE(G().EnteringName);

        Click(0);
        EXPECT_FALSE(G().EnteringName) << "round " << round;
        EXPECT_TRUE(G().Playing) << "round " << round;
        EXPECT_EQ(G().Score, 0);
        EXPECT_EQ(Names()[4], "Fifth") << "the result was dropped";
        WriteFile(stored);
    }
}

// ---- another program holds the file's lock ----

namespace {

constexpr TRect kWaitingLine{14, 286, 195, 308};
constexpr TRect kListWaitingLine{14, 66, 195, 86};

class ToptenLockTest : public ToptenScreenTest {
protected:
    void TearDown() override {
        Holder.LetGo();
        ToptenScreenTest::TearDown();
    }
    // Runs close with the bounded last try at 300 ms: the other program lets go 100 ms into it
    // when freed, else only once close has returned.
    void CloseUnderTheLock(bool freed, const std::function<void()>& close) {
        const int waitMs = TopTenLockWaitMs;
        TopTenLockWaitMs = 300;
        if (freed)
            Holder.LetGoAfter(100);
        close();
        Holder.LetGo();
        TopTenLockWaitMs = waitMs;
    }
    TTopTenKeeper& Keeper() { return W->TopTenKeeper(); }
    // The waiting line on the name entry, over the background.
    bool ShowsEntryWaiting() {
        TScreenReference ref(*W);
        ref.Text(16, 290, TTopTenScreen::WaitingText);
        return ref.Shows(kWaitingLine);
    }
    TLockHolder Holder; // a second program's, on the file
};

} // namespace

// Enter while another program holds the file: the window does not wait. The entry says that the
// result waits, keys wait with it, repaints keep the line, and the result goes in by itself as
// soon as the lock is free.
TEST_F(ToptenLockTest, AResultWaitsForTheLockWithoutBlockingAndGoesInByItself) {
    UseFile(kScores);
    EndGameWith(65);
    G().PlayerName.clear();
    Type("New");
    Holder.Take(kTopTenFile);
    const Bytes old = FileBytes();
    PressEnter();
    EXPECT_TRUE(Errors.empty()) << Errors[0];
    EXPECT_EQ(Keeper().Waiting(), twStore);
    EXPECT_TRUE(Keeper().Retry.Enabled());
    EXPECT_TRUE(G().EnteringName);
    EXPECT_TRUE(NameRow("New").Shows(kNameRow));
    EXPECT_TRUE(ShowsEntryWaiting());
    Type("xy\b\r");
    EXPECT_EQ(G().PlayerName, "New");
    W->Repaint();
    EXPECT_TRUE(NameRow("New").Shows(kNameRow));
    EXPECT_TRUE(ShowsEntryWaiting());
    for (int tick = 0; tick < 5; ++tick)
        Keeper().Retry.Fire();
    EXPECT_EQ(Keeper().Waiting(), twStore);
    EXPECT_EQ(FileBytes(), old);
    EXPECT_TRUE(Errors.empty());

    Holder.LetGo();
    Keeper().Retry.Fire();
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(Keeper().Waiting(), twNone);
    EXPECT_FALSE(Keeper().Retry.Enabled()) << "an idle game has no ticks";
    EXPECT_EQ(Names(), (std::vector<std::string>{"First", "Second", "Third", "Fourth", "New",
                                                 "Fifth", "Sixth", "Seventh", "Eighth", "Ninth"}));
    EXPECT_EQ(FileBytes(), TableBytes());
    EXPECT_FALSE(G().EnteringName);
    EXPECT_TRUE(G().TopTenShown);
    EXPECT_NE(std::find(Player->Calls.begin(), Player->Calls.end(), "name top.mp3"),
              Player->Calls.end());
    TScreenReference ref(*W);
    DrawTopTenList(ref, TopTen(), false, false);
    EXPECT_TRUE(ref.Shows(kGlassShortOfTallies));
}

// Only after the bound does the box offer to try again or play on; the result is in the table
// only when it is in the file, and Enter tries again.
TEST_F(ToptenLockTest, AfterTheBoundTheBoxOffersToTryAgainAndNothingIsLost) {
    EXPECT_GE(Keeper().GiveUpMs, 10000) << "tens of seconds";
    Keeper().GiveUpMs = 3 * TTopTenKeeper::kRetryMs;
    UseFile(kScores);
    EndGameWith(65);
    G().PlayerName.clear();
    Type("New");
    Holder.Take(kTopTenFile);
    const Bytes old = FileBytes(), table = TableBytes();
    PressEnter();
    Keeper().Retry.Fire();
    Keeper().Retry.Fire();
    EXPECT_TRUE(Errors.empty());
    Keeper().Retry.Fire();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("In use by another program: \"top10.gx\""), std::string::npos)
        << Errors[0];
    EXPECT_NE(Errors[0].find("Press Enter to try again"), std::string::npos) << Errors[0];
    EXPECT_EQ(Keeper().Waiting(), twNone);
    EXPECT_FALSE(Keeper().Retry.Enabled());
    EXPECT_TRUE(G().EnteringName);
    EXPECT_TRUE(G().SaveFailed);
    EXPECT_TRUE(NameRow("New").Shows(kNameRow));
    EXPECT_TRUE(ShowsBackground(kWaitingLine)) << "the waiting line is gone";
    EXPECT_EQ(FileBytes(), old);
    EXPECT_EQ(TableBytes(), table);

    PressEnter(); // try again: it waits again, and goes in once the lock is free
    EXPECT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Keeper().Waiting(), twStore);
    Holder.LetGo();
    Keeper().Retry.Fire();
    EXPECT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Names()[4], "New");
    EXPECT_EQ(FileBytes(), TableBytes());
    EXPECT_TRUE(G().TopTenShown);
}

// At start-up the window does not wait for the file: the defaults serve, the list says that it
// waits, and the table, the best result and the list follow when the lock frees.
TEST_F(ToptenLockTest, TheTableFollowsTheFirstWindowWhenTheLockFrees) {
    UseFile({900, 90, 80, 70, 60, 50, 40, 30, 20, 10}, {"Alice"});
    TopTen() = DefaultTopTen();
    Holder.Take(kTopTenFile);
    W->Record().LoadTopTen(); // what the window's creation runs
    W->Repaint();
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(Keeper().Waiting(), twLoad);
    EXPECT_EQ(TableBytes(), TableBytes(DefaultTopTen()));

    Click(3); // Show Top 10 scores
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(G().TopTenShown);
    TScreenReference waiting(*W);
    DrawTopTenList(waiting, TopTen(), false, false);
    waiting.Text(35, 70, TTopTenScreen::WaitingText);
    EXPECT_TRUE(waiting.Shows(kGlassShortOfTallies));

    Holder.LetGo();
    Keeper().Retry.Fire();
    EXPECT_EQ(Keeper().Waiting(), twNone);
    EXPECT_EQ(TopTen()[1].Name(), "Alice");
    TScreenReference list(*W);
    DrawTopTenList(list, TopTen(), false, false);
    EXPECT_TRUE(list.Shows(kGlassShortOfTallies));
    TScreenReference status(*W);
    DrawStatus(status, "900", "Alice", "11", "0");
    EXPECT_TRUE(status.Shows(kStatusPanel));
}

// A list that waits past the bound is taken away and reported; the command tries again.
TEST_F(ToptenLockTest, AListThatWaitsPastTheBoundIsReportedAndTheCommandTriesAgain) {
    Keeper().GiveUpMs = TTopTenKeeper::kRetryMs;
    UseFile(kScores);
    Holder.Take(kTopTenFile);
    Click(3);
    EXPECT_TRUE(G().TopTenShown);
    Keeper().Retry.Fire();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0], "In use by another program: \"top10.gx\"");
    EXPECT_FALSE(G().TopTenShown);
    EXPECT_TRUE(ShowsBackground(kListWaitingLine));
    Holder.LetGo();
    Click(3);
    EXPECT_TRUE(G().TopTenShown);
    EXPECT_EQ(Keeper().Waiting(), twNone);
    EXPECT_EQ(Errors.size(), 1u);
}

// Leaving while a result waits for the file: the close makes one last try that waits for the lock
// a while, so the result is not lost when the lock frees in that time, and the player is told
// when it does not.
TEST_F(ToptenLockTest, LeavingWhileAResultWaitsStoresItOrSaysItIsNotStored) {
    UseFile(kScores);
    for (const bool freed : {true, false}) {
        SCOPED_TRACE(freed ? "the lock frees" : "the lock stays");
        Errors.clear();
        EndGameWith(65);
        G().PlayerName.clear();
        Type("New");
        Holder.Take(kTopTenFile);
        const Bytes old = FileBytes();
        PressEnter();
        ASSERT_EQ(W->Play().Mode(), TMode::NameWaits);
        // The other program lets go while the close waits, or holds on past it.
        CloseUnderTheLock(freed, [&] { W->FormClose(); });
        EXPECT_EQ(Keeper().Waiting(), twNone);
        EXPECT_FALSE(Keeper().Retry.Enabled());
        if (freed) {
            EXPECT_TRUE(Errors.empty()) << Errors[0];
            TTopTenTable file = DefaultTopTen();
            LoadTopTenFile(file, "top10.gx");
            EXPECT_EQ(file[5].Name(), "New");
            EXPECT_EQ(file[5].Score, 65);
        } else {
            ASSERT_EQ(Errors.size(), 1u);
            EXPECT_NE(Errors[0].find("Your result is not stored"), std::string::npos) << Errors[0];
            EXPECT_EQ(FileBytes(), old);
        }
        WriteFile(old);
    }
}

// Leaving while the name entry is open, by the window's close (the window manager's button,
// Alt+F4) or by Exit game answered Yes: the result is stored first, as Enter stores it, under the
// name as typed, or the name the entry began with, or the table's default name. A store that
// fails says so in one box, and the program still ends. No keeps the entry as it is.
TEST_F(ToptenScreenTest, LeavingAtTheNameEntryStoresTheResultFirst) {
    enum THow { Close, ExitYes, ExitNo };
    const struct {
        const char* what;
        THow how;
        std::string began;        // the name the entry began with
        const char* typed;        // the keys typed before leaving
        const char* stored;       // the name at place 5, or nothing stored
        bool failedEnter = false; // Enter failed first, the file away for a moment
        bool fileGone = false;    // the file was removed while the game ran
    } cases[] = {
        {"typed, closed", Close, "Bob", "\b\b\bAda", "Ada"},
        {"typed, exit", ExitYes, "Bob", "\b\b\bAda", "Ada"},
        {"as it began, closed", Close, "Bob", "", "Bob"},
        {"as it began, exit", ExitYes, "Bob", "", "Bob"},
        {"longer, closed", Close, "Bob", "by", "Bobby"},
        {"emptied, closed", Close, "Bob", "by\b\b\b\b\b", "Bob"},
        {"emptied, exit", ExitYes, "Bob", "\b\b\b", "Bob"},
        {"never named, closed", Close, "", "", "No Name"},
        {"never named, exit", ExitYes, "", "", "No Name"},
        {"after a failed Enter, closed", Close, "Bob", "", "Bob", true},
        {"exit answered No", ExitNo, "Bob", "x", nullptr},
        {"file gone, closed", Close, "Bob", "", nullptr, false, true},
        {"file gone, exit", ExitYes, "Bob", "", nullptr, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseFile(kScores);
        G().PlayerName = c.began;
        EndGameWith(65);
        ASSERT_EQ(W->Play().Mode(), TMode::NameEntry);
        Type(c.typed);
        if (c.failedEnter) {
            std::filesystem::rename("top10.gx", "aside");
            PressEnter();
            ASSERT_EQ(Errors.size(), 1u);
            std::filesystem::rename("aside", "top10.gx");
        }
        Errors.clear();
        W->Show();
        const Bytes old = FileBytes();
        if (c.fileGone)
            std::filesystem::remove("top10.gx");
        if (c.how == Close) {
            W->Close();
        } else {
            Answers = {c.how == ExitYes ? IDYES : IDNO};
            Click(2);
        }
        EXPECT_EQ(W->Visible(), c.how == ExitNo);
        if (c.stored) {
            EXPECT_TRUE(Errors.empty()) << Errors[0];
            TTopTenTable file = DefaultTopTen();
            LoadTopTenFile(file, "top10.gx");
            EXPECT_EQ(file[5].Name(), c.stored);
            EXPECT_EQ(file[5].Score, 65);
            EXPECT_EQ(file[6].Name(), "Fifth");
        } else if (c.fileGone) {
            ASSERT_EQ(Errors.size(), 1u);
            EXPECT_NE(Errors[0].find("File not found"), std::string::npos) << Errors[0];
            EXPECT_NE(Errors[0].find("Your result is not stored"), std::string::npos) << Errors[0];
            EXPECT_FALSE(std::filesystem::exists("top10.gx")) << "nothing was made in its place";
        } else {
            EXPECT_TRUE(Errors.empty()) << Errors[0];
            EXPECT_EQ(FileBytes(), old);
            EXPECT_EQ(W->Play().Mode(), TMode::NameEntry);
            EXPECT_EQ(G().PlayerName, "Bobx");
        }
    }
}

// Leaving at the name entry while another program holds the file: the close makes the same
// bounded last try as for a result that already waits, so the result goes in when the lock frees
// in that time, and one box says it is not stored, and why, when it does not.
TEST_F(ToptenLockTest, LeavingAtTheNameEntryUnderAForeignLockTriesABoundedTimeOrSaysSo) {
    for (const bool freed : {true, false}) {
        SCOPED_TRACE(freed ? "the lock frees" : "the lock stays");
        TearDown();
        SetUp();
        UseFile(kScores);
        G().PlayerName = "Bob";
        EndGameWith(65);
        Type("\bnny");
        Errors.clear();
        Holder.Take(kTopTenFile);
        const Bytes old = FileBytes();
        W->Show();
        CloseUnderTheLock(freed, [&] { W->Close(); });
        EXPECT_FALSE(W->Visible());
        EXPECT_EQ(Keeper().Waiting(), twNone);
        EXPECT_FALSE(Keeper().Retry.Enabled());
        if (freed) {
            EXPECT_TRUE(Errors.empty()) << Errors[0];
            TTopTenTable file = DefaultTopTen();
            LoadTopTenFile(file, "top10.gx");
            EXPECT_EQ(file[5].Name(), "Bonny");
            EXPECT_EQ(file[5].Score, 65);
        } else {
            ASSERT_EQ(Errors.size(), 1u);
            EXPECT_NE(Errors[0].find("In use by another program"), std::string::npos) << Errors[0];
            EXPECT_NE(Errors[0].find("Your result is not stored"), std::string::npos) << Errors[0];
            EXPECT_EQ(FileBytes(), old);
        }
    }
}
