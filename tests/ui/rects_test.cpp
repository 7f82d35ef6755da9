// What is left of an area when rectangles are cut out of it: every pixel outside the holes in
// exactly one rectangle, none inside them, and bands grown together where they can be.
#include "base/rects.h"
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct TCase {
    const char* Name;
    TRect All;
    std::vector<TRect> Holes;
    std::size_t Pieces; // how many rectangles are left
};

void PrintTo(const TCase& c, std::ostream* os) {
    *os << c.Name;
}

class RectsOutsideTest : public ::testing::TestWithParam<TCase> {};

TEST_P(RectsOutsideTest, CoverWhatNoHoleCoversOnce) {
    const TCase& c = GetParam();
    const std::vector<TRect> out = RectsOutside(c.All, c.Holes);
    EXPECT_EQ(out.size(), c.Pieces);
    for (int y = c.All.Top - 2; y < c.All.Bottom + 2; ++y)
        for (int x = c.All.Left - 2; x < c.All.Right + 2; ++x) {
            bool inHole = false;
            for (const TRect& h : c.Holes)
                inHole = inHole || h.Contains(x, y);
            int times = 0;
            for (const TRect& r : out)
                times += r.Contains(x, y);
            const int want = c.All.Contains(x, y) && !inHole ? 1 : 0;
            ASSERT_EQ(times, want) << "(" << x << ", " << y << ")";
        }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RectsOutsideTest,
    ::testing::Values(
        TCase{"NoHoles", Rect(0, 0, 10, 8), {}, 1},
        TCase{"AHoleInTheMiddle", Rect(0, 0, 10, 8), {Rect(3, 2, 6, 5)}, 4},
        TCase{"AHoleOverAnEdge", Rect(0, 0, 10, 8), {Rect(-4, 2, 5, 12)}, 2},
        TCase{"TheWholeArea", Rect(0, 0, 10, 8), {Rect(-1, -1, 11, 9)}, 0},
        TCase{"AnEmptyHole", Rect(0, 0, 10, 8), {Rect(4, 4, 4, 6)}, 1},
        TCase{"AHoleOutside", Rect(0, 0, 10, 8), {Rect(20, 0, 30, 8)}, 1},
        TCase{"AHoleInsideAnother", Rect(0, 0, 10, 8), {Rect(1, 1, 9, 6), Rect(3, 2, 5, 4)}, 4},
        TCase{"ABandNarrowerThanTheOneAboveIt",
              Rect(0, 0, 10, 30),
              {Rect(4, 0, 6, 30), Rect(6, 10, 10, 20)},
              5},
        TCase{"OverlappingHoles",
              Rect(0, 0, 12, 10),
              {Rect(1, 1, 6, 6), Rect(4, 3, 9, 8), Rect(2, 7, 3, 9)},
              13},
        // The main window's: the glass, the tallies, the status panel, the
        // buttons and the icons.
        TCase{"TheWindowsParts",
              Rect(0, 0, 359, 500),
              {Rect(15, 30, 183, 486), Rect(195, 266, 344, 479), Rect(235, 40, 359, 115),
               Rect(213, 130, 333, 254), Rect(214, 5, 354, 25)},
              21}),
    [](const ::testing::TestParamInfo<TCase>& info) { return std::string(info.param.Name); });

} // namespace
