#include "game/gameplay.h"
#include "base/exceptions.h"
#include "game/rules.h"
#include "ui/charset.h"

namespace {
// How long a wave shows its stones half faded, then the emptied glass, before the fall.
constexpr int kShowFadedMs = 200;
constexpr int kShowEmptiedMs = 100;
// Place 11: the score holds no place in the top ten.
constexpr std::uint8_t kNoPlace = 11;
constexpr char kBackspace = 8;
constexpr char kEnter = 13;
constexpr const char* kNotStored = ".\nYour result is not stored. Press Enter to try again, or "
                                   "Start new game to play on without storing it";
} // namespace

const char* ModeName(TMode mode) {
    switch (mode) {
    case TMode::Idle:
        return "idle";
    case TMode::Running:
        return "running";
    case TMode::Paused:
        return "paused";
    case TMode::Bonus:
        return "bonus";
    case TMode::NameEntry:
        return "name entry";
    case TMode::NameWaits:
        return "name waits";
    case TMode::ListShown:
        return "list shown";
    case TMode::GameOver:
        return "game over";
    }
    return "?";
}

TGameplay::TGameplay(TGameView& view, TGameServices& services)
    : View(&view), Services(services), Interval(kStartFallInterval) {}

// The one place where the mode meets the design's flags.
void TGameplay::SetMode(TMode mode, TMode underList) {
    CurrentMode = mode;
    UnderList = mode == TMode::ListShown ? underList : TMode::Idle;
    const TMode game = mode == TMode::ListShown ? underList : mode;
    TGame& g = S.Game;
    g.Playing = game == TMode::Running || game == TMode::Paused || game == TMode::Bonus;
    g.Paused = game == TMode::Paused;
    g.BonusActive = game == TMode::Bonus;
    g.EnteringName = mode == TMode::NameEntry || mode == TMode::NameWaits;
    g.TopTenShown = mode == TMode::ListShown;
    g.OopsShown = game == TMode::GameOver;
    if (!g.EnteringName)
        g.SaveFailed = 0;
}

bool TGameplay::InGame() const {
    return S.Game.Playing;
}

// ---- start-up ----

void TGameplay::LoadTopTen() {
    LoadWaits = !Services.LoadTopTen(Table);
}

void TGameplay::InitGame() {
    SetGameDefaults(S);
    SetMode(TMode::Idle);
    NextPiece(false);
    S.DropBonus = 0;
}

// ---- a game from its start to its end ----

void TGameplay::ClearGlass() {
    EmptyGlass(S);
    View->ShowGlass();
}

void TGameplay::NewGame() {
    // The game-over message goes; the rest of the mode changes once the new game runs.
    if (CurrentMode == TMode::GameOver)
        SetMode(TMode::Idle);
    else if (CurrentMode == TMode::ListShown && UnderList == TMode::GameOver)
        SetMode(TMode::ListShown, TMode::Idle);
    View->PlayTune("intro.mp3", false);
    ClearGlass();
    S.Game.Score = 0;
    S.Game.Level = 0;
    Interval = kStartFallInterval;
    NextPiece(true);
    Services.StartFall(Interval);
    ClearTallies(S);
    View->ShowTallies();
    SetMode(TMode::Running);
    S.Game.Place = kNoPlace;
    View->ShowStatus();
}

void TGameplay::NextPiece(bool draw) {
    if (!RoomForPiece(S)) {
        GameOver();
        return;
    }
    TakeNextKinds(S, Random, [this] { return Services.TimeOfDayMs(); });
    PlaceNewPiece(S);
    if (S.Game.ShowNext)
        View->ShowNextKinds();
    if (draw) {
        StorePiece(S);
        View->ShowPiece();
    }
}

void TGameplay::RotatePiece() {
    if (CurrentMode != TMode::Running)
        return;
    CycleKinds(S);
    View->ShowPiece();
}

void TGameplay::ShiftPiece(bool right) {
    if (CurrentMode != TMode::Running)
        return;
    const int d = right ? 1 : -1;
    if (!CanShift(S, d))
        return;
    MovePiece(S, S.Piece[0].Col + d, S.Piece[2].Row);
    View->ShowPiece();
}

void TGameplay::DropPiece() {
    if (CurrentMode != TMode::Running)
        return;
    Services.StopFall();
    HardDrop(S);
    View->ShowPiece();
    if (FindMatches(S) > 0)
        ResolveMatches();
    NextPiece(true);
    if (InGame())
        Services.StartFall(Interval);
}

