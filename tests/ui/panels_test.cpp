// The full repaint, the tally marks, the status panel and the message screens.
#include "tests/support/game_fixture.h"
#include "tests/ui/screen_reference.h"

namespace {

// What a tally slot shows: a coloured mark (image 0, 1 or 2), a faded grey one (3), or neither.
class PanelsTest : public GameFixture {
protected:
    // Slot 1 is the rightmost and higher slots step 12 pixels to the left: slot 1 has its centre
    // at x = 311, slot 10 at x = 203. The added 8 goes from a mark's corner to its middle.
    TPoint SlotCentre(int kind, int slot) const {
        return {315 - 12 * slot + 8, (kCellSize + 3) * kind + 243 + 8};
    }
    // Samples pixel (8, 8) of the stored image, the same offset from the corner that SlotCentre
    // adds, so a mark drawn unblended gives exactly the same colour on screen.
    TColor ImageCentre(int image) {
        TBitmap b;
        W->WindowParts().pointImg.GetBitmap(image, b);
        return b.Canvas().Pixel(8, 8);
    }
    // Judges a slot by its centre pixel alone. An exact match with a coloured image wins; a blend
    // of grey and background gives 3; anything else, plain background and unblended grey included,
    // gives -1, which no expected list contains.
    int SlotShows(int kind, int slot) {
        const TPoint c = SlotCentre(kind, slot);
        const TColor p = Pixel(c.X, c.Y);
        for (int image = 0; image <= 2; ++image)
            if (p == ImageCentre(image))
                return image;
        // Faded: between the grey ball and the background in every channel, and neither.
        const TColor grey = ImageCentre(3), bg = FieldPixel(c.X, c.Y);
        // Accepts both ends and either order of a and b, since the background may be lighter or
        // darker than the grey in any one channel. With grey 128 and background 200, a blend of
        // 164 passes and 210 does not.
        auto between = [](int v, int a, int b) {
            return std::min(a, b) <= v && v <= std::max(a, b);
        };
        if (p != grey && p != bg && between(GetRValue(p), GetRValue(grey), GetRValue(bg)) &&
            between(GetGValue(p), GetGValue(grey), GetGValue(bg)) &&
            between(GetBValue(p), GetBValue(grey), GetBValue(bg)))
            return 3;
        return -1;
    }
    // The marks a tally of t should show, slot 1 first.
    static std::vector<int> Expected(int t) {
        std::vector<int> out;
        // For t = 9, slots 1 to 5 give 0, slots 6 to 8 give 1, slot 9 gives 2 and slot 10 gives 3.
        // A tally above ten reads like ten, because no j exceeds it.
        for (int j = 1; j <= 10; ++j)
            out.push_back(j > t ? 3 : j <= 5 ? 0 : j <= 8 ? 1 : 2);
        return out;
    }
    std::vector<int> Shown(int kind) {
        std::vector<int> out;
        for (int j = 1; j <= 10; ++j)
            out.push_back(SlotShows(kind, j));
        return out;
    }
    // Place 11 lies one past the ten rows of the list, so no name entry follows. The stone at
    // column 4, row 3 must be set before NextPiece, which is what ends the game here.
    void EndGameWithoutPlace() {
        G().Place = 11;
        S().Glass(4, 3) = 1;
        GameOf(*W).NextPiece(true);
    }
};

} // namespace

TEST_F(PanelsTest, TalliesShowColouredMarksFromTheRightAndFadedSlotsForTheRest) {
    // The values sit on both sides of the colour changes: 5 and 6, 8 and 9. The 12 belongs to kind
    // 5, whose row is checked below at x = 183, where an eleventh slot would start (315 - 12 *
    // 11).
    const int tallies[] = {0, 5, 8, 10, 12, 1, 6, 9};
    for (int k = 1; k <= 8; ++k)
        G().Tallies[k] = tallies[k - 1];
    W->Repaint();
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(Shown(k), Expected(tallies[k - 1]))
            << "kind " << k << ", tally " << tallies[k - 1];
    // Nothing is drawn left of slot 10, even for a tally above ten.
    EXPECT_TRUE(ShowsBackground(Bounds(183, 27 * 5 + 243, 12, 16)));
}

