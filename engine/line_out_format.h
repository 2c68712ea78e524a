#pragma once
// What the line-out device plays: this many frames per second, in blocks of this
// many frames. The engine runs at the same rate, so that its phase increments
// match what is played; it lives beside the engine so that the engine's start,
// the output and the front ends can all take it from one place.

inline constexpr int kLineOutSampleRate = 22050;
inline constexpr int kLineOutBlockLength = 2048;
