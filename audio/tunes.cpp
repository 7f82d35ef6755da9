// The game's tunes and the sound switch.
#include "audio/tunes.h"
#include "app/game_window.h"
#include "platform/application.h"

namespace {
constexpr int kModePlaying = 3;
constexpr int kSoundIcon = 3, kOtherSoundIcon = 6;
constexpr TPoint kSoundIconPos{286, 5};
} // namespace

void TGameWindow::StartPlayer() {
    Mpeg = MakeMpegTunePlayer(this);
    try {
        Mpeg->InitPlayer();
    } catch (const std::exception& e) {
        // Reported once; the game then plays without tunes.
        Mpeg.reset();
        Application->ShowException(e.what());
    }
}

void TGameWindow::PlayTune(const std::string& fileName, bool interrupt) {
    if (!Game.SoundOn || !Mpeg)
        return;
    if (Mpeg->GetPlayerMode() == kModePlaying) {
        if (!interrupt)
            return;
        Mpeg->Close();
    }
    try {
        Mpeg->SetStreamName(fileName);
        Mpeg->Open();
        Mpeg->Play();
    } catch (const std::exception&) {
        // A missing or broken tune is not worth a word: the game goes on without it.
        Mpeg->Close();
    }
}

void TGameWindow::ToggleSound() {
    TBitmap a, b;
    menus.GetBitmap(kOtherSoundIcon, a);
    menus.GetBitmap(kSoundIcon, b);
    Game.SoundOn = !Game.SoundOn;
    menus.Delete(kOtherSoundIcon);
    menus.Delete(kSoundIcon);
    menus.Insert(kSoundIcon, a);
    menus.Insert(kOtherSoundIcon, b);
    DrawGreyed(Canvas(), kSoundIconPos.X, kSoundIconPos.Y, a, 0);
    if (!Mpeg)
        return;
    if (Mpeg->GetPlayerMode() == kModePlaying && !Game.SoundOn) {
        Mpeg->Stop();
        Mpeg->Close();
    } else if (Game.SoundOn) {
        PlayTune("intro.mp3", true);
    }
}

void TGameWindow::MpegPlayEnd() {
    if (Mpeg)
        Mpeg->Close();
}

void TGameWindow::FormClose() {
    if (!Mpeg)
        return;
    // Closing must never be stopped by the player.
    try {
        if (Mpeg->GetPlayerMode() == kModePlaying) {
            Mpeg->Stop();
            Mpeg->Close();
        }
    } catch (const std::exception&) {
    }
}