TEST_F(PanelsTest, TallyMarksFollowTheCountAsStonesAreRemovedAndAtANewGame) {
    StartGame();
    G().Tallies[2] = 3;
    W->View().ShowTallies();
    EXPECT_EQ(Shown(2), Expected(3));
    G().Tallies[2] = 9;
    W->View().ShowTallies();
    EXPECT_EQ(Shown(2), Expected(9));
    // Neither ShowTallies nor Repaint is called after this, so the faded slots expected below must
    // come from NewGame itself, which has to clear the counts and redraw the marks.
    GameOf(*W).NewGame();
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(Shown(k), Expected(0)) << "kind " << k;
}

TEST_F(PanelsTest, IdleScreenAtStartUpShowsEmptyGlassPromptAndStatus) {
    // The expected screen is drawn on a reference of its own, and Shows then compares just the
    // given area of it with the window. Whatever lies outside that area needs no drawing here.
    TScreenReference ref(*W);
    DrawPressStart(ref);
    ref.Text(20, 252, "D: stones of today");
    DrawStatus(ref, "0", "No Name", "11", "0");
    EXPECT_TRUE(ref.Shows(kGlassShortOfTallies));
    EXPECT_TRUE(ref.Shows(kStatusPanel));
    EXPECT_TRUE(ShowsBackground(Rect(206, 42, 230, 114))) << "no next piece without a game";
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(Shown(k), Expected(0)) << "kind " << k;
    // The status panel leaves the light font behind, in the display's format.
    EXPECT_EQ(W->Font().Strip.PixelFormat(), TPixelFormat::pfDevice);
    EXPECT_EQ(W->Font().Strip.Canvas().Pixel(0, 14), RGB(74, 82, 156));
}

TEST_F(PanelsTest, StatusPanelShowsTheBestEntryAndThePlayersPlaceAndScore) {
    TopTen()[1].SetName("Zed {x}");
    TopTen()[1].Score = -5;
    // The score beats the best entry's -5, yet place 3 is expected on the panel: ShowStatus shows
    // the stored place and does not work it out from the scores.
    G().Score = 12345;
    G().Place = 3;
    W->View().ShowStatus();
    TScreenReference ref(*W);
    DrawStatus(ref, "-5", "Zed {x}", "3", "12345");
    EXPECT_TRUE(ref.Shows(kStatusPanel));
}

// A name of 24 characters and ten-digit scores, as the top-ten file allows them: nothing is drawn
// outside the panel; the values show whole, their labels giving way; the name shows its beginning.
TEST_F(PanelsTest, LongNameAndTenDigitScoresStayInsideTheStatusPanel) {
    const std::string name(24, 'W'), best = "2147483647", score = "1234567890";
    TopTen()[1].SetName(name);
    TopTen()[1].Score = 2147483647;
    G().Score = 1234567890;
    G().Place = 11;
    // Taken before ShowStatus, so that any pixel the long texts change beyond the panel shows up
    // as a difference.
    const TBitmap before = W->Picture();
    W->View().ShowStatus();
    ASSERT_TRUE(UnchangedOutside(before, kStatusPanel));
    const struct {
        int y;
        const char* label;
        std::string value;
    } lines[] = {{40, "Top score:", best}, {80, "Your place:", "11"}, {100, "Your score:", score}};
    for (const auto& l : lines) {
        SCOPED_TRACE(l.label);
        // Values end at x = 350, so the left edge follows from the text's width: a value 80 pixels
        // wide would start at 270, and its label would be compared from 235 up to 266.
        const int valueLeft = 350 - TextWidth(W->WindowParts().GlyphMetrics, l.value);
        TScreenReference value(*W), label(*W);
        // Label and value get separate references because at these lengths they may overlap. Each
        // is drawn whole and compared only on its own side of valueLeft - 4, which is where the
        // label must give way.
        value.DarkText(350, l.y, l.value, true);
        label.DarkText(235, l.y, l.label);
        EXPECT_TRUE(value.Shows(Rect(valueLeft - 4, l.y, 359, l.y + 15)));
        EXPECT_TRUE(label.Shows(Rect(235, l.y, valueLeft - 4, l.y + 15)));
    }
    TScreenReference start(*W);
    // The reference draws the name uncut from x = 235, but the comparison ends at 359, so only the
    // beginning that fits has to match.
    start.DarkText(235, 60, name);
    EXPECT_TRUE(start.Shows(Rect(235, 60, 359, 75)));
}

