// The game's own mouse cursors, registered once at start-up under these ids.
#pragma once

enum TCursorId { crHand = 1, crCoolArrow = 2, crCoolCross = 3 };

// Registers the three cursors from their pictures, with their hot spots.
void RegisterGameCursors();
