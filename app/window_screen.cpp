#include "app/window_screen.h"
#include "base/exceptions.h"
#include "platform/application.h"
#include "platform/clock.h"

TWindowScreen::TWindowScreen(TForm& window, TWindowParts& parts, TRecordedGame& game)
    : Window(window), Parts(parts), Game(game) {
    mover.OnTimer = [this] { Game.FallTick(); };
    TopTenKeeper.OnDone = [this](TTopTenWait what, int) {
        if (what == twStore)
            Game.Play.ResultStored(KeptTopTen);
        else
            Game.Play.TopTenLoaded(KeptTopTen);
    };
    TopTenKeeper.OnFailed = [this](TTopTenWait what, const std::string& error) {
        if (what == twStore)
            Game.Play.StoreFailed(error);
        else
            Game.Play.LoadFailed(error);
    };
}

void TWindowScreen::PaintAll() {
    const TGame& g = Play().Game();
    // The background first. Where the window holds it already but for what was drawn since,
    // and the glass is drawn whole by DrawGlass, the background around the glass is enough:
    // the glass's stones cover what the last repaint drew there, and its empty cells are
    // copied from the background as they are drawn.
    TCanvas& canvas = Window.Canvas();
    const TCanvas& field = Parts.FieldBitmap.Canvas();
    if (canvas.HoldsCopyOf(field) && Parts.GlassView.CoversGlass()) {
        const TRect glass = Parts.GlassView.GlassRect();
        const int w = canvas.Width(), h = canvas.Height();
        // All of the window is repainted, as the whole copy would say.
        if (canvas.OnChange)
            canvas.OnChange(Bounds(0, 0, w, h));
        for (const TRect& r :
             {Rect(0, 0, w, glass.Top), Rect(0, glass.Top, glass.Left, glass.Bottom),
              Rect(glass.Right, glass.Top, w, glass.Bottom), Rect(0, glass.Bottom, w, h)})
            canvas.CopyRect(r, field, r);
    } else {
        canvas.Draw(0, 0, Parts.FieldBitmap);
    }
    Parts.GlassView.DrawGlass();
    Parts.Panels.DrawTallyStones(kKinds);
    ShowTallies();
    Parts.Controls.DrawAll();
    if (g.Playing)
        Parts.GlassView.DrawNextPiece(true);
    ShowStatus();
    if (g.Paused && !g.TopTenShown)
        Parts.Panels.ShowPausedText();
    if (g.TopTenShown)
        ShowList();
    if (g.EnteringName)
        AskForName();
    if (g.OopsShown)
        Parts.Panels.ShowOops();
    if (!g.Playing && !g.EnteringName && !g.TopTenShown)
        Parts.Panels.ShowPressStart();
}

// ---- the view ----

void TWindowScreen::ShowGlass() {
    Parts.GlassView.DrawGlass();
}

void TWindowScreen::ShowPiece() {
    Parts.GlassView.DrawPiece();
}

void TWindowScreen::ShowNextKinds() {
    Parts.GlassView.DrawNextPiece(true);
}

void TWindowScreen::HideNextKinds() {
    Parts.GlassView.EraseNextPiece();
}

void TWindowScreen::ShowFaded(int col, int row) {
    Parts.GlassView.DrawFaded(col, row);
}

void TWindowScreen::Wait(int ms) {
    Clock().Sleep(ms);
}

void TWindowScreen::ShowPaused() {
    Parts.GlassView.ClearGlassArea();
    Parts.Panels.ShowPausedText();
}

void TWindowScreen::ShowGameOver() {
    Parts.Panels.ShowOops();
    Parts.Panels.ShowPressStart();
}

void TWindowScreen::ShowStatus() {
    const TTopTenEntry& best = Play().TopTen()[1];
    Parts.Panels.DrawStatus(best.Score, best.Name(), Play().Game().Place, Play().Game().Score);
}

void TWindowScreen::ShowTallies() {
    Parts.Panels.DrawTallies(Play().Game().Tallies, kKinds);
}

void TWindowScreen::RepaintAll() {
    Window.Repaint();
}

void TWindowScreen::AskForName() {
    Parts.TopTenScreen.ShowNameEntry(Play().Game().PlayerName, Play().Game().Place,
                                     Play().Mode() == TMode::NameWaits);
}

void TWindowScreen::ShowNameLonger() {
    Parts.TopTenScreen.DrawTypedName(Play().Game().PlayerName);
}

void TWindowScreen::ShowNameShorter() {
    Parts.TopTenScreen.EraseLastLetter(Play().Game().PlayerName);
}

void TWindowScreen::ShowStoreWaiting() {
    Parts.TopTenScreen.ShowStoreWaiting();
}

void TWindowScreen::ShowList() {
    Parts.GlassView.DrawGlass();
    Parts.TopTenScreen.ShowTopTen(Play().TopTen(), Parts.GlassView.GlassRect(),
                                  Play().Game().Paused, Play().Game().Playing,
                                  Play().TopTenWaits());
}

void TWindowScreen::PlayTune(const std::string& fileName, bool interrupt) {
    Parts.Tunes.PlayTune(fileName, interrupt);
}

// ---- the services ----

int TWindowScreen::ChooseBonusKind() {
    return Parts.BonusWindow.ChooseKind();
}

bool TWindowScreen::Ask(const std::string& question) {
    return Application->MessageBox(question, "Gemstack", MB_YESNO) == IDYES;
}

void TWindowScreen::StartFall(int intervalMs) {
    mover.SetInterval(intervalMs);
    mover.SetEnabled(true);
}

void TWindowScreen::StopFall() {
    mover.SetEnabled(false);
}

std::uint32_t TWindowScreen::TimeOfDayMs() {
    return Clock().TimeOfDayMs();
}

bool TWindowScreen::LoadTopTen(TTopTenTable& table) {
    KeptTopTen = table;
    if (!TopTenKeeper.Load())
        return false;
    table = KeptTopTen;
    return true;
}

bool TWindowScreen::SaveTopTen(TTopTenTable& table, const std::string& name, std::int32_t score) {
    KeptTopTen = table;
    if (TopTenKeeper.Store(name, score) == kTopTenBusy)
        return false;
    table = KeptTopTen;
    return true;
}

void TWindowScreen::StoreWaitingResult() {
    // A watched game is the replay's: it has no result to store.
    if (Game.Watching())
        return;
    constexpr const char* kNotStored = ".\nYour result is not stored";
    // Leaving at the name entry stores the result first, as Enter would have.
    try {
        if (Game.Play.StoreResultOnLeaving())
            return;
    } catch (const EInOutError& e) {
        Application->ShowException(e.what() + std::string(kNotStored));
        return;
    }
    if (Play().Mode() != TMode::NameWaits)
        return;
    // Leaving must not drop the result silently: one last try, waiting for the lock as long as a
    // store at once may.
    TopTenKeeper.Cancel();
    TTopTenTable table = Play().TopTen();
    try {
        StoreTopTenResult(table, kTopTenFile, Play().Game().PlayerName, Play().Game().Score);
    } catch (const EInOutError& e) {
        Application->ShowException(e.what() + std::string(kNotStored));
    }
}
