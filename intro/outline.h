// The outline of the intro window: a text file of alternating X and Y lines, one integer each.
#pragma once
#include "base/types.h"
#include <string>
#include <vector>

// The most points an outline may have, and the fewest that make a shape.
constexpr int kMaxOutlinePoints = 101;
constexpr int kMinOutlinePoints = 3;

// Reads the points in file order. Each line is read as the decimal number "0" + line, so an
// empty line is 0; an empty file gives the single point 0,0. Throws EInOutError when the file
// cannot be opened or is not a regular file (a named pipe is refused at once, never waited
// on), EConvertError for a line that is not a number (the message shows the line escaped and
// cut short), for an odd count of lines (a last X without its Y), and when the file holds more
// than kMaxOutlinePoints points (reading stops there).
std::vector<TPoint> ReadOutline(const std::string& path);

// Reads the outline and checks that it makes a shape: at least kMinOutlinePoints points.
std::vector<TPoint> ReadWindowOutline(const std::string& path);
