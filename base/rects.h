// Rectangles of one area left when others are cut out of it.
#pragma once
#include "base/types.h"
#include <span>
#include <vector>

// The parts of all that none of holes covers, as rectangles that do not overlap: bands between
// the holes' tops and bottoms, a band joined to the one above where their spans are the same.
std::vector<TRect> RectsOutside(const TRect& all, std::span<const TRect> holes);
