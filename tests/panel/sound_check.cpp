/*
 * Checks played buffers against the blocks a twin engine renders and measures pitch on raw 8-bit
 * stereo bytes. MatchBlocks turns buffers into twin indices, and ExpectConsecutiveBlocks then
 * judges the order of those indices.
 */
#include "sound_check.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr double kRate = 22050.0;

}  // namespace

std::vector<int> MatchBlocks(const std::vector<PlayedBuffer>& played, size_t from,
                             const std::vector<std::vector<uint8_t>>& twin) {
  std::vector<int> blocks;
  for (size_t i = from; i < played.size(); ++i) {
    // Underrun buffers are dropped too, so positions in the result do not line up with positions
    // in played.
    if (played[i].underrun || IsSilence(played[i].bytes)) continue;
    int match = -1;
    for (size_t k = 0; k < twin.size() && match < 0; ++k)
      if (twin[k] == played[i].bytes) match = static_cast<int>(k);
    blocks.push_back(match);
  }
  return blocks;
}

void ExpectConsecutiveBlocks(const std::vector<int>& blocks, int first) {
  // A failed ASSERT returns from this helper only: it keeps front() off an empty vector, but the
  // calling test runs on.
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks.front(), first);
  for (size_t i = 1; i < blocks.size(); ++i) {
    EXPECT_GE(blocks[i], 0) << "buffer " << i << " is no block the engine renders";
    // Blocks 4, 4, 5 pass and 4, 6 fails. Two -1 in a row would pass here, so the check above
    // catches them.
    EXPECT_TRUE(blocks[i] == blocks[i - 1] || blocks[i] == blocks[i - 1] + 1)
        << "block " << blocks[i] << " follows block " << blocks[i - 1];
  }
}

std::vector<uint8_t> Joined(const std::vector<PlayedBuffer>& played, size_t begin, size_t end) {
  std::vector<uint8_t> bytes;
  for (size_t i = begin; i < end && i < played.size(); ++i)
    bytes.insert(bytes.end(), played[i].bytes.begin(), played[i].bytes.end());
  return bytes;
}

double ChannelHz(const std::vector<uint8_t>& bytes, int channel) {
  const size_t frames = bytes.size() / 2;
  if (frames < 2) return 0.0;
  int low = 255;
  int high = 0;
  for (size_t i = 0; i < frames; ++i) {
    low = std::min<int>(low, bytes[2 * i + channel]);
    high = std::max<int>(high, bytes[2 * i + channel]);
  }
  const double mid = (low + high) / 2.0;
  // Levels 64 to 192 give mid 128 and hysteresis 32, so a crossing counts only after a dip below
  // 96. A constant signal never arms and yields 0.
  const double hysteresis = (high - low) / 4.0;
  // Rising crossings of the mid level, interpolated between samples.
  double firstCrossing = -1.0;
  double lastCrossing = -1.0;
  int crossings = 0;
  bool armed = false;
  for (size_t i = 1; i < frames; ++i) {
    const double previous = bytes[2 * (i - 1) + channel];
    const double value = bytes[2 * i + channel];
    if (value < mid - hysteresis) armed = true;
    if (armed && previous < mid && value >= mid) {
      const double at = static_cast<double>(i - 1) + (mid - previous) / (value - previous);
      if (crossings == 0) firstCrossing = at;
      lastCrossing = at;
      ++crossings;
      armed = false;
    }
  }
  if (crossings < 2) return 0.0;
  // Crossings at 10, 60 and 110 span two periods: 2 * 22050 / 100 = 441 Hz.
  return (crossings - 1) * kRate / (lastCrossing - firstCrossing);
}
