/*
 * Turns played buffers into indices of rendered blocks, then checks that those indices run on
 * without a gap. MatchBlocks produces the list that ExpectConsecutiveBlocks judges; Joined instead
 * gives the raw bytes.
 */
#include "tests/support/played_blocks.h"

#include <gtest/gtest.h>

#include "tests/support/twin_engine.h"

std::vector<int> MatchBlocks(const std::vector<PlayedBuffer>& played, size_t from,
                             const std::vector<std::vector<uint8_t>>& twin) {
  std::vector<int> blocks;
  for (size_t i = from; i < played.size(); ++i) {
    if (played[i].underrun || IsSilence(played[i].bytes)) continue;
    const bool cutOff =
        i + 1 == played.size() && !twin.empty() && played[i].bytes.size() < twin.front().size();
    if (cutOff) continue;
    int match = -1;
    // The search stops at the first equal block, so identical twin blocks all report the lowest
    // index.
    for (size_t k = 0; k < twin.size() && match < 0; ++k)
      if (twin[k] == played[i].bytes) match = static_cast<int>(k);
    blocks.push_back(match);
  }
  return blocks;
}

void ExpectConsecutiveBlocks(const std::vector<int>& blocks, int first) {
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks.front(), first);
  for (size_t i = 1; i < blocks.size(); ++i) {
    // Needed beside the step check below: two unmatched buffers in a row, -1 after -1, would pass
    // there as a repeat.
    EXPECT_GE(blocks[i], 0) << "buffer " << i << " is no block the engine renders";
    EXPECT_TRUE(blocks[i] == blocks[i - 1] || blocks[i] == blocks[i - 1] + 1)
        << "block " << blocks[i] << " follows block " << blocks[i - 1];
  }
}

std::vector<uint8_t> Joined(const std::vector<PlayedBuffer>& played, size_t begin, size_t end) {
  std::vector<uint8_t> bytes;
  // An end past the last buffer is cut to what was played.
  for (size_t i = begin; i < end && i < played.size(); ++i)
    bytes.insert(bytes.end(), played[i].bytes.begin(), played[i].bytes.end());
  return bytes;
}
