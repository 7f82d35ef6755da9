// The pseudo-random generator of the pieces: a linear congruential generator, re-seeded from the
// time of day before every new piece, so the same seed gives the same kinds.
#pragma once
#include <cstdint>

class TRandom {
public:
    void Seed(std::uint32_t seed) { State = seed; }
    // A uniform integer in 0..range-1; range must be positive.
    std::uint32_t Next(std::uint32_t range) {
        State = State * 134775813u + 1u;
        return std::uint32_t((std::uint64_t(State) * range) >> 32);
    }

private:
    std::uint32_t State = 0;
};
