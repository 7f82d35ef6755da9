// The application object: title, help, hints, deactivation, message boxes, the default error
// report, minimising, the pointer's visibility, the table of custom cursors and the event loop.
#pragma once
#include "base/types.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct THintInfo {
    TPoint HintPos; // screen position of the hint window's top-left corner
};

enum TMessageBoxFlags { MB_OK = 0, MB_YESNO = 4, MB_ICONERROR = 16 };
enum TModalResult { IDOK = 1, IDYES = 6, IDNO = 7 };

class TApplication {
public:
    // desktopId, when given, is the id of the program's desktop entry: the desktop matches the
    // windows to the entry by it (the Wayland app id and the X11 window class). picturesAhead
    // names skin pictures (files, as TImageList::LoadStrip takes them) that the program loads at
    // its start: they are decoded beside the toolkit's own start-up. The toolkit's own options
    // (-platform, -display and the like) are taken out of argc and argv, as the toolkit does.
    // largestWindow is the size of the largest window, in the program's pixels: each screen's
    // whole scale is the desktop's, lowered until that window fits the screen's free area.
    TApplication(int& argc, char** argv, const std::string& desktopId = {},
                 const std::vector<std::string>& picturesAhead = {},
                 TPoint largestWindow = {359, 500});
    ~TApplication();

    std::string Title;
    std::string HelpFile;

    // The whole application lost the activation to another program.
    std::function<void()> OnDeactivate;
    // Raised just before a hint is shown; the handler may move it.
    std::function<void(std::string& hintText, bool& canShow, THintInfo& info)> OnShowHint;

    // The default error report: a box titled with Title, an error icon, OK, and the text.
    void ShowException(const std::string& message);
    // A message box; returns IDOK, IDYES or IDNO.
    int MessageBox(const std::string& text, const std::string& caption, int flags);
    // True while MessageBox shows a box.
    bool BoxShown() const;
    // Whether one of the program's own windows is the active one (a form or a box); false while
    // the help viewer or another program has the focus.
    bool OwnWindowActive() const;
    // Answers the box MessageBox shows as its buttons do: Yes (or OK) for yes, No (or OK) for
    // no. Nothing when no box shows.
    void AnswerBox(bool yes);
    // Opens HelpFile in the program's help viewer at the anchor topic.
    void HelpJump(const std::string& topic);
    // Hands a web or mailto: address to the desktop's default handler; the outcome is not checked.
    void OpenUrl(const std::string& url);
    void Minimize();
    // Hide and show the pointer over the program's windows; calls nest like a counter.
    void HideCursor();
    void ShowCursor();
    // Processes pending events once.
    void ProcessMessages();
    // Runs the event loop until Terminate. Meanwhile SIGTERM (a logout or shutdown), SIGHUP (a
    // closed terminal) and SIGINT (Ctrl+C) close the main window as the window manager's close
    // does, once, after answering the boxes and closing the modal forms in front of it (No, or
    // none chosen); without a main window shown they end the loop. Either way Run returns 0.
    int Run();
    void Terminate();

    // Test seams: when set, these take the place of the real boxes.
    std::function<int(const std::string& text, const std::string& caption, int flags)>
        MessageBoxHook;
    std::function<void(const std::string& message)> ErrorReportHook;
    std::function<void(const std::string& url)> OpenUrlHook;

    // Runs fn; an exception that escapes it goes to the default error report.
    static void Guard(const std::function<void()>& fn);

private:
    struct Impl;
    std::unique_ptr<Impl> P;
    int CursorHidden = 0;
};

extern TApplication* Application;

// The whole-number scale the windows are shown at for a screen's scale factor: the nearest,
// halves up (1.25 gives 1, 1.5 gives 2, 2.5 gives 3), never below 1.
int WholeScale(double factor);

// The text the error report shows: a full stop is appended when the last character's code is
// above that of the full stop.
std::string ErrorReportText(const std::string& message);

// Custom cursors by id, shared by every window of the program.
class TScreen {
public:
    static void RegisterCursor(int id, const std::string& resourceFile, int hotX, int hotY);
};
