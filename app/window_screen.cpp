#include "app/window_screen.h"
#include "base/exceptions.h"
#include "base/rects.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "replay/replay_index.h"
#include "replay/replay_store.h"
#include <algorithm>
#include <cstdio>
#include <ctime>

TWindowScreen::TWindowScreen(TForm& window, TWindowParts& parts, TRecordedGame& game,
                             TReplaysShown& replays)
    : Window(window), Parts(parts), Game(game), Replays(replays) {
    mover.OnTimer = [this] { Game.FallTick(); };
    TopTenKeeper.OnDone = [this](TTopTenWait what, int) {
        if (what == twStore) {
            ClearResultWaiting(ResultReplay);
            if (Player().Mode() == TMode::NameEntry)
                EndStored = true;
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
    if (g.OopsShown) {
        Parts.Panels.ShowOops();
        Parts.Panels.ShowChallengeEnd(ChallengeEnd());
    }
    if (!g.Playing && !g.EnteringName && !g.TopTenShown) {
        Parts.Panels.ShowPressStart();
        Parts.Panels.ShowDayHint();
    }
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
    // A race's rival is where it stood at this piece of its game.
    if (Parts.Panels.Standing)
        ShowStatus();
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
    // A challenge's panel says how it ended. The end-to-end tests read the line on the output.
    if (Game.Challenge().Kind != TChallengeKind::None) {
        ShowStatus();
        std::printf("challenge ended: %s\n", ChallengeEnd().c_str());
        std::fflush(stdout);
    }
    Parts.Panels.ShowOops();
    Parts.Panels.ShowChallengeEnd(ChallengeEnd());
    Parts.Panels.ShowPressStart();
    Parts.Panels.ShowDayHint();
    Replays.ShowWatchHint();
}

namespace {

// "1234" ahead or behind, or level.
void Compare(TStanding& s, std::size_t line, std::int32_t mine, std::int32_t rivals,
             const char* ahead, const char* behind, const char* level) {
    s.Labels[line] = mine > rivals ? ahead : mine < rivals ? behind : level;
    s.Values[line] =
        mine == rivals ? "" : std::to_string(mine > rivals ? mine - rivals : rivals - mine);
}

// The day as the date it is, UTC.
std::string DayText(std::int32_t day) {
    const std::time_t t = std::time_t(day) * 86400;
    std::tm utc{};
    char text[16] = "?";
    if (::gmtime_r(&t, &utc))
        std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

// The rival's score when pieces of the race had come in: its score as its piece of that number
// came in, its final one past its last.
std::int32_t RivalScoreAt(const TReplayChallenge& c, int pieces) {
    if (pieces <= 0)
        return 0;
    return std::size_t(pieces) <= c.RivalScores.size() ? c.RivalScores[std::size_t(pieces) - 1]
                                                       : c.RivalScore;
}

} // namespace

std::int32_t TWindowScreen::BestOfDay(std::int32_t day) {
    const bool playing = Player().Game().Playing != 0;
    if (BestRead && BestRead->Day == day && BestRead->Playing == playing)
        return BestRead->Best;
    std::int32_t best = 0;
    // The quick look at each kept replay picks the day's stones; only those are read whole.
    for (const TKeptReplay& kept : KeptReplays(ReplayFolderFor(kTopTenFile))) {
        if (kept.Summary.Challenge != TChallengeKind::Day)
            continue;
        try {
            const TReplay r = ReadReplayFile(kept.Path);
            if (r.Challenge.Kind == TChallengeKind::Day && r.Challenge.Day == day)
                best = std::max(best, r.Score);
        } catch (const std::exception&) {
            // Not a replay this game reads: none of the day's.
        }
    }
    BestRead = TBestOfDay{day, playing, best};
    return best;
}

std::optional<TStanding> TWindowScreen::StandingShown() {
    const TWatchedGame* watched = Replays.WatchedShown();
    const TReplayChallenge& c = watched ? watched->Replay().Challenge : Game.Challenge();
    const TGame& g = Shown().Game();
    const bool ended = !g.Playing;
    TStanding s;
    switch (c.Kind) {
    case TChallengeKind::None:
        return std::nullopt;
    case TChallengeKind::Race: {
        const std::int32_t rival =
            ended ? c.RivalScore : RivalScoreAt(c, watched ? watched->PiecesIn() : Game.PiecesIn());
        s.Labels[0] = "Rival:";
        s.Values[0] = std::to_string(rival);
        if (!ended)
            Compare(s, 1, g.Score, rival, "Ahead by", "Behind by", "Level");
        else if (watched)
            Compare(s, 1, g.Score, rival, "It won by", "It lost by", "A draw");
        else
            Compare(s, 1, g.Score, rival, "You won by", "You lost by", "A draw");
        return s;
    }
    case TChallengeKind::Day:
        s.Labels[0] = "Day:";
        s.Values[0] = DayText(c.Day);
        if (!watched) {
            s.Labels[1] = "Best today:";
            s.Values[1] = std::to_string(std::max(BestOfDay(c.Day), ended ? g.Score : 0));
        }
        return s;
    }
    return std::nullopt;
}

std::string TWindowScreen::ChallengeEnd() {
    const TReplayChallenge& c = Game.Challenge();
    const TGame& g = Player().Game();
    if (g.Playing)
        return "";
    if (c.Kind == TChallengeKind::Race) {
        const std::int32_t by =
            g.Score > c.RivalScore ? g.Score - c.RivalScore : c.RivalScore - g.Score;
        return g.Score > c.RivalScore   ? "You won by " + std::to_string(by) + "."
               : g.Score < c.RivalScore ? "You lost by " + std::to_string(by) + "."
                                        : "A draw.";
    }
    if (c.Kind == TChallengeKind::Day)
        return "Best today: " + std::to_string(std::max(BestOfDay(c.Day), g.Score));
    return "";
}

void TWindowScreen::ShowStatus() {
    Parts.Panels.Standing = StandingShown();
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
    if (!Replays.ReplayShown() && Game.Challenge().Kind != TChallengeKind::None)
        ShowStatus();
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
    EndStored = false;
    const TGameplay& play = Player();
    if (play.Mode() != TMode::NameEntry || tie == 0)
        return;
    ResultTie = tie;
    const std::string& began = play.Game().PlayerName;
    EndStoreName = began.empty() ? kDefaultTopTenName : began;
    KeptTopTen = play.TopTen();
    try {
        if (TopTenKeeper.Store(TTopTenResult{EndStoreName, play.Game().Score, tie}) != kTopTenBusy)
            EndStored = true;
    } catch (const EInOutError& e) {
        // Enter stores it again, and says what is wrong then.
        std::fprintf(stderr, "gemstack: the result is not stored yet: %s\n", e.what());
    }
}

void TWindowScreen::EndedReplayWritten(const std::string& path) {
    if (ResultTie == 0)
        return;
    ResultReplay = path;
    if (TopTenKeeper.Waiting() == twStore)
        MarkResultWaiting(path, EndStoreName);
}

void TWindowScreen::StoreWaitingResult() {
    // The result stored when its game ended stays, under the name it was stored with.
    const std::string notStored = !EndStored ? ".\nYour result is not stored"
                                             : ".\nYour result is kept as \"" + EndStoreName + "\"";
    // Leaving at the name entry stores the result first, as Enter would have.
    try {
        if (Game.StoreResultOnLeaving())
            return;
    } catch (const EInOutError& e) {
        Application->ShowException(e.what() + notStored);
        return;
    }
    if (Player().Mode() != TMode::NameWaits)
        return;
    // Leaving must not drop the result silently: one last try, waiting for the lock as long as a
    // store at once may.
    TopTenKeeper.Cancel();
    TTopTenTable table = Player().TopTen();
    try {
        StoreTopTenResult(
            table, kTopTenFile,
            TTopTenResult{Player().Game().PlayerName, Player().Game().Score, ResultTie},
            TopTenKeeper.Stored);
        ClearResultWaiting(ResultReplay);
    } catch (const EInOutError& e) {
        Application->ShowException(e.what() + notStored);
    }
}
