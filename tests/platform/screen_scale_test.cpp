// The whole scale of each screen, chosen from the desktop's settings and the screen's free area
// before the toolkit starts.
#include "screen_scale.h"
#include <gtest/gtest.h>

namespace {

// The window's size at scale 1, so scale 2 needs 718 by 1000 and scale 3 needs 1077 by 1500.
constexpr TPoint kMain{359, 500};

TEST(ScreenScaleTest, AListGivesAScreenItsFactorByNameOrByPlace) {
    struct TCase {
        const char* List;
        const char* Name;
        int Index;
        double Factor;
    };
    // A place counts from 0, and named entries take one too: in "DP-1=2;1.25" the bare 1.25 stands
    // at place 1. A factor of 0 means the list gives the screen none, as when the name or place is
    // not there or the value is no positive number.
    const TCase cases[] = {
        {"1.5", "screen", 0, 1.5},
        {"screen=1.5;", "screen", 0, 1.5},
        {"screen=1.5;", "HDMI-1", 0, 0},
        {"2;1.5", "DP-2", 1, 1.5},
        {"DP-1=2;HDMI-1=3", "HDMI-1", 1, 3},
        {"DP-1=2;1.25", "x", 1, 1.25},
        {"", "screen", 0, 0},
        {"abc", "screen", 0, 0},
        {"screen=-2", "screen", 0, 0},
        {"2", "screen", 1, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ListedScreenFactor(c.List, c.Name, c.Index), c.Factor)
            << c.List << " for " << c.Name << " at " << c.Index;
}

TEST(ScreenScaleTest, AListIsMadeWholeKeepingItsNamesAndOrder) {
    EXPECT_EQ(WholeScreenFactors("1.5"), "2");
    EXPECT_EQ(WholeScreenFactors("screen=1.5;"), "screen=2;");
    // Halves go up, 2.5 to 3, while 1.25 goes down to 1; an entry that is no number is passed on
    // as it stands.
    EXPECT_EQ(WholeScreenFactors("DP-1=1.25;2.5;bad"), "DP-1=1;3;bad");
    EXPECT_EQ(WholeScreenFactors(""), "");
}

TEST(ScreenScaleTest, TheScaleIsLoweredUntilTheWindowFits) {
    EXPECT_EQ(FittingScale(2, {1024, 768}, kMain), 1);
    EXPECT_EQ(FittingScale(2, {3840, 2400}, kMain), 2);
    // Scale 3 needs a height of 1500 and 1100 is free, so it drops to 2, whose 718 by 1000 fits.
    EXPECT_EQ(FittingScale(3, {1400, 1100}, kMain), 2);
    EXPECT_EQ(FittingScale(2, {718, 1000}, kMain), 2) << "exactly the screen";
    // One pixel too narrow for 718, though the height still fits: both sides must.
    EXPECT_EQ(FittingScale(2, {717, 1000}, kMain), 1);
    EXPECT_EQ(FittingScale(1, {300, 300}, kMain), 1) << "never below 1, fitting or not";
}

// Each X screen gets its own whole factor by name, the dpi then left out; fonts follow that.
TEST(ScreenScaleTest, EachScreenIsToldItsWholeFittingScaleByName) {
    struct TCase {
        TScaleAsked Asked;
        double Dpi;
        std::vector<int> Scales;
        std::string ScaleFactor, ScreenFactors;
    };
    const TXScreenFacts two{
        0, {{"big", Bounds(0, 0, 3840, 2400)}, {"small", Bounds(3840, 0, 1024, 768)}}};
    // A dpi of 96 counts as 1, so 144 asks for 1.5, made 2; the small screen has room only for 1.
    // A screen's listed factor replaces the dpi: big=1.25 at 192 gives 1. ScaleFactor multiplies
    // each screen's factor, so with "2" kept, the small screen is told 0.5 to end at 1.
    const TCase cases[] = {
        {{}, 144, {2, 1}, "", "big=2;small=1"},
        {{}, 0, {1, 1}, "", "big=1;small=1"},
        {{}, 288, {3, 1}, "", "big=3;small=1"},
        {{"", "", false}, 144, {1, 1}, "", "big=1;small=1"},
        {{"", "1.5", true}, 96, {2, 1}, "", "big=2;small=1"},
        {{"", "small=1.5;big=1.25", true}, 192, {1, 1}, "", "big=1;small=1"},
        {{"2", "", true}, 96, {2, 1}, "2", "big=1;small=0.5"},
        {{"1.25", "", true}, 144, {2, 1}, "1", "big=2;small=1"},
    };
    for (const TCase& c : cases) {
        TXScreenFacts facts = two;
        facts.Dpi = c.Dpi;
        const TScaleTold told = ChooseScales(c.Asked, facts, kMain);
        SCOPED_TRACE(c.Asked.ScaleFactor + " | " + c.Asked.ScreenFactors + " | " +
                     std::to_string(c.Dpi));
        EXPECT_EQ(told.Scales, c.Scales);
        EXPECT_EQ(told.ScaleFactor, c.ScaleFactor);
        EXPECT_EQ(told.ScreenFactors, c.ScreenFactors);
        // Holds also for the rows that ask for the dpi, since the factors by name already include
        // it.
        EXPECT_FALSE(told.UseDpi);
    }
}

TEST(ScreenScaleTest, WithNoScreensKnownTheFactorsAskedAreOnlyMadeWhole) {
    const TScaleTold told = ChooseScales({"1.5", "DP-1=1.5;", true}, {}, kMain);
    EXPECT_EQ(told.ScaleFactor, "2");
    EXPECT_EQ(told.ScreenFactors, "DP-1=2;");
    // With no screen to work a factor out for, the wish to use the dpi is handed on instead.
    EXPECT_TRUE(told.UseDpi);
    EXPECT_TRUE(told.Scales.empty());
    // A factor nobody asked for stays empty and does not become "1".
    EXPECT_EQ(ChooseScales({}, {}, kMain).ScaleFactor, "");
}

} // namespace
