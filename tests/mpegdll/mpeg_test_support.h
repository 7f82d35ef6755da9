// Helpers of the decoder tests: WAV files, byte files, the mpg123 command and bounded waits.
#pragma once
#include "tests/support/temp_folder.h"
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// From AddressSanitizer's allocator interface, whose header GCC does not ship.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace mpegtest {

inline std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A WAV file's format and sample bytes; Valid is false when the file has no fmt or data chunk.
struct TWav {
    bool Valid = false;
    int Channels = 0;
    int Rate = 0;
    int Bits = 0;
    std::vector<unsigned char> Data;
    std::size_t Frames() const {
        return Channels && Bits ? Data.size() / (Channels * Bits / 8) : 0;
    }
};

inline TWav ReadWav(const std::filesystem::path& path) {
    const auto bytes = ReadBytes(path);
    auto u16 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(u16(at)) | static_cast<std::uint32_t>(u16(at + 2)) << 16;
    };
    TWav wav;
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF")
        return wav;
    bool fmt = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id(bytes.begin() + at, bytes.begin() + at + 4);
        const std::size_t size = u32(at + 4);
        const std::size_t body = at + 8;
        const std::size_t end = std::min(bytes.size(), body + size);
        if (id == "fmt " && size >= 16 && body + 16 <= bytes.size()) {
            wav.Channels = u16(body + 2);
            wav.Rate = static_cast<int>(u32(body + 4));
            wav.Bits = u16(body + 14);
            fmt = true;
        } else if (id == "data") {
            wav.Data.assign(bytes.begin() + body, bytes.begin() + end);
            wav.Valid = fmt;
            return wav;
        }
        at = body + size + (size & 1);
    }
    return wav;
}

// Decodes with the mpg123 command into a WAV file; true when it exits with 0.
inline bool PeerDecode(const std::filesystem::path& mp3, const std::filesystem::path& wav) {
    const std::string command =
        std::string("'") + MPG123_PROGRAM + "' -q -w '" + wav.string() + "' '" + mp3.string() + "'";
    return std::system(command.c_str()) == 0;
}

// Waits for the condition, checking every few milliseconds; false when the limit passes.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Points the desktop's sound servers nowhere, as on a machine without sound: no PulseAudio
// server, and ALSA, with its whole configuration read as on any desktop, at a card that is not
// there.
inline void HideSoundDevices() {
    setenv("PULSE_SERVER", "unix:/nonexistent/pulse/native", 1);
    setenv("ALSA_CARD", "gemstack_no_such_card", 1);
}

// The bytes the program's heap holds now.
inline std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

} // namespace mpegtest
