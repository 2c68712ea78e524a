#pragma once
// The single-precision value nearest 2 pi, which the engine uses for every phase
// increment and wrap. Written out here rather than taken from the engine, so that the
// engine suites check the engine against the number itself.

inline constexpr double kFullCircle = 6.2831854820251465;
// The same value as a float: the circle a float-only computation would use.
inline constexpr float kFullCircleFloat = static_cast<float>(kFullCircle);
static_assert(static_cast<double>(kFullCircleFloat) == kFullCircle, "the circle is a float value");