TEST_F(PanelsTest, RepaintDrawsKindStripButtonsAndToolbarInTheirRestingLooks) {
    TScreenReference ref(*W);
    TBitmap picture;
    // The image number is the kind itself, counted from 1, while the button and toolbar images
    // below count from 0.
    for (int k = 1; k <= 8; ++k) {
        W->WindowParts().glassImg.GetBitmap(k, picture);
        BlendDraw(ref.Canvas(), W->FieldBitmap().Canvas(), 320, 27 * k + 239, picture, 70);
    }
    for (int i = 0; i < 4; ++i) {
        W->WindowParts().btnImg.GetBitmap(i, picture);
        BlendDraw(ref.Canvas(), W->FieldBitmap().Canvas(), 213, 130 + 33 * i, picture, 60);
    }
    for (int i = 0; i < 6; ++i) {
        W->WindowParts().menus.GetBitmap(i, picture);
        DrawGreyed(ref.Canvas(), 214 + 24 * i, 5, picture, 100);
    }
    for (int k = 1; k <= 8; ++k)
        EXPECT_TRUE(ref.Shows(Bounds(320, 27 * k + 239, 24, 24))) << "kind " << k;
    // One area spans all four buttons, from the first at y = 130 to the last at y = 229, so the
    // gaps between them must show the background too. The toolbar's area below does the same for
    // its six icons.
    EXPECT_TRUE(ref.Shows(Rect(213, 130, 333, 254)));
    EXPECT_TRUE(ref.Shows(Rect(214, 5, 354, 25)));
    EXPECT_TRUE(ShowsBackground(Rect(0, 0, 200, 21))) << "the drag strip is the background's";
}

TEST_F(PanelsTest, GameOverWithoutPlaceShowsBothMessagesAlsoAfterRepaint) {
    StartGame();
    // Puts stones where the messages will appear. The reference below draws none, so the match
    // also requires that the ended game no longer shows them.
    SetGlass({"1212121", "2121212"});
    EndGameWithoutPlace();
    TScreenReference ref(*W);
    ref.Text(36, 70, "Ooops.. Game over.");
    DrawPressStart(ref);
    ref.Text(20, 252, "D: stones of today");
    EXPECT_TRUE(ref.Shows(kGlassShortOfTallies));
    W->Repaint();
    EXPECT_TRUE(ref.Shows(kGlassShortOfTallies));
    EXPECT_TRUE(ShowsBackground(Rect(206, 42, 230, 114))) << "no next piece once the game ended";
}

