/*
 * Turns an act into a fixed lower-case English name for tests and messages. The name leaves out
 * the input's Value, so Speed at 2 and at 8 both read "speed".
 */
#include "input/player_input.h"

const char* ActName(TAct act) {
    // Each enumerator has its own case and there is no default, so a compiler that warns about
    // unhandled enumerators can point out a new act without a name.
    switch (act) {
    case TAct::None:
        return "none";
    case TAct::ShiftLeft:
        return "shift left";
    case TAct::ShiftRight:
        return "shift right";
    case TAct::Rotate:
        return "rotate";
    case TAct::Drop:
        return "drop";
    case TAct::NewGame:
        return "new game";
    case TAct::Pause:
        return "pause";
    case TAct::TopTen:
        return "top ten";
    case TAct::Exit:
        return "exit";
    case TAct::Help:
        return "help";
    case TAct::Sound:
        return "sound";
    case TAct::Type:
        return "type";
    case TAct::Enter:
        return "enter";
    case TAct::RubOut:
        return "rub out";
    case TAct::MarkLetter:
        return "mark letter";
    case TAct::Yes:
        return "yes";
    case TAct::No:
        return "no";
    case TAct::ChooseKind:
        return "choose kind";
    case TAct::PrevKind:
        return "previous kind";
    case TAct::NextKind:
        return "next kind";
    case TAct::PickKind:
        return "pick kind";
    case TAct::Close:
        return "close";
    case TAct::RowUp:
        return "row up";
    case TAct::RowDown:
        return "row down";
    case TAct::Watch:
        return "watch";
    case TAct::Speed:
        return "speed";
    case TAct::Race:
        return "race";
    case TAct::Today:
        return "today";
    }
    // Reached only by a number cast to TAct that matches no enumerator; the result is still a
    // valid string, never null.
    return "?";
}
