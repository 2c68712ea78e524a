#pragma once
// Checks on what the virtual device played: silence, the blocks a twin engine
// renders, and the pitch of one channel.
#include <cstdint>
#include <vector>

#include "engine/synth_engine.h"
#include "platform/wave/virtual/wave_virtual.h"
#include "tests/support/twin_engine.h"

// For each tone-carrying buffer from `from` on, the index of the twin block it
// equals, -1 for none. Silent buffers are skipped.
std::vector<int> MatchBlocks(const std::vector<PlayedBuffer>& played, size_t from,
                             const std::vector<std::vector<uint8_t>>& twin);
// The blocks follow each other from `first`; a late block may be played twice.
void ExpectConsecutiveBlocks(const std::vector<int>& blocks, int first);

// The bytes of played buffers [begin, end) in a row.
std::vector<uint8_t> Joined(const std::vector<PlayedBuffer>& played, size_t begin, size_t end);

// Frequency in Hz of one channel (0 or 1) of interleaved 8-bit stereo at 22050 Hz,
// from the first to the last rising crossing of its mid level.
double ChannelHz(const std::vector<uint8_t>& bytes, int channel);
