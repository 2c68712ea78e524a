// The 8-bit bytes handed to the host as 16-bit samples: exact, in place, every value.
#include "platform/wave/portaudio/wave_widen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(WaveWiden, EveryByteBecomesItsOffsetTimes256InPlace) {
  constexpr uint32_t kCount = 256;
  std::vector<uint8_t> buffer(2 * kCount, 0xEE);
  for (uint32_t b = 0; b < kCount; ++b) buffer[kCount + b] = static_cast<uint8_t>(b);
  WidenUnsigned8InPlace(buffer.data(), kCount);
  for (uint32_t b = 0; b < kCount; ++b) {
    int16_t sample = 0;
    std::memcpy(&sample, buffer.data() + 2 * b, sizeof sample);
    EXPECT_EQ(sample, (static_cast<int>(b) - 128) * 256) << "byte " << b;
  }
}

TEST(WaveWiden, SilenceAndTheExtremes) {
  struct Case {
    uint8_t byte;
    int16_t sample;
  };
  const Case cases[] = {{0x80, 0}, {0x00, -32768}, {0xFF, 32512}, {0x7F, -256}, {0x81, 256}};
  for (const Case& c : cases) {
    // A run of one value, as a block of silence or a clipped block would be.
    constexpr uint32_t kCount = 4096;
    std::vector<uint8_t> buffer(2 * kCount);
    std::memset(buffer.data() + kCount, c.byte, kCount);
    WidenUnsigned8InPlace(buffer.data(), kCount);
    std::vector<int16_t> samples(kCount);
    std::memcpy(samples.data(), buffer.data(), buffer.size());
    EXPECT_EQ(samples, std::vector<int16_t>(kCount, c.sample)) << "byte " << int(c.byte);
  }
}

}  // namespace
