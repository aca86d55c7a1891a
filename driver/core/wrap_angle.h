// Angles of the background placement: 2 pi as the single-precision value
// the placement uses, and WrapAngle, which brings an angle into [0, 2 pi].
#pragma once

#include <stdint.h>

namespace r3ddrv {

inline constexpr float kTwoPi = 6.2831855f; // bit pattern 0x40C90FDB
inline constexpr float kPi = 3.1415927f;

// Brings an angle into [0, 2 pi] in single precision.
float WrapAngle(float angle);

} // namespace r3ddrv