void TGameplay::StepPiece() {
    if (LowerPiece(S))
        return; // the tick draws the piece at its new place
    View->ShowPiece();
    Services.StopFall();
    if (FindMatches(S) > 0)
        ResolveMatches();
    Services.StartFall(Interval);
    NextPiece(true);
}

void TGameplay::ResolveMatches() {
    TResolutionPoints points;
    for (;;) {
        // One round: waves while the fall forms new lines.
        do {
            for (int i = 1; i <= S.RemovalCount; ++i)
                View->ShowFaded(S.RemovalList[size_t(i)].Col, S.RemovalList[size_t(i)].Row);
            TallyRemovals(S);
            EmptyListedCells(S);
            points.AddWave(S.RemovalCount);
            View->Wait(kShowFadedMs);
            View->ShowGlass();
            View->Wait(kShowEmptiedMs);
            S.RemovalCount = 0;
            if (CurrentMode == TMode::Bonus)
                SetMode(TMode::Running); // the bonus's stones are gone; what falls now counts
            LetStonesFall(S);
            View->ShowGlass();
        } while (FindMatches(S) > 0);

        S.Game.Score += points.PayRound(S.DropBonus);
        TakePlace(S, TopTenScores(Table));
        View->ShowStatus();
        View->ShowTallies();
        if (!BonusDue(S))
            break;

        // Every kind reached the threshold: the player picks a kind to clear.
        Services.StopFall();
        SetMode(TMode::Bonus);
        if (const int kind = Services.ChooseBonusKind(); kind != 0)
            MarkKind(S, kind);
        PayForBonus(S);
        View->RepaintAll();
    }
    if (LevelRises(S))
        LevelUp();
}

void TGameplay::LevelUp() {
    ++S.Game.Level;
    Interval = FasterFall(Interval);
}

void TGameplay::SetPaused(bool on) {
    if (on) {
        SetMode(TMode::Paused);
        Services.StopFall();
        View->ShowPaused();
    } else {
        SetMode(TMode::Running);
        View->ShowGlass();
        View->ShowPiece();
        Services.StartFall(Interval);
    }
}

void TGameplay::GameOver() {
    Services.StopFall();
    SetMode(TMode::GameOver);
    ClearGlass();
    // The preview goes with the stones: with no game running, a repaint shows none.
    View->HideNextKinds();
    if (S.Game.Place < kNoPlace) {
        SetMode(TMode::NameEntry);
        EntryBeganWith = S.Game.PlayerName;
        View->AskForName();
    } else {
        View->ShowGameOver();
        View->PlayTune("pause.mp3", true);
    }
}

// ---- the window's events ----

void TGameplay::FallTick() {
    // The timer runs only while the game does; a tick that was already on its way when the game
    // paused, ended or opened the bonus window finds nothing to move.
    if (CurrentMode != TMode::Running)
        return;
    StepPiece();
    if (InGame())
        View->ShowPiece();
}

void TGameplay::Key(TGameKey key) {
    if (CurrentMode == TMode::Bonus)
        return;
    switch (key) {
    case TGameKey::Rotate:
        RotatePiece();
        break;
    case TGameKey::ShiftLeft:
        ShiftPiece(false);
        break;
    case TGameKey::ShiftRight:
        ShiftPiece(true);
        break;
    case TGameKey::Drop:
        DropPiece();
        break;
    }
}

void TGameplay::TypeKey(char key) {
    if (CurrentMode != TMode::NameEntry)
        return;
    std::string& name = S.Game.PlayerName;
    if (GlyphNumber(key) != 0) {
        if (!NameTakesCharacter(name, key))
            return;
        name += key;
        View->ShowNameLonger();
    } else if (key == kBackspace && !name.empty()) {
        name.pop_back();
        View->ShowNameShorter();
    } else if (key == kEnter && !name.empty()) {
        if (S.Game.Place < 1 || S.Game.Place > 10)
            return;
        // The result goes into the file as it is now, at its place there; the table then holds
        // what the file holds, which is the list shown.
        bool stored = false;
        try {
            stored = Services.SaveTopTen(Table, name, S.Game.Score);
        } catch (const EInOutError& e) {
            S.Game.SaveFailed = 1;
            throw EInOutError(e.what() + std::string(kNotStored));
        }
        // A store brings the file's table, in place of a load that waited.
        LoadWaits = false;
        if (stored) {
            ShowStoredResult();
        } else {
            // The result has its name now: the keys wait with it.
            S.Game.SaveFailed = 0;
            SetMode(TMode::NameWaits);
            View->ShowStoreWaiting();
        }
    }
}

