// The MT19937 random generator (32-bit output) and the one instance the whole
// game draws from.
#pragma once

#include <cstdint>

class CMersenneTwister
{
public:
    void Seed(uint32_t seed);
    // The next value. A generator never seeded starts from the seed 5489, so
    // its sequence matches the published reference output.
    uint32_t Next();

private:
    static constexpr int kStateSize = 624;

    void Regenerate();

    uint32_t m_state[kStateSize] = {};
    int m_index = kStateSize + 1; // past the end: not seeded yet
};

// The shared generator, seeded with the current time in seconds on first use.
// Callers make a float in [0, 1) by dividing a value by 4294967296.0, or take
// it modulo a count.
CMersenneTwister& GlobalRandom();
