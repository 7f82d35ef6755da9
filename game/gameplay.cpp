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

TGameplay::TGameplay(TGameScreen& screen, TClock& clock)
    : Screen(screen), Clock(clock), Interval(kStartFallInterval) {}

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
    LoadWaits = !Screen.LoadTopTen(Table);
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
    Screen.ShowGlass();
}

void TGameplay::NewGame() {
    // The game-over message goes; the rest of the mode changes once the new game runs.
    if (CurrentMode == TMode::GameOver)
        SetMode(TMode::Idle);
    else if (CurrentMode == TMode::ListShown && UnderList == TMode::GameOver)
        SetMode(TMode::ListShown, TMode::Idle);
    Screen.PlayTune("intro.mp3", false);
    ClearGlass();
    S.Game.Score = 0;
    S.Game.Level = 0;
    Interval = kStartFallInterval;
    NextPiece(true);
    Screen.StartFall(Interval);
    ClearTallies(S);
    Screen.ShowTallies();
    SetMode(TMode::Running);
    S.Game.Place = kNoPlace;
    Screen.ShowStatus();
}

void TGameplay::NextPiece(bool draw) {
    if (!RoomForPiece(S)) {
        GameOver();
        return;
    }
    TakeNextKinds(S, Random, [this] { return Clock.TimeOfDayMs(); });
    PlaceNewPiece(S);
    if (S.Game.ShowNext)
        Screen.ShowNextKinds();
    if (draw) {
        StorePiece(S);
        Screen.ShowPiece();
    }
}

void TGameplay::RotatePiece() {
    if (CurrentMode != TMode::Running)
        return;
    CycleKinds(S);
    Screen.ShowPiece();
}

void TGameplay::ShiftPiece(bool right) {
    if (CurrentMode != TMode::Running)
        return;
    const int d = right ? 1 : -1;
    if (!CanShift(S, d))
        return;
    MovePiece(S, S.Piece[0].Col + d, S.Piece[2].Row);
    Screen.ShowPiece();
}

void TGameplay::DropPiece() {
    if (CurrentMode != TMode::Running)
        return;
    S.DropBonus = S.Piece[2].Row;
    Screen.StopFall();
    const int bottom = DropTarget(S);
    MovePiece(S, S.Piece[2].Col, bottom);
    Screen.ShowPiece();
    S.DropBonus = bottom - S.DropBonus;
    if (FindMatches(S) > 0)
        ResolveMatches();
    NextPiece(true);
    if (InGame())
        Screen.StartFall(Interval);
}

void TGameplay::StepPiece() {
    if (LowerPiece(S))
        return; // the tick draws the piece at its new place
    Screen.ShowPiece();
    Screen.StopFall();
    if (FindMatches(S) > 0)
        ResolveMatches();
    Screen.StartFall(Interval);
    NextPiece(true);
}

void TGameplay::ResolveMatches() {
    TResolutionPoints points;
    for (;;) {
        // One round: waves while the fall forms new lines.
        do {
            for (int i = 1; i <= S.RemovalCount; ++i)
                Screen.ShowFaded(S.RemovalList[size_t(i)].Col, S.RemovalList[size_t(i)].Row);
            TallyRemovals(S);
            EmptyListedCells(S);
            points.AddWave(S.RemovalCount);
            Screen.Wait(kShowFadedMs);
            Screen.ShowGlass();
            Screen.Wait(kShowEmptiedMs);
            S.RemovalCount = 0;
            if (CurrentMode == TMode::Bonus)
                SetMode(TMode::Running); // the bonus's stones are gone; what falls now counts
            LetStonesFall(S);
            Screen.ShowGlass();
        } while (FindMatches(S) > 0);

        S.Game.Score += points.PayRound(S.DropBonus);
        TakePlace(S, TopTenScores(Table));
        Screen.ShowStatus();
        Screen.ShowTallies();
        if (!BonusDue(S))
            break;

        // Every kind reached the threshold: the player picks a kind to clear.
        Screen.StopFall();
        SetMode(TMode::Bonus);
        if (const int kind = Screen.ChooseBonusKind(); kind != 0)
            MarkKind(S, kind);
        PayForBonus(S);
        Screen.RepaintAll();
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
        Screen.StopFall();
        Screen.ShowPaused();
    } else {
        SetMode(TMode::Running);
        Screen.ShowGlass();
        Screen.ShowPiece();
        Screen.StartFall(Interval);
    }
}

void TGameplay::GameOver() {
    Screen.StopFall();
    SetMode(TMode::GameOver);
    ClearGlass();
    // The preview goes with the stones: with no game running, a repaint shows none.
    Screen.HideNextKinds();
    if (S.Game.Place < kNoPlace) {
        SetMode(TMode::NameEntry);
        EntryBeganWith = S.Game.PlayerName;
        Screen.AskForName();
    } else {
        Screen.ShowGameOver();
        Screen.PlayTune("pause.mp3", true);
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
        Screen.ShowPiece();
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
        Screen.ShowNameLonger();
    } else if (key == kBackspace && !name.empty()) {
        name.pop_back();
        Screen.ShowNameShorter();
    } else if (key == kEnter && !name.empty()) {
        if (S.Game.Place < 1 || S.Game.Place > 10)
            return;
        // The result goes into the file as it is now, at its place there; the table then holds
        // what the file holds, which is the list shown.
        bool stored = false;
        try {
            stored = Screen.SaveTopTen(Table, name, S.Game.Score);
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
            Screen.ShowStoreWaiting();
        }
    }
}

void TGameplay::ShowStoredResult() {
    SetMode(TMode::ListShown, TMode::Idle);
    Screen.PlayTune("top.mp3", true);
    Screen.ShowList();
    // A new best result shows in the status panel at once, as a repaint would show it.
    Screen.ShowStatus();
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
    const bool stored = Screen.SaveTopTen(Table, name, S.Game.Score);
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
    Screen.RepaintAll(); // the entry without its waiting line
    throw EInOutError(error + kNotStored);
}

void TGameplay::TopTenLoaded(const TTopTenTable& table) {
    if (!LoadWaits)
        return;
    LoadWaits = false;
    Table = table;
    Screen.ShowStatus();
    if (CurrentMode == TMode::ListShown)
        Screen.ShowList();
}

void TGameplay::LoadFailed(const std::string& error) {
    if (!LoadWaits)
        return;
    LoadWaits = false;
    if (CurrentMode == TMode::ListShown) {
        SetMode(UnderList); // no list is shown, so the next press tries again
        Screen.RepaintAll();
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
            if (Screen.Ask("Break current game?"))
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
        Screen.PlayTune("pause.mp3", true);
    } else if (CurrentMode == TMode::Paused ||
               (CurrentMode == TMode::ListShown && UnderList == TMode::Paused)) {
        SetPaused(false);
        Screen.ShowGlass();
    }
}

bool TGameplay::ExitCommand() {
    const bool pausedHere = PauseForCommand();
    const bool leave = Screen.Ask("Do you really want to exit the game?");
    if (pausedHere) {
        SetPaused(false);
        Screen.ShowGlass();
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
    Screen.PlayTune("top.mp3", true);
    try {
        LoadTopTen();
    } catch (...) {
        SetMode(under); // no list is shown, so the next press tries again
        throw;
    }
    Screen.ShowList();
}

void TGameplay::SwitchSound() {
    S.Game.SoundOn = !S.Game.SoundOn;
}
