// Seconds from a document turned into integer milliseconds of a clock. The
// value is bounded first (a day either way; not a number gives 0), so a
// broken document cannot ask for a conversion that does not fit.
#pragma once

#include <cmath>
#include <cstdint>

inline int32_t SecondsToMs(float seconds)
{
    constexpr float kBound = 86400.0f;
    if (std::isnan(seconds))
        return 0;
    const float bounded = seconds < -kBound ? -kBound : (seconds > kBound ? kBound : seconds);
    return static_cast<int32_t>(bounded * 1000.0f);
}
