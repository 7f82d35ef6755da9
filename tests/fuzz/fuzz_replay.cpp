// The replay reader on arbitrary bytes: once as they come, once with their length and checksum
// made right, so that the fuzzer gets past both into the records. What is read writes back to the
// same bytes (an older version: to the same replay, as the latest). The folder's quick look at a
// file's start and end takes some of them as a file.
#include "base/exceptions.h"
#include "replay/replay.h"
#include "tests/fuzz/fuzz_file.h"
#include <cstring>
#include <vector>

namespace {

void ReadAndWriteBack(const std::uint8_t* data, std::size_t size) {
    try {
        const TReplay replay = DecodeReplay(data, size);
        const std::vector<std::uint8_t> again = EncodeReplay(replay);
        // A file of the latest version writes back to its own bytes; an older one is written as
        // the latest, which reads back as the same replay.
        const std::uint16_t version = std::uint16_t(data[8] | data[9] << 8);
        if (version == kReplayVersion
                ? again.size() != size || std::memcmp(again.data(), data, size) != 0
                : DecodeReplay(again.data(), again.size()) != replay)
            __builtin_trap();
    } catch (const EReplayError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that a read past the end is a read past the allocation.
    const std::vector<std::uint8_t> bytes(data, data + size);
    ReadAndWriteBack(bytes.data(), bytes.size());
    if (size >= 18) {
        std::vector<std::uint8_t> sealed = bytes;
        for (int i = 0; i < 4; ++i)
            sealed[10 + std::size_t(i)] = std::uint8_t(size >> (8 * i));
        const std::uint32_t crc = Crc32(sealed.data(), size - 4);
        for (int i = 0; i < 4; ++i)
            sealed[size - 4 + std::size_t(i)] = std::uint8_t(crc >> (8 * i));
        ReadAndWriteBack(sealed.data(), sealed.size());
    }
    // A file for one input in sixteen: writing it costs more than all the rest.
    if ((Crc32(data, size) & 15) == 0) {
        try {
            ReadReplaySummary(FuzzFile(data, size, "game.replay"));
        } catch (const Exception&) {
        }
    }
    return 0;
}
