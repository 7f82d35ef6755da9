/*
 * Keeps a drawing together with a note of its sources: while size and note stay the same, showing
 * it is one copy, otherwise the callback draws it first.
 */
#include "ui/kept_picture.h"
#include <charconv>

std::string DrawnFrom(std::initializer_list<std::int64_t> numbers, std::string_view text) {
    std::string note;
    char digits[24];
    for (const std::int64_t n : numbers) {
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        note.append(digits, end);
        // The space keeps {1, 23} and {12, 3} from giving the same note.
        note += ' ';
    }
    note += text;
    return note;
}

void TKeptPicture::Show(TCanvas& canvas, const TRect& where, const std::string& from,
                        const std::function<void(TCanvas&)>& draw) {
    if (Picture.Width() != where.Width() || Picture.Height() != where.Height()) {
        Picture = TBitmap(where.Width(), where.Height());
        Held = false;
    }
    if (!Held || From != from) {
        draw(Picture.Canvas());
        From = from;
        Held = true;
    }
    canvas.CopyRect(where, Picture.Canvas(), Bounds(0, 0, where.Width(), where.Height()));
}
