// The game's tunes and the sound switch.
#include "audio/tunes.h"
#include "platform/application.h"

namespace {
constexpr int kModePlaying = 3;
} // namespace

TTunes::TTunes(TComponent* owner, const std::uint8_t& soundOn) : Owner(owner), SoundOn(soundOn) {}

void TTunes::StartPlayer() {
    Mpeg = MakeMpegTunePlayer(Owner, [this] { MpegPlayEnd(); });
    try {
        Mpeg->InitPlayer();
    } catch (const std::exception& e) {
        // Reported once; the game then plays without tunes.
        Mpeg.reset();
        Application->ShowException(e.what());
    }
}

void TTunes::PlayTune(const std::string& fileName, bool interrupt) {
    if (!SoundOn || !Mpeg)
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

void TTunes::SoundSwitched() {
    if (!Mpeg)
        return;
    if (Mpeg->GetPlayerMode() == kModePlaying && !SoundOn) {
        Mpeg->Stop();
        Mpeg->Close();
    } else if (SoundOn) {
        PlayTune("intro.mp3", true);
    }
}

void TTunes::MpegPlayEnd() {
    if (Mpeg)
        Mpeg->Close();
}

void TTunes::StopForClose() {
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
