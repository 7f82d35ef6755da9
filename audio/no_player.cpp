// Stand-in until the decoder library's player is wired in: loading always fails.
#include "audio/tunes.h"
#include "platform/exceptions.h"

std::unique_ptr<TTunePlayer> MakeMpegTunePlayer(TComponent*) {
    struct TNone : TTunePlayer {
        void InitPlayer() override { throw Exception("Can't load MPEG library"); }
        int GetPlayerMode() override { return 0; }
        void SetStreamName(const std::string&) override {}
        void Open() override {}
        void Play() override {}
        void Stop() override {}
        void Close() override {}
    };
    return std::make_unique<TNone>();
}
