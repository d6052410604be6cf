// MT19937 as published (genrand_int32), plus the shared instance.
#include "Core/MersenneTwister.h"

#include <ctime>

namespace
{
constexpr int kShift = 397;
constexpr uint32_t kMatrixA = 0x9908b0dfu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7fffffffu;
} // namespace

void CMersenneTwister::Seed(uint32_t seed)
{
    m_state[0] = seed;
    for (int i = 1; i < kStateSize; ++i)
        m_state[i] = static_cast<uint32_t>(i) + 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30));
    // Marks the block as used up, so the next call of Next regenerates before it returns a value.
    m_index = kStateSize;
}

void CMersenneTwister::Regenerate()
{
    // Works in place and in ascending order: from i = 227 on, the word kShift ahead wraps round to
    // one already renewed in this pass, as the algorithm requires.
    for (int i = 0; i < kStateSize; ++i)
    {
        const uint32_t y = (m_state[i] & kUpperMask) | (m_state[(i + 1) % kStateSize] & kLowerMask);
        m_state[i] = m_state[(i + kShift) % kStateSize] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
    }
    m_index = 0;
}

uint32_t CMersenneTwister::Next()
{
    if (m_index >= kStateSize)
    {
        // Only the initial index lies beyond kStateSize; Seed brings it down to exactly
        // kStateSize, so the default seed is applied at most once.
        if (m_index > kStateSize)
            Seed(5489u);
        Regenerate();
    }
    // The shifts and masks below temper a copy, leaving the stored state as Regenerate needs it.
    uint32_t y = m_state[m_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

CMersenneTwister& GlobalRandom()
{
    // Function-local, so it is ready even when first used from another file's
    // static initialiser.
    static CMersenneTwister generator = [] {
        CMersenneTwister g;
        g.Seed(static_cast<uint32_t>(std::time(nullptr)));
        return g;
    }();
    return generator;
}