TEST_F(PanelsTest, PausedGameShowsPauseTextOrTheListWithItsOwnPauseLines) {
    StartGame();
    SetGlass({"1234567"});
    // SetGlass is followed by an explicit draw so that the stones are on screen before the pause.
    // The pause reference has no stones, so pausing must hide them.
    W->GlassView().DrawGlass();
    const TPoint pause = ControlCentre(1), topTen = ControlCentre(3);
    W->FormMouseUp(TMouseButton::mbLeft, pause.X, pause.Y);
    {
        TScreenReference ref(*W);
        DrawPausedText(ref);
        EXPECT_TRUE(ref.Shows(kGlassShortOfTallies));
        EXPECT_FALSE(ShowsBackground(Rect(206, 42, 230, 114))) << "the next piece stays";
        W->Repaint();
        EXPECT_TRUE(ref.Shows(kGlassShortOfTallies));
    }
    // The game is still paused at this click, so the list has to replace the pause text and bring
    // its own pause lines. The repaint afterwards must choose the list again, not the plain pause
    // text.
    W->FormMouseUp(TMouseButton::mbLeft, topTen.X, topTen.Y);
    {
        TScreenReference ref(*W);
        DrawTopTenList(ref, TopTen(), true, true);
        EXPECT_TRUE(ref.Shows(kGlassShortOfTallies));
        W->Repaint();
        EXPECT_TRUE(ref.Shows(kGlassShortOfTallies)) << "no pause text over the list";
    }
}

TEST_F(PanelsTest, IdleTopTenListShowsTheStartPromptUnderIt) {
    const TPoint topTen = ControlCentre(3);
    // The same click as in the paused test, but without a game: both flags of the expected list
    // are false and the start prompt takes the place of the pause lines.
    W->FormMouseUp(TMouseButton::mbLeft, topTen.X, topTen.Y);
    TScreenReference ref(*W);
    DrawTopTenList(ref, TopTen(), false, false);
    EXPECT_TRUE(ref.Shows(kGlassShortOfTallies));
    W->Repaint();
    EXPECT_TRUE(ref.Shows(kGlassShortOfTallies));
}

// Whatever the operations drew step by step, a full repaint draws the same window.
TEST_F(PanelsTest, RepaintReproducesWhatTheOperationsDrew) {
    // Score and place are written after NewGame and straight into the state, which draws nothing.
    // Without the ShowStatus call the step-by-step picture would keep the old status and differ
    // from the repaint. Place 11 leads to the game-over message, place 1 to name entry.
    auto endGame = [](TGameWindow& w, int place) {
        GameOf(w).NewGame();
        GameOf(w).Arrange().Game.Score = 50;
        GameOf(w).Arrange().Game.Place = std::uint8_t(place);
        w.View().ShowStatus(); // as the resolution that earned them does
        GameOf(w).Arrange().Glass(4, 3) = 2;
        GameOf(w).NextPiece(true);
    };
    const struct {
        const char* state;
        std::function<void(TGameWindow&)> reach;
        std::vector<TRect> leftAlone;
    } cases[] = {
        {"idle", [](TGameWindow&) {}, {}},
        {"running", [](TGameWindow& w) { GameOf(w).NewGame(); }, {}},
        {"running after removals",
         [](TGameWindow& w) {
             GameOf(w).NewGame();
             // Draws after each single step from 1 to 4, so the marks build up on top of earlier
             // ones as they do in play, instead of being drawn once for the final count.
             for (int t = 1; t <= 4; ++t) {
                 GameOf(w).Arrange().Game.Tallies[3] = t;
                 w.View().ShowTallies();
             }
         },
         {}},
        {"paused",
         [](TGameWindow& w) {
             GameOf(w).NewGame();
             GameOf(w).SetPaused(true);
         },
         {}},
        {"continued",
         [](TGameWindow& w) {
             GameOf(w).NewGame();
             // A stone in the bottom row has to come back when the pause ends: leaving the pause
             // must remove the text and draw the glass again.
             GameOf(w).Arrange().Glass(2, 19) = 3;
             GameOf(w).SetPaused(true);
             GameOf(w).SetPaused(false);
         },
         {}},
        {"game over", [&](TGameWindow& w) { endGame(w, 11); }, {}},
        {"name entry",
         [&](TGameWindow& w) {
             endGame(w, 1);
             for (char c : std::string("Jo Ann"))
                 w.FormKeyPress(c);
             // Code 8 is backspace, so the entry stands at "Jo An" and the picture must also have
             // lost the erased letter. In the next case, code 13 is Enter and completes the entry.
             w.FormKeyPress(8);
         },
         {}},
        {"list after entry",
         [&](TGameWindow& w) {
             endGame(w, 1);
             w.FormKeyPress('x');
             w.FormKeyPress(13);
         },
         {}},
    };
    for (const auto& c : cases) {
        // Gives each case a fresh window. The framework has already called SetUp once and will
        // call TearDown at the end, so this order keeps the calls paired.
        TearDown();
        SetUp();
        c.reach(*W);
        // Must be taken before Repaint, as it holds what the operations themselves drew.
        const TBitmap drawn = W->Picture();
        W->Repaint();
        auto ignored = [&](int x, int y) {
            for (const TRect& r : c.leftAlone)
                if (r.Contains(x, y))
                    return true;
            return false;
        };
        // Both loops stop at the first difference, so a state that fails reports one pixel rather
        // than up to 359 * 500 of them.
        for (int y = 0, diffs = 0; y < 500 && diffs == 0; ++y)
            for (int x = 0; x < 359 && diffs == 0; ++x)
                if (!ignored(x, y) && drawn.Canvas().Pixel(x, y) != Pixel(x, y)) {
                    ADD_FAILURE() << c.state << ": first difference at (" << x << ", " << y << ")";
                    ++diffs;
                }
    }
}

