// Random play: the real main window driven by a seeded stream of every input it takes, with the
// invariants of the game checked after every event.
#include "game/rules.h"
#include "platform/keys.h"
#include "tests/support/game_fixture.h"
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>

namespace {

// The fixture's checks run after each random event, when the window has finished handling it. They
// read the state through G() and S(), so an event that leaves a half-done state behind is caught
// at once, not some events later.
class SoakTest : public GameFixture {
protected:
    // Stones stand on the floor without gaps, the falling piece apart.
    bool ColumnsGapFree() {
        // Rows are scanned from row 1 towards the floor, so an empty cell below a stone is a gap:
        // stones in rows 9 and 11 with row 10 empty give false.
        for (int col = 1; col <= G().Columns; ++col) {
            bool seenStone = false;
            for (int row = 1; row <= G().Rows; ++row) {
                // The piece's cells are skipped, counting neither as stone nor as empty. Otherwise
                // the air under a falling piece would look like a gap.
                const bool piece = G().Playing && S().Piece[0].Col == col &&
                                   row >= S().Piece[0].Row && row <= S().Piece[2].Row;
                if (piece)
                    continue;
                if (S().Glass(col, row) != 0)
                    seenStone = true;
                else if (seenStone)
                    return false;
            }
        }
        return true;
    }

