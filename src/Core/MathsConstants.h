// Engine-wide float constants, usable from any static initialiser: they are
// compile-time constants, so no initialisation order can leave them unset.
#pragma once

#include <limits>

// Largest finite float: the "unset" marker of positions, sizes and distances.
inline constexpr float kMaxFloat = std::numeric_limits<float>::max();
// The neutral start value of sums and angles.
inline constexpr float kFloatZero = 0.0f;
// One full turn in radians.
inline constexpr float kTwoPi = 6.28318530717958647692f;
// The same turn, named for code that converts from degrees (kRadiansPerTurn / kDegreesPerTurn).
inline constexpr float kRadiansPerTurn = kTwoPi;
// Largest finite float again, for values that mean "not set yet".
inline constexpr float kUnsetFloat = kMaxFloat;
// An angle of no rotation.
inline constexpr float kZeroAngle = 0.0f;
// One full turn in degrees, as documents write angles.
inline constexpr float kDegreesPerTurn = 360.0f;