// A repaint copies again only what may differ from the background it copied last, and leaves
// the glass to the stones that cover it: after every change it must still show each pixel as a
// repaint from the whole background does.
TEST_F(PanelsTest, ARepaintAfterChangesShowsWhatARepaintFromTheWholeBackgroundShows) {
    // Empties about a third of the cells, by a pattern that moves with the turn, and fills the
    // rest with kinds from 1 to kKinds. Column 2, row 3 holds a stone on turn 0 (5 % 3 is 2) and
    // is empty on turn 1 (6 % 3 is 0), so the background must reappear there.
    auto arrange = [](TGameWindow& w, int turn) {
        TGameState& s = GameOf(w).Arrange();
        for (int col = 1; col <= s.Game.Columns; ++col)
            for (int row = 1; row <= s.Game.Rows; ++row)
                s.Glass(col, row) =
                    std::uint8_t((col + row + turn) % 3 == 0 ? 0 : (col * row + turn) % kKinds + 1);
        for (int k = 1; k <= kKinds; ++k)
            s.Game.Tallies[size_t(k)] = (k + turn) % 12;
        s.Game.Score = 100 * turn;
    };
    // Stones drawn half into what lies under them cover nothing.
    for (auto style : {TImageList::TDrawingStyle::dsNormal, TImageList::TDrawingStyle::dsSelected})
        for (bool paused : {false, true}) {
            TearDown();
            SetUp();
            GameOf(*W).NewGame();
            W->WindowParts().glassImg.DrawingStyle = style;
            // The window is kept through all four turns, so each repaint starts from the picture
            // and the remembered state that the previous turn left.
            for (int turn = 0; turn < 4; ++turn) {
                arrange(*W, turn);
                // Only turn 2 can be paused, which makes the stones vanish and then return on turn
                // 3 with a different pattern.
                GameOf(*W).Arrange().Game.Paused = paused && turn == 2;
                // The second call finds nothing changed since the first and must still leave a
                // correct picture.
                W->Repaint();
                W->Repaint();
                const TBitmap drawn = W->Picture();
                W->Picture().ScanLine(0)[0] ^= 1; // past the canvas: the next repaint copies all
                W->Repaint();
                int diffs = 0;
                for (int y = 0; y < 500 && diffs == 0; ++y)
                    for (int x = 0; x < 359 && diffs == 0; ++x)
                        if (drawn.Canvas().Pixel(x, y) != Pixel(x, y)) {
                            ADD_FAILURE() << "style " << int(style) << ", turn " << turn
                                          << ": first difference at (" << x << ", " << y << ")";
                            ++diffs;
                        }
            }
        }
}

