// Writes a short test tune as a 16-bit WAV file: a few notes, different on the two channels,
// with a little noise so that the encoder has real work. Always the same bytes for the same
// arguments.
// Usage: mpeg_tone OUT.wav SECONDS RATE CHANNELS
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

// Low byte first, the order WAV fields and samples use, whatever the byte order of the machine.
void Put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(v & 255);
    out.push_back((v >> 8) & 255);
}

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: mpeg_tone OUT.wav SECONDS RATE CHANNELS\n");
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    const int rate = std::atoi(argv[3]);
    const int channels = std::atoi(argv[4]);
    if (seconds <= 0 || rate <= 0 || channels < 1 || channels > 2) {
        std::fprintf(stderr, "mpeg_tone: bad arguments\n");
        return 2;
    }
    // The fraction is dropped: 0.5 seconds at 11025 gives 5512 frames.
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t dataBytes = frames * channels * 2;
    std::vector<unsigned char> wav;
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    // Counts what follows this field: 4 bytes of WAVE, 24 of the format chunk, 8 of the data
    // chunk's header, then the samples.
    Put32(wav, 36 + dataBytes);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(wav, 16);
    Put16(wav, 1);
    Put16(wav, channels);
    Put32(wav, rate);
    Put32(wav, rate * channels * 2);
    Put16(wav, channels * 2);
    Put16(wav, 16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    Put32(wav, dataBytes);

    const double notes[] = {220.0, 277.2, 329.6, 440.0, 392.0, 329.6, 293.7, 246.9};
    std::uint32_t noise = 12345;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Four notes a second, the table starting over every two seconds: t = 1.25 gives index 5,
        // 329.6 Hz.
        const double f = notes[static_cast<int>(t * 4) % 8];
        // Full at the start of each quarter second, zero in its middle.
        const double envelope = 0.5 + 0.5 * std::cos(t * 8 * std::numbers::pi);
        for (int c = 0; c < channels; ++c) {
            // The fixed seed and unsigned wrap-around make the noise repeatable; it steps once per
            // channel, so the channels differ.
            noise = noise * 1103515245u + 12345u;
            const double n = (static_cast<int>((noise >> 16) & 0x7fff) - 16384) / 16384.0;
            // The second channel plays an octave higher. The amplitudes add up to at most 0.47, so
            // the sample fits 16 bits.
            const double v = 0.35 * envelope * std::sin(2 * std::numbers::pi * f * (c + 1) * t) +
                             0.1 * std::sin(2 * std::numbers::pi * 55.0 * t) + 0.02 * n;
            Put16(wav, static_cast<unsigned>(static_cast<std::int16_t>(v * 32767)) & 0xffff);
        }
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    // fclose flushes what is still buffered, so its result counts as a write failure too.
    if (!out || std::fwrite(wav.data(), 1, wav.size(), out) != wav.size() || std::fclose(out)) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
