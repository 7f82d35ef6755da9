#include "app/window_screen.h"
#include "replay/replay_store.h"
#include "base/exceptions.h"
#include "base/rects.h"
#include "platform/application.h"
#include "platform/clock.h"
#include <cstdio>

TWindowScreen::TWindowScreen(TForm& window, TWindowParts& parts, TRecordedGame& game,
                             TReplaysShown& replays)
    : Window(window), Parts(parts), Game(game), Replays(replays) {
    mover.OnTimer = [this] { Game.FallTick(); };
    TopTenKeeper.OnDone = [this](TTopTenWait what, int) {
        if (what == twStore) {
            ClearResultWaiting(ResultReplay);
            // A store of the game's end that went in while the name is typed is the game's
            // business only once Enter waits for it.
            Game.ResultStored(KeptTopTen);
        } else
            Game.TopTenLoaded(KeptTopTen);
    };
    TopTenKeeper.OnFailed = [this](TTopTenWait what, const std::string& error) {
        if (what == twStore)
            Game.StoreFailed(error);
        else
            Game.LoadFailed(error);
    };
}

const TGameplay& TWindowScreen::Shown() const {
    const TGameplay* replay = Replays.ReplayShown();
    return replay ? *replay : Player();
}

void TWindowScreen::PaintAll() {
    const TGame& g = Shown().Game();
    // The background first. Where the window holds it already but for what was drawn since,
    // only the background outside the glass, the tallies, the status panel and the controls:
    // each of those is drawn whole from a picture of its own.
    TCanvas& canvas = Window.Canvas();
    const TCanvas& field = Parts.FieldBitmap.Canvas();
    if (canvas.HoldsCopyOf(field)) {
        const int w = canvas.Width(), h = canvas.Height();
        // All of the window is repainted, as the whole copy would say.
        if (canvas.OnChange)
            canvas.OnChange(Bounds(0, 0, w, h));
        const TRect whole[] = {Parts.GlassView.GlassRect(), TalliesRect(kKinds), kStatusPanel,
                               kButtonsRect, kIconsRect};
        for (const TRect& r : RectsOutside(Bounds(0, 0, w, h), whole))
            canvas.CopyRect(r, field, r);
    } else {
        canvas.Draw(0, 0, Parts.FieldBitmap);
    }
    Parts.GlassView.DrawGlass();
    ShowTallies();
    Parts.Controls.DrawAll();
    if (g.Playing)
        Parts.GlassView.DrawNextPiece(true);
    ShowStatus();
    if (g.Paused && !g.TopTenShown)
        Parts.Panels.ShowPausedText();
    if (g.TopTenShown)
        DrawList(false);
    if (Replays.ReplayShown()) {
        // A replay never asks for a name: its end is its own.
        if (g.EnteringName || g.OopsShown)
            Parts.Panels.ShowReplayEnd(g.Score, g.Place);
        return;
    }
    if (g.EnteringName)
        AskForName();
    if (g.OopsShown)
        Parts.Panels.ShowOops();
    if (!g.Playing && !g.EnteringName && !g.TopTenShown)
        Parts.Panels.ShowPressStart();
    Replays.ShowWatchHint();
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
    Replays.ShowWatchHint();
}

void TWindowScreen::ShowStatus() {
    const TTopTenEntry& best = Shown().TopTen()[1];
    Parts.Panels.DrawStatus(best.Score, best.Name(), Shown().Game().Place, Shown().Game().Score,
                            Replays.ReplayShown() != nullptr);
}

void TWindowScreen::ShowTallies() {
    Parts.Panels.DrawTallies(Shown().Game().Tallies, kKinds);
}

void TWindowScreen::RepaintAll() {
    Window.Repaint();
}

void TWindowScreen::AskForName() {
    Parts.TopTenScreen.ShowNameEntry(Shown().Game().PlayerName, Shown().Game().Place,
                                     Shown().Mode() == TMode::NameWaits);
}

void TWindowScreen::ShowNameLonger() {
    Parts.TopTenScreen.DrawTypedName(Shown().Game().PlayerName);
}

void TWindowScreen::ShowNameShorter() {
    Parts.TopTenScreen.EraseLastLetter(Shown().Game().PlayerName);
}

void TWindowScreen::ShowStoreWaiting() {
    Parts.TopTenScreen.ShowStoreWaiting();
}

void TWindowScreen::ShowList() {
    DrawList(true);
}

void TWindowScreen::DrawList() {
    DrawList(false);
}

void TWindowScreen::DrawList(bool afresh) {
    Parts.GlassView.DrawGlass();
    Parts.TopTenScreen.ShowTopTen(Shown().TopTen(), Parts.GlassView.GlassRect(),
                                  Shown().Game().Paused, Shown().Game().Playing,
                                  Shown().TopTenWaits(), Replays.ListMarks(afresh));
    Replays.ShowWatchHint();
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
    // The result stored when its game ended takes the name; one that could not be is stored now.
    if (TopTenKeeper.Store(TTopTenResult{name, score, ResultTie}) == kTopTenBusy) {
        MarkResultWaiting(ResultReplay, name);
        return false;
    }
    ClearResultWaiting(ResultReplay);
    table = KeptTopTen;
    return true;
}

void TWindowScreen::StoreEndedResult(std::uint32_t tie) {
    ResultTie = 0;
    ResultReplay.clear();
    const TGameplay& play = Player();
    if (play.Mode() != TMode::NameEntry || tie == 0)
        return;
    ResultTie = tie;
    const std::string& began = play.Game().PlayerName;
    KeptTopTen = play.TopTen();
    try {
        TopTenKeeper.Store(
            TTopTenResult{began.empty() ? kDefaultTopTenName : began, play.Game().Score, tie});
    } catch (const EInOutError& e) {
        // Enter stores it again, and says what is wrong then.
        std::fprintf(stderr, "gemstack: the result is not stored yet: %s\n", e.what());
    }
}

void TWindowScreen::EndedReplayWritten(const std::string& path) {
    if (ResultTie == 0)
        return;
    ResultReplay = path;
    if (TopTenKeeper.Waiting() == twStore) {
        const std::string& began = Player().Game().PlayerName;
        MarkResultWaiting(path, began.empty() ? kDefaultTopTenName : began);
    }
}

void TWindowScreen::StoreWaitingResult() {
    constexpr const char* kNotStored = ".\nYour result is not stored";
    // Leaving at the name entry stores the result first, as Enter would have.
    try {
        if (Game.StoreResultOnLeaving())
            return;
    } catch (const EInOutError& e) {
        Application->ShowException(e.what() + std::string(kNotStored));
        return;
    }
    if (Player().Mode() != TMode::NameWaits)
        return;
    // Leaving must not drop the result silently: one last try, waiting for the lock as long as a
    // store at once may.
    TopTenKeeper.Cancel();
    TTopTenTable table = Player().TopTen();
    try {
        StoreTopTenResult(table, kTopTenFile,
                          TTopTenResult{Player().Game().PlayerName, Player().Game().Score,
                                        ResultTie},
                          TopTenKeeper.Stored);
        ClearResultWaiting(ResultReplay);
    } catch (const EInOutError& e) {
        Application->ShowException(e.what() + std::string(kNotStored));
    }
}