// The glass, the tallies, the status panel and the controls are each kept as drawn last and
// drawn again only when what they show changes: a window that has lived through changes, with
// other drawings over them between its repaints, shows what a new window shows at once.
TEST_F(PanelsTest, AWindowThatLivedThroughChangesShowsWhatANewWindowShows) {
    // SoundSwaps is a running total since the window was set up, not the number of swaps to make
    // on that turn.
    struct TTurn {
        int Seed;
        bool Paused;
        TImageList::TDrawingStyle Style;
        int SoundSwaps;
    };
    // The last two turns differ in the drawing style alone, so the glass must be drawn again even
    // though no cell, tally or score has changed.
    const TTurn turns[] = {{0, false, TImageList::TDrawingStyle::dsNormal, 0},
                           {1, false, TImageList::TDrawingStyle::dsNormal, 1},
                           {2, true, TImageList::TDrawingStyle::dsNormal, 1},
                           {3, false, TImageList::TDrawingStyle::dsSelected, 2},
                           {3, false, TImageList::TDrawingStyle::dsNormal, 2}};
    auto arrange = [](TGameWindow& w, const TTurn& t) {
        TGameState& s = GameOf(w).Arrange();
        for (int col = 1; col <= s.Game.Columns; ++col)
            for (int row = 1; row <= s.Game.Rows; ++row)
                s.Glass(col, row) = std::uint8_t(
                    (col + row + t.Seed) % 3 == 0 ? 0 : (col * row + t.Seed) % kKinds + 1);
        for (int k = 1; k <= kKinds; ++k)
            s.Game.Tallies[size_t(k)] = (k + t.Seed) % 12;
        s.Game.Score = 100 * t.Seed;
        s.Game.Paused = t.Paused;
        w.WindowParts().glassImg.DrawingStyle = t.Style;
    };
    std::vector<TBitmap> lived;
    GameOf(*W).NewGame();
    int swaps = 0;
    for (const TTurn& t : turns) {
        // Makes only the swaps still lacking: with totals 0, 1, 1, 2, 2 it runs once on the second
        // turn and once on the fourth.
        for (; swaps < t.SoundSwaps; ++swaps)
            W->WindowParts().Controls.SwapSoundIcon();
        arrange(*W, t);
        W->Repaint();
        // Drawings over each kept part, as the game makes them between repaints.
        W->View().ShowPaused();
        W->WindowParts().Controls.DrawControl(ctPause, true);
        W->WindowParts().Controls.DrawControl(ctAbout, true);
        // Eleven colours all ten slots of kind 1. The arrange call below then restores the state
        // of the last repaint, so comparing states alone would find nothing to redraw; the repaint
        // must also notice that the kept parts were drawn over.
        GameOf(*W).Arrange().Game.Tallies[1] = 11;
        W->View().ShowTallies();
        arrange(*W, t);
        W->Repaint();
        lived.push_back(W->Picture());
    }
    // The pictures can be compared only after the first window has gone through all its turns,
    // since W is replaced here for each one.
    for (std::size_t i = 0; i < std::size(turns); ++i) {
        TearDown();
        SetUp();
        GameOf(*W).NewGame();
        // A new window starts without swaps, so it makes the turn's whole total: two for the last
        // turn, where the first window made none.
        for (int k = 0; k < turns[i].SoundSwaps; ++k)
            W->WindowParts().Controls.SwapSoundIcon();
        arrange(*W, turns[i]);
        // A write to the background: every kept part is drawn again from it.
        W->WindowParts().FieldBitmap.ScanLine(0);
        W->Repaint();
        for (int y = 0, diffs = 0; y < 500 && diffs == 0; ++y)
            for (int x = 0; x < 359 && diffs == 0; ++x)
                if (lived[i].Canvas().Pixel(x, y) != Pixel(x, y)) {
                    ADD_FAILURE() << "turn " << i << ": first difference at (" << x << ", " << y
                                  << ")";
                    ++diffs;
                }
    }
}
