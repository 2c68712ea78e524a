#pragma once
// What the virtual device played, matched against the blocks a twin engine renders.
#include <cstdint>
#include <vector>

#include "platform/wave/virtual/wave_virtual.h"

// For each tone-carrying buffer from `from` on, the index of the twin block it
// equals, -1 for none. Silence and underruns are skipped, and so is a last buffer
// shorter than a block: the part of it a stop cut off.
std::vector<int> MatchBlocks(const std::vector<PlayedBuffer>& played, size_t from,
                             const std::vector<std::vector<uint8_t>>& twin);
// The blocks follow each other from `first`; a late block may be played twice.
void ExpectConsecutiveBlocks(const std::vector<int>& blocks, int first);

// The bytes of played buffers [begin, end) in a row.
std::vector<uint8_t> Joined(const std::vector<PlayedBuffer>& played, size_t begin, size_t end);
