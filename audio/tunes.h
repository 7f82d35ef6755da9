// What the game's tune operations need of a player: the main window's player component behind
// a small interface, so that tests can put a recording player in its place.
#pragma once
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

// The player over the decoder library, set as the main window uses it.
std::unique_ptr<TTunePlayer> MakeMpegTunePlayer(TComponent* owner);
