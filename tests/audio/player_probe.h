// The player with its inner state in reach of the tests.
#pragma once
#include "audio/MPEGPlay.h"
#include <atomic>
#include <functional>
#include <string>

class TProbe : public TMPEGPlayer {
public:
    using TMPEGPlayer::DeviceCode;
    using TMPEGPlayer::IsOpen;
    using TMPEGPlayer::IsPaused;
    using TMPEGPlayer::IsPlaying;
    using TMPEGPlayer::LastErrorCode;
    using TMPEGPlayer::LibraryHandle;
    using TMPEGPlayer::PlayFinished;
    using TMPEGPlayer::PositionTimer;
    using TMPEGPlayer::PriorityLevel;
    using TMPEGPlayer::TMPEGPlayer;
    using TMPEGPlayer::TrackLength;

    bool Ended() { return std::atomic_ref<unsigned char>(PlayFinished).load() != 0; }

    // The flags in words, then the play counter: "open playing paused finished x2".
    std::string State() {
        std::string s;
        for (const auto& [on, word] :
             {std::pair{IsOpen, "open "}, std::pair{IsPlaying, "playing "},
              std::pair{IsPaused, "paused "}, std::pair{Ended(), "finished "}})
            if (on)
                s += word;
        return s + "x" + std::to_string(PlayedXTimes());
    }
};

// The message of the TMPEGError that fn raises, or "" when it raises none.
inline std::string ErrorOf(const std::function<void()>& fn, int* code = nullptr) {
    try {
        fn();
    } catch (const TMPEGError& e) {
        if (code)
            *code = e.ErrorCode;
        return e.what();
    }
    return "";
}
