// Numbers read from documents turned into integers. A converted value that
// does not fit its integer type is undefined behaviour, and a broken document
// can hold "1e308", "-2147483649" or "nan": these conversions clamp to the
// type's range instead, and read not-a-number as 0.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

template <typename Integer>
Integer Clamped(double value)
{
    static_assert(std::numeric_limits<Integer>::is_integer, "an integer type");
    if (std::isnan(value))
        return 0;
    // The limits as doubles: the upper one may round up past the type's
    // largest value, so it is compared with >=.
    constexpr double lowest = static_cast<double>(std::numeric_limits<Integer>::lowest());
    constexpr double highest = static_cast<double>(std::numeric_limits<Integer>::max());
    if (value <= lowest)
        return std::numeric_limits<Integer>::lowest();
    if (value >= highest)
        return std::numeric_limits<Integer>::max();
    return static_cast<Integer>(value);
}

inline int ClampedInt(double value)
{
    return Clamped<int>(value);
}

// Rounded to the nearest integer, halves away from zero, then clamped.
inline int RoundedInt(double value)
{
    return Clamped<int>(std::round(value));
}

// Seconds from a document as integer milliseconds of a clock, bounded to a
// day either way (not a number gives 0), so that adding the result to a
// clock's time cannot overflow either.
inline int32_t SecondsToMs(float seconds)
{
    constexpr double kBound = 86400.0;
    if (std::isnan(seconds))
        return 0;
    const double bounded = seconds < -kBound ? -kBound : (seconds > kBound ? kBound : seconds);
    return static_cast<int32_t>(bounded * 1000.0);
}