    // An ASSERT here leaves only this function, so the caller must look at HasFatalFailure()
    // itself. lastScore carries the score from one event to the next.
    void CheckInvariants(std::uint64_t event, std::int32_t& lastScore) {
        SCOPED_TRACE("event " + std::to_string(event));
        for (int col = 1; col <= G().Columns; ++col)
            ASSERT_EQ(S().Glass(col, kGlassRows), 0);
        ASSERT_LE(S().RemovalCount, G().Columns * G().Rows);
        ASSERT_EQ(S().RemovalCount, 0) << "the removal list is empty between events";
        // Checked with or without a game in play, so the piece must hold valid kinds even then.
        for (const TPieceCell& c : S().Piece)
            ASSERT_TRUE(c.Kind >= 1 && c.Kind <= 8);
        for (int k = 1; k <= 8; ++k)
            ASSERT_GE(G().Tallies[k], 0);
        ASSERT_TRUE(ColumnsGapFree()) << GlassPicture();
        // A fall is allowed only to 0, as a new game makes it: 300 to 0 passes, 300 to 250 fails.
        if (G().Score < lastScore) {
            ASSERT_EQ(G().Score, 0) << "the score fell within a game";
        }
        lastScore = G().Score;
        ASSERT_EQ(std::filesystem::file_size("top10.gx"), 360u);
    }
};

TEST_F(SoakTest, RandomPlayKeepsEveryInvariant) {
    const char* seedText = std::getenv("GEMSTACK_SOAK_SEED");
    const char* eventsText = std::getenv("GEMSTACK_SOAK_EVENTS");
    // Text that is no number reads as 0. With 0 events the loop does not run at all.
    const std::uint32_t seed = seedText ? std::uint32_t(std::strtoul(seedText, nullptr, 10)) : 1;
    const std::uint64_t events = eventsText ? std::strtoull(eventsText, nullptr, 10) : 4000;
    std::mt19937 rng(seed);
    // Gives 0 to n - 1; n must be above 0. Every choice draws from the one generator, so a draw
    // added or removed changes all that follow for the same seed.
    auto pick = [&](int n) { return int(rng() % std::uint32_t(n)); };

    // The clock may jump backwards as well as forwards, during a sleep and before each event.
    FakeClock.OnSleep = [&](int) { FakeClock.Now = rng() % 86400000u; };
    int bonuses = 0, games = 0, names = 0;
    std::int32_t best = 0;
    OnBonus = [&](TBonus& bonus) {
        ++bonuses;
        // Mostly a choice, sometimes a click beside the icons.
        const int kind = 1 + pick(8);
        const TRect r = bonus.BonusRects[kind];
        if (pick(5) == 0)
            bonus.FormMouseUp(TMouseButton::mbLeft, 5, 5);
        // Sent after a click beside the icons too, so each bonus gets a click within the rectangle
        // of a kind from 1 to 8.
        bonus.FormMouseUp(TMouseButton(pick(3)), r.Left + pick(24), r.Top + pick(24));
    };
    OnAbout = [](Tintroduc& intro) { intro.FormClick(); };
    // VK_SPACE stands twice among the 14, so it comes up once in seven picks.
    const int keys[] = {
        VK_CLEAR, VK_UP,          'L',      VK_NUMPAD0 + 5, VK_LEFT,  'K',     VK_NUMPAD0 + 4,
        VK_RIGHT, VK_NUMPAD0 + 6, VK_OEM_1, VK_SPACE,       VK_SPACE, VK_DOWN, 'A'};
    const char typed[] = {'a', 'Z', '7', ' ', '~', '\t', 27, 8, 8, 13, 13, char(200)};
    // The controls, help and the window's end left out: the help viewer and a closed main
    // window are not part of play.
    const int controls[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 255};

    std::int32_t lastScore = G().Score;
    for (std::uint64_t e = 0; e < events; ++e) {
        FakeClock.Now = rng() % 86400000u;
        const bool wasEntering = G().EnteringName;
        const bool wasPlaying = G().Playing;
        const int roll = pick(100);
        if (roll < 30) {
            W->FormKeyUp(keys[pick(int(std::size(keys)))]);
        } else if (roll < 60) {
            if (W->FallTimer().Enabled()) // ticks arrive only while the timer runs
                W->FallTimer().Fire();
        } else if (roll < 66) {
            W->FormKeyPress(typed[pick(int(std::size(typed)))]);
        } else if (roll < 76) {
            // 255 is no index into HitRects but a spot at a fixed place, so it must be tested for
            // before the lookup.
            const int c = controls[pick(int(std::size(controls)))];
            const TRect r =
                c == 255 ? Bounds(40, 300, 10, 10) : W->WindowParts().Controls.HitRects[size_t(c)];
            // A rectangle without width or height would make pick divide by 0; max keeps the range
            // at 1 or more.
            W->FormMouseMove(r.Left + pick(std::max(1, r.Width())),
                             r.Top + pick(std::max(1, r.Height())));
        } else if (roll < 84) {
            const int c = controls[pick(int(std::size(controls)))];
            // Leaving is not part of play.
            Answers.push_back(c == 2 || pick(8) ? IDNO : IDYES);
            const TRect r =
                c == 255 ? Bounds(40, 300, 10, 10) : W->WindowParts().Controls.HitRects[size_t(c)];
            W->FormMouseUp(TMouseButton(pick(3)), r.Left + pick(std::max(1, r.Width())),
                           r.Top + pick(std::max(1, r.Height())));
            // An answer that no question used up must not be left for a question in a later event.
            Answers.clear();
        } else if (roll < 85) {
            W->FormDeactivate();
        } else if (roll < 86) {
            // Random games are short: give this one the tallies of a long game, so bonuses
            // come up too.
            for (int k = 1; k <= 8; ++k)
                G().Tallies[k] = std::max(G().Tallies[k], 9 + pick(12));
        } else {
            // The player's intent: start a game, continue a paused one, or drop.
            const int c = !G().Playing ? 0 : G().Paused ? 1 : -1;
            // While a name is being entered no control is clicked: one key in three is Enter, the
            // others add an x.
            if (c >= 0 && !G().EnteringName)
                W->FormMouseUp(TMouseButton::mbLeft,
                               W->WindowParts().Controls.HitRects[size_t(c)].Left + 1,
                               W->WindowParts().Controls.HitRects[size_t(c)].Top + 1);
            else if (G().EnteringName)
                W->FormKeyPress(pick(3) ? 'x' : 13);
            else
                W->FormKeyUp(VK_SPACE);
        }
        // Must come before CheckInvariants, which overwrites lastScore. A game restarted during
        // play shows only by its score: 450 falling to 0 counts as a start.
        const bool gameStarted = G().Playing && (!wasPlaying || G().Score < lastScore);
        CheckInvariants(e, lastScore);
        games += gameStarted;
        // Counts the change into name entry, not each event spent in it.
        names += !wasEntering && G().EnteringName;
        best = std::max(best, G().Score);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Errors.empty()) << Errors.front();
    }
    // Reached only when all events passed. Nothing asserts these counts; they show whether the run
    // came to bonuses and name entries at all.
    std::cout << events << " events, seed " << seed << ": " << games << " games, " << names
              << " name entries, " << bonuses << " bonuses, best score " << best << "\n";
}

} // namespace
