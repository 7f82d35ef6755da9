/*
 * Cuts the area into horizontal bands at each clipped hole's top and bottom, then sweeps each band
 * left to right for the gaps between holes. Gaps that match the band just above extend its
 * rectangles instead of adding new ones, so the result runs top to bottom, then left to right.
 */
#include "base/rects.h"
#include <algorithm>

std::vector<TRect> RectsOutside(const TRect& all, std::span<const TRect> holes) {
    std::vector<TRect> cut;
    std::vector<int> edges{all.Top, all.Bottom};
    for (const TRect& h : holes) {
        const TRect c = Rect(std::max(h.Left, all.Left), std::max(h.Top, all.Top),
                             std::min(h.Right, all.Right), std::min(h.Bottom, all.Bottom));
        // A hole outside the area clips to an inverted rectangle; its edges would add bands beyond
        // the area.
        if (c.Left >= c.Right || c.Top >= c.Bottom)
            continue;
        cut.push_back(c);
        edges.push_back(c.Top);
        edges.push_back(c.Bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::vector<TRect> out;
    std::size_t bandStart = 0; // where the rectangles of the band above begin in out
    // Area (0,0,10,10) with hole (3,3,6,6) has edges 0, 3, 6, 10 and yields (0,0,10,3), (0,3,3,6),
    // (6,3,10,6), (0,6,10,10).
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const int top = edges[i], bottom = edges[i + 1];
        std::vector<std::pair<int, int>> spans; // the holes across this band, left to right
        // No hole edge lies inside a band, so a hole spans its full height or misses it.
        for (const TRect& c : cut)
            if (c.Top <= top && bottom <= c.Bottom)
                spans.emplace_back(c.Left, c.Right);
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<int, int>> free;
        int x = all.Left;
        for (const auto& [left, right] : spans) {
            if (left > x)
                free.emplace_back(x, left);
            // Holes may overlap: after 0-50, a nested 10-20 must not pull x back.
            x = std::max(x, right);
        }
        if (x < all.Right)
            free.emplace_back(x, all.Right);
        // The same spans as the band just above: those grow down.
        const std::size_t above = out.size() - bandStart;
        bool same = above == free.size();
        for (std::size_t k = 0; same && k < free.size(); ++k) {
            const TRect& r = out[bandStart + k];
            same = r.Left == free[k].first && r.Right == free[k].second;
        }
        if (same && above > 0) {
            for (std::size_t k = 0; k < free.size(); ++k)
                out[bandStart + k].Bottom = bottom;
            continue;
        }
        // Moves on even when the band is fully covered, so rectangles never grow across it.
        bandStart = out.size();
        for (const auto& [left, right] : free)
            out.push_back(Rect(left, top, right, bottom));
    }
    return out;
}
