#include "app/window_screen.h"
#include "base/exceptions.h"
#include "base/rects.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "replay/replay_index.h"
#include "replay/replay_store.h"
#include <algorithm>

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
        DrawList();
    if (ShowsReplay()) {
        // A replay never asks for a name: its end is its own.
        if (g.EnteringName || g.OopsShown)
            ShowReplayEnd();
        return;
    }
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
    Clock().Sleep(ms / Pace);
}

void TWindowScreen::ShowPaused() {
    Parts.GlassView.ClearGlassArea();
    Parts.Panels.ShowPausedText();
}

void TWindowScreen::ShowGameOver() {
    if (ShowsReplay()) {
        ShowReplayEnd();
        return;
    }
    Parts.Panels.ShowOops();
    Parts.Panels.ShowPressStart();
}

void TWindowScreen::ShowStatus() {
    const TTopTenEntry& best = Shown().TopTen()[1];
    Parts.Panels.DrawStatus(best.Score, best.Name(), Shown().Game().Place, Shown().Game().Score,
                            ShowsReplay());
}

void TWindowScreen::ShowTallies() {
    Parts.Panels.DrawTallies(Shown().Game().Tallies, kKinds);
}

void TWindowScreen::RepaintAll() {
    Window.Repaint();
}

void TWindowScreen::AskForName() {
    if (ShowsReplay()) {
        ShowReplayEnd();
        return;
    }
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
    if (!ShowsReplay()) {
        // The list shows afresh: which of its results have a replay, and which is chosen (the
        // game that just ended, else the one chosen before, else the first).
        std::array<std::int32_t, 10> scores{};
        for (std::size_t n = 1; n <= 10; ++n)
            scores[n - 1] = Player().TopTen()[n].Score;
        ListReplays = ReplayPathsOfResults(ReplayFolderFor(kTopTenFile), scores);
        int chosen = 0;
        for (int n = 1; n <= 10; ++n) {
            Marks.Marked[size_t(n)] = !ListReplays[size_t(n - 1)].empty();
            if (Marks.Marked[size_t(n)] && !JustEnded.empty() &&
                ListReplays[size_t(n - 1)] == JustEnded)
                chosen = n;
        }
        if (chosen == 0 && Marks.Chosen >= 1 && Marks.Chosen <= 10 &&
            Marks.Marked[size_t(Marks.Chosen)])
            chosen = Marks.Chosen;
        for (int n = 1; chosen == 0 && n <= 10; ++n)
            if (Marks.Marked[size_t(n)])
                chosen = n;
        Marks.Chosen = chosen;
    }
    DrawList();
}

void TWindowScreen::DrawList() {
    // A replay's own list (its player looked at the table) stands on the glass without the
    // replay's line, whose place its heading takes.
    if (ShowsReplay())
        Parts.GlassView.Show(Shown().State(), Parts.FieldBitmap);
    Parts.GlassView.DrawGlass();
    if (ShowsReplay())
        Parts.GlassView.Show(Shown().State(), ReplayBackground);
    Parts.TopTenScreen.ShowTopTen(Shown().TopTen(), Parts.GlassView.GlassRect(),
                                  Shown().Game().Paused, Shown().Game().Playing,
                                  Shown().TopTenWaits(), ShowsReplay() ? nullptr : &Marks);
}

const std::string& TWindowScreen::ListReplay(int n) const {
    static const std::string none;
    return n >= 1 && n <= 10 ? ListReplays[size_t(n - 1)] : none;
}

void TWindowScreen::MoveChoice(int step) {
    if (ShowsReplay() || Player().Mode() != TMode::ListShown)
        return;
    for (int n = Marks.Chosen + step; n >= 1 && n <= 10; n += step)
        if (Marks.Marked[size_t(n)]) {
            Marks.Chosen = n;
            DrawList();
            return;
        }
}

// ---- the game shown ----

void TWindowScreen::ShowReplay(TGameplay& game, const std::string& whose, std::int64_t startedAt,
                               std::int32_t score) {
    if (ShownGame)
        ShownGame->ShowOn(Hidden);
    Game.Play.ShowOn(Hidden);
    game.ShowOn(*this);
    ShownGame = &game;
    // The line lies in the glass's empty cells, so the stones pass over it.
    ReplayBackground = Parts.FieldBitmap;
    DrawReplayLine(Parts.Font, ReplayBackground.Canvas(), whose, startedAt, score,
                   Parts.GlassView.GlassRect());
    Parts.GlassView.Show(game.State(), ReplayBackground);
    Window.Repaint();
}

void TWindowScreen::SetPace(int speed) {
    Pace = std::max(speed, 1);
}

void TWindowScreen::ShowPlayersGame() {
    if (ShownGame)
        ShownGame->ShowOn(Hidden);
    Game.Play.ShowOn(*this);
    ShownGame = nullptr;
    Pace = 1;
    Parts.GlassView.Show(Player().State(), Parts.FieldBitmap);
    Window.Repaint();
}

void TWindowScreen::ShowReplayEnd() {
    Parts.Panels.ShowReplayEnd(Shown().Game().Score, Shown().Game().Place);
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
    if (Player().Mode() != TMode::NameWaits)
        return;
    // Leaving must not drop the result silently: one last try, waiting for the lock as long as a
    // store at once may.
    TopTenKeeper.Cancel();
    TTopTenTable table = Player().TopTen();
    try {
        StoreTopTenResult(table, kTopTenFile, Player().Game().PlayerName, Player().Game().Score);
    } catch (const EInOutError& e) {
        Application->ShowException(e.what() + std::string(kNotStored));
    }
}
