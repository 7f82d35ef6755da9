// The main window's player: TMPEGPlayer over the decoder library, with the window's settings.
#include "app/game_window.h"
#include "audio/MPEGPlay.h"
#include "audio/tunes.h"

namespace {

class TMpegTunePlayer : public TTunePlayer {
public:
    explicit TMpegTunePlayer(TComponent* owner) : Mpeg(owner) {
        Mpeg.Name = "Mpeg";
        Mpeg.Seekable = false;
        Mpeg.FromStream = false;
        Mpeg.SetPlayerPriority(TPlayPriority::Normal);
        Mpeg.UseTimer = false;
        Mpeg.SetTimerFreq(0);
        Mpeg.AutoPlay = false;
        Mpeg.SetOutputDevice(TOutputDevice::wavemapper);
        Mpeg.OnPlayEnd = [](TComponent*) {
            if (GameWindow)
                GameWindow->MpegPlayEnd();
        };
    }
    void InitPlayer() override { Mpeg.InitPlayer(); }
    int GetPlayerMode() override { return Mpeg.GetPlayerMode(); }
    void SetStreamName(const std::string& name) override { Mpeg.SetStreamName(name); }
    void Open() override { Mpeg.Open(); }
    void Play() override { Mpeg.Play(); }
    void Stop() override { Mpeg.Stop(); }
    void Close() override { Mpeg.Close(); }

private:
    TMPEGPlayer Mpeg;
};

} // namespace

std::unique_ptr<TTunePlayer> MakeMpegTunePlayer(TComponent* owner) {
    return std::make_unique<TMpegTunePlayer>(owner);
}
