// The game's player: TMPEGPlayer over the decoder library, with the game's settings.
#include "audio/MPEGPlay.h"
#include "audio/tunes.h"
#include <utility>

namespace {

// Adapts TMPEGPlayer to the interface TTunes uses by forwarding each call unchanged, so a
// TMPEGError passes straight through to the caller.
class TMpegTunePlayer : public TTunePlayer {
public:
    TMpegTunePlayer(TComponent* owner, std::function<void()> onPlayEnd) : Mpeg(owner) {
        Mpeg.Name = "Mpeg";
        Mpeg.Seekable = false;
        Mpeg.FromStream = false;
        // The library is not loaded yet at this point, so the level is only stored.
        Mpeg.SetPlayerPriority(TPlayPriority::Normal);
        Mpeg.UseTimer = false;
        Mpeg.SetTimerFreq(0);
        // Open must not start the sound itself: TTunes::PlayTune calls Play right after it.
        Mpeg.AutoPlay = false;
        Mpeg.SetOutputDevice(TOutputDevice::wavemapper);
        Mpeg.OnPlayEnd = [onPlayEnd = std::move(onPlayEnd)](TComponent*) {
            // Calling an empty std::function would throw std::bad_function_call.
            if (onPlayEnd)
                onPlayEnd();
        };
    }
    void InitPlayer() override { Mpeg.InitPlayer(); }
    int GetPlayerMode() override { return Mpeg.GetPlayerMode(); }
    void SetStreamName(const std::string& name) override { Mpeg.SetStreamName(name); }
    void Open() override { Mpeg.Open(); }
    void Play() override { Mpeg.Play(); }
    // Raises code 2 when nothing is playing, so TTunes first checks for mode 3.
    void Stop() override { Mpeg.Stop(); }
    void Close() override { Mpeg.Close(); }

private:
    TMPEGPlayer Mpeg;
};

} // namespace

std::unique_ptr<TTunePlayer> MakeMpegTunePlayer(TComponent* owner,
                                                std::function<void()> onPlayEnd) {
    return std::make_unique<TMpegTunePlayer>(owner, std::move(onPlayEnd));
}