void TGameplay::ShowStoredResult() {
    SetMode(TMode::ListShown, TMode::Idle);
    View->PlayTune("top.mp3", true);
    View->ShowList();
    // A new best result shows in the status panel at once, as a repaint would show it.
    View->ShowStatus();
}

void TGameplay::Deactivated() {
    if (CurrentMode == TMode::Running)
        SetPaused(true);
}

bool TGameplay::StoreResultOnLeaving() {
    if (CurrentMode != TMode::NameEntry || S.Game.Place < 1 || S.Game.Place > 10)
        return false;
    // A result is never left behind for want of a name.
    std::string& name = S.Game.PlayerName;
    if (name.empty())
        name = EntryBeganWith.empty() ? kDefaultTopTenName : EntryBeganWith;
    const bool stored = Services.SaveTopTen(Table, name, S.Game.Score);
    LoadWaits = false; // the store brings the file's table
    if (stored) {
        SetMode(TMode::ListShown, TMode::Idle);
        return true;
    }
    SetMode(TMode::NameWaits);
    return false;
}

// ---- the top-ten file, after a wait ----

void TGameplay::ResultStored(const TTopTenTable& table) {
    if (CurrentMode != TMode::NameWaits)
        return;
    Table = table;
    ShowStoredResult();
}

void TGameplay::StoreFailed(const std::string& error) {
    if (CurrentMode != TMode::NameWaits)
        return;
    SetMode(TMode::NameEntry);
    S.Game.SaveFailed = 1;
    View->RepaintAll(); // the entry without its waiting line
    throw EInOutError(error + kNotStored);
}

void TGameplay::TopTenLoaded(const TTopTenTable& table) {
    if (!LoadWaits)
        return;
    LoadWaits = false;
    Table = table;
    View->ShowStatus();
    if (CurrentMode == TMode::ListShown)
        View->ShowList();
}

void TGameplay::LoadFailed(const std::string& error) {
    if (!LoadWaits)
        return;
    LoadWaits = false;
    if (CurrentMode == TMode::ListShown) {
        SetMode(UnderList); // no list is shown, so the next press tries again
        View->RepaintAll();
    }
    throw EInOutError(error);
}

// ---- the commands ----

bool TGameplay::PauseForCommand() {
    if (CurrentMode != TMode::Running)
        return false;
    SetPaused(true);
    return true;
}

void TGameplay::StartNewGameCommand() {
    switch (CurrentMode) {
    case TMode::Bonus:
        return; // inside a resolution: the bonus window has the player
    case TMode::NameWaits:
        return; // the result goes in by itself, or the player is told it did not
    case TMode::NameEntry:
        // After a failed store the box has told the player that this drops the result.
        if (!S.Game.SaveFailed)
            return;
        NewGame();
        return;
    case TMode::Running:
    case TMode::Paused:
    case TMode::ListShown:
        if (InGame()) {
            const bool pausedHere = PauseForCommand();
            if (Services.Ask("Break current game?"))
                NewGame();
            if (pausedHere)
                SetPaused(false);
            return;
        }
        NewGame();
        return;
    case TMode::Idle:
    case TMode::GameOver:
        NewGame();
        return;
    }
}

void TGameplay::PauseCommand() {
    if (CurrentMode == TMode::Running) {
        SetPaused(true);
        View->PlayTune("pause.mp3", true);
    } else if (CurrentMode == TMode::Paused ||
               (CurrentMode == TMode::ListShown && UnderList == TMode::Paused)) {
        SetPaused(false);
        View->ShowGlass();
    }
}

bool TGameplay::ExitCommand() {
    const bool pausedHere = PauseForCommand();
    const bool leave = Services.Ask("Do you really want to exit the game?");
    if (pausedHere) {
        SetPaused(false);
        View->ShowGlass();
    }
    return leave;
}

void TGameplay::TopTenCommand() {
    if (CurrentMode == TMode::Running)
        SetPaused(true);
    const TMode under = CurrentMode;
    if (under != TMode::Idle && under != TMode::GameOver && under != TMode::Paused)
        return;
    SetMode(TMode::ListShown, under);
    View->PlayTune("top.mp3", true);
    try {
        LoadTopTen();
    } catch (...) {
        SetMode(under); // no list is shown, so the next press tries again
        throw;
    }
    View->ShowList();
}

void TGameplay::SwitchSound() {
    S.Game.SoundOn = !S.Game.SoundOn;
}
