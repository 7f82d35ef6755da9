// The top ten on the main window: the name entry after a game that earned a place, and the list
// over the emptied glass. It draws only; the table, the typed name and the modes are the
// window's, handed in at each call.
#pragma once
#include "platform/form.h"
#include "topten/topten_table.h"
#include "ui/bitmap_font.h"
#include <array>
#include <string>

// The results of the list whose replays can be watched, and the one chosen by the keys (0 for
// none).
struct TListMarks {
    std::array<bool, 11> Marked{}; // by place, 1..10
    int Chosen = 0;
    // What a marked result's game was played as, by place: a game of its own, or a challenge
    // (TListChallenge), whose mark says which.
    std::array<std::uint8_t, 11> Challenge{};
};
enum TListChallenge : std::uint8_t { lcNone = 0, lcRace = 1, lcDay = 2 };

class TTopTenScreen {
public:
    TTopTenScreen(TForm& form, const TBitmap& background, const TBitmapFont& font);

    // The texts of the name entry, the place taken, and the name typed so far underlined; with
    // waiting, the line that says the result waits for the file.
    void ShowNameEntry(const std::string& name, int place, bool waiting = false);
    // The line that says the result waits for the file, under the name entry's tips.
    void ShowStoreWaiting();
    // The name and its underline again, after a letter was added.
    void DrawTypedName(const std::string& name);
    // The name again, after its last letter was taken away: the letter's place is wiped.
    void EraseLastLetter(const std::string& name);
    // Marks the name's last letter as the one a pad is choosing (on), or takes the mark away:
    // two rows in the underline's pen, LetterMarkBelow pixels under the underline, as wide as
    // the letter. The mark stays with that letter through the name's redraws and the entry's
    // repaints, and goes by itself once the name's length changes or the list is shown.
    void MarkLastLetter(const std::string& name, bool on);
    static constexpr int LetterMarkBelow = 2;
    static constexpr int LetterMarkRows = 2;
    // The list on the cells of listArea, and under it what the player can do: continue a
    // paused game or begin a new one. With waiting, a line under the title says that the list
    // waits for the file. With marks, a result that can be watched has its mark before its
    // score, and the chosen one is underlined.
    void ShowTopTen(const TTopTenTable& table, const TRect& listArea, bool paused, bool playing,
                    bool waiting = false, const TListMarks* marks = nullptr);

    // What the waiting line says, and where it stands on each screen.
    static constexpr const char* WaitingText = "File in use, waiting...";
    static constexpr TPoint EntryWaitingPos{16, 290};
    static constexpr TPoint ListWaitingPos{35, 70};

private:
    // The typed name; returns its width modulo 256, as the underline uses.
    int DrawName(const std::string& name);
    void DrawUnderline(int width);
    // The mark drawn under the last letter of name while it is the letter marked; wiped, and
    // forgotten, once the name has another length.
    void KeepMark(const std::string& name);
    void WipeMark();
    // Beside a challenge's mark, left of it, its right edge at right: a second triangle for a
    // race, a dot for the day's stones.
    void DrawChallengeMark(int right, int top, std::uint8_t challenge);
    // The mark of a result with a replay, its right edge at right, on the line at top.
    void DrawMark(int right, int top);

    TForm& Form;
    const TBitmap& Background;
    const TBitmapFont& Font;
    // The length of the name whose last letter is marked (0: none), and where the mark is.
    std::size_t MarkedLength = 0;
    TRect MarkRect{};
};
