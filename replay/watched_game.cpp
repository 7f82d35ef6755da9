#include "replay/watched_game.h"
#include "base/exceptions.h"
#include "game/quiet_view.h"
#include "replay/replay_rules.h"

TWatchedGame::TWatchedGame(TGameView& view, TReplay replay)
    : TWatchedGame(view, std::make_shared<const TReplay>(std::move(replay))) {}

TWatchedGame::TWatchedGame(TGameView& view, std::shared_ptr<const TReplay> replay)
    : Held(std::move(replay)), Watched(*Held), Gameplay(view, *this) {
    // The game is the replay's from its start-up: it takes the replay's table, reads no file.
    Gameplay.LoadTopTen();
    Gameplay.InitGame();
}

std::optional<std::uint32_t> TWatchedGame::NextDue() const {
    if (Next >= Watched.Records.size())
        return std::nullopt;
    return Watched.Records[Next].TimeMs;
}

void TWatchedGame::PlayUntil(std::uint32_t t) {
    while (Next < Watched.Records.size() && Watched.Records[Next].TimeMs <= t) {
        const TReplayRecord r = Watched.Records[Next++];
        Applying = true;
        try {
            Apply(r);
        } catch (...) {
            Applying = false;
            throw;
        }
        Applying = false;
    }
}

void TWatchedGame::HoldPlayback(bool on) {
    if (on) {
        HeldHere = Gameplay.Mode() == TMode::Running;
        if (HeldHere)
            Gameplay.SetPaused(true);
        return;
    }
    if (HeldHere)
        Gameplay.SetPaused(false);
    HeldHere = false;
}

void TWatchedGame::EndPlayback() {
    if (Gameplay.Game().Playing)
        Gameplay.GameOver();
}

void TWatchedGame::Apply(const TReplayRecord& r) {
    switch (r.Input) {
    case TReplayInput::Start: {
        // The game as the recorded one began: its first piece, the drop bonus it was left and
        // the table it compared its score with.
        TGameState& s = Gameplay.Arrange();
        s.NextKinds = Watched.FirstKinds;
        s.DropBonus = Watched.DropBonus;
        LoadTopTen(Gameplay.ArrangeTopTen());
        Gameplay.NewGame();
        break;
    }
    case TReplayInput::Key:
        Gameplay.Key(GameKeyOf(r.Value));
        break;
    case TReplayInput::Tick:
        Gameplay.FallTick();
        break;
    case TReplayInput::Pause:
        switch (r.Value) {
        case rpCommand:
            Gameplay.PauseCommand();
            break;
        case rpFocusLost:
            Gameplay.Deactivated();
            break;
        case rpTopTen:
            Gameplay.TopTenCommand();
            break;
        default:
            Gameplay.PauseForCommand();
            break;
        }
        break;
    case TReplayInput::Continue:
        if (r.Value == rcCommand)
            Gameplay.PauseCommand();
        else if (Gameplay.Mode() == TMode::Paused)
            Gameplay.SetPaused(false);
        break;
    case TReplayInput::Bonus:
    case TReplayInput::Seed:
        if (MismatchText.empty())
            MismatchText = "the replay has a " +
                           std::string(r.Input == TReplayInput::Bonus ? "bonus choice" : "seed") +
                           " at " + std::to_string(r.TimeMs) + " ms that its game does not ask for";
        break;
    }
}

const TReplayRecord* TWatchedGame::TakeNext(TReplayInput input) {
    if (Next < Watched.Records.size() && Watched.Records[Next].Input == input)
        return &Watched.Records[Next++];
    if (MismatchText.empty())
        MismatchText = std::string("the game asks for a ") +
                       (input == TReplayInput::Bonus ? "bonus choice" : "seed") +
                       " where the replay has none";
    return nullptr;
}

// ---- what the game asks for ----

int TWatchedGame::ChooseBonusKind() {
    if (!Applying)
        return 0; // nothing of the replay is being played
    const std::uint32_t asked = Next > 0 ? Watched.Records[Next - 1].TimeMs : 0;
    const TReplayRecord* r = TakeNext(TReplayInput::Bonus);
    if (!r)
        return 0;
    if (ShowBonusChoice)
        ShowBonusChoice(int(r->Value), r->TimeMs - asked);
    return int(r->Value);
}

bool TWatchedGame::Ask(const std::string&) {
    return false; // the watched game is the replay's: nothing of it is broken off or left
}

void TWatchedGame::StartFall(int) {}

void TWatchedGame::StopFall() {}

bool TWatchedGame::LoadTopTen(TTopTenTable& table) {
    // The table the recorded game compared its score with; the file is not touched.
    table = DefaultTopTen();
    for (std::size_t n = 1; n <= 10; ++n) {
        table[n].SetName(Watched.TopTen[n - 1].Name);
        table[n].Score = Watched.TopTen[n - 1].Score;
    }
    return true;
}

bool TWatchedGame::SaveTopTen(TTopTenTable&, const std::string&, std::int32_t) {
    throw EInOutError("A replay being watched stores no result");
}

std::uint32_t TWatchedGame::TimeOfDayMs() {
    // Before its start a watched game draws kinds that are not the replay's: the Start record
    // puts the recorded first kinds in their place, so any seed does.
    if (!Applying)
        return 0;
    const TReplayRecord* r = TakeNext(TReplayInput::Seed);
    if (!r)
        return 0;
    ++SeedsTaken;
    if (ScoreAtEachPiece)
        ScoreAtEachPiece->push_back(Gameplay.Game().Score);
    return r->Value;
}

std::vector<std::int32_t> ScoresByPiece(const TReplay& replay) {
    std::vector<std::int32_t> scores;
    TQuietView quiet;
    // Shared, not copied: the game holds the replay only while it plays here.
    TWatchedGame game(quiet, std::shared_ptr<const TReplay>(&replay, [](const TReplay*) {}));
    game.ScoreAtEachPiece = &scores;
    game.PlayUntil(0xffffffffu);
    return scores;
}
