#pragma once
// Checks on what the virtual device played: silence and the blocks a twin engine
// renders.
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
