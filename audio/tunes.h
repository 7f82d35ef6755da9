// The game's tunes: the player component behind a small interface, so that tests can put a
// recording player in its place, and the tune operations over it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TComponent;

class TTunePlayer {
public:
    virtual ~TTunePlayer() = default;
    // Loads the decoder library; throws when it cannot.
    virtual void InitPlayer() = 0;
    // 3 while a tune sounds.
    virtual int GetPlayerMode() = 0;
    virtual void SetStreamName(const std::string& name) = 0;
    virtual void Open() = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Close() = 0;
};

// The player over the decoder library, set as the game uses it; onPlayEnd runs when a tune has
// played to its end.
std::unique_ptr<TTunePlayer> MakeMpegTunePlayer(TComponent* owner, std::function<void()> onPlayEnd);

class TTunes {
public:
    // The player belongs to owner; soundOn is the sound switch, read at every tune.
    TTunes(TComponent* owner, const std::uint8_t& soundOn);
    // Makes the player and loads the decoder library; a failure is reported once, and the game
    // then plays without tunes.
    void StartPlayer();
    // Plays the tune file while sound is on; a tune still sounding is cut off only when
    // interrupt is set. A missing or broken tune is silence.
    void PlayTune(const std::string& fileName, bool interrupt);
    // After the sound switch: silence, or the intro tune from its start.
    void SoundSwitched();
    // A tune has played to its end.
    void MpegPlayEnd();
    // The program ends: the tune stops, and nothing of the player can stop it.
    void StopForClose();

    // Null while the game is silent for want of the decoder library.
    std::unique_ptr<TTunePlayer> Mpeg;

private:
    TComponent* Owner;
    const std::uint8_t& SoundOn;
};
