// Devices that refuse, run out of memory, are out of range or are not there at all.
#include "tests/output/line_out_fixture.h"

namespace {

// The box's first line as it always was, and below it the reason the log gets, as a sentence.
const std::string kCannotOpen = "ERROR: Cannot open audio output device!\n";
const std::string kOutOfMemory = "ERROR: Out of Memory!";

TEST_F(LineOutTest, RefusedDeviceShowsCannotOpenAndHoldsNothing) {
  VirtualWaveDevice& device = InstallDevice(1, /*refuseOpen=*/true);
  COutputLineOut output;
  testing::internal::CaptureStderr();
  EXPECT_EQ(OpenStereo8(output), 0);
  const std::string line = "Cannot open audio output device: the virtual output refuses to open\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
  EXPECT_EQ(m_log.Text(), line);
  EXPECT_EQ(ShownMessages(), std::vector<std::string>{kCannotOpen + "The virtual output refuses to open."});
  EXPECT_EQ(output.IsOpen(), 0);
  EXPECT_EQ(output.HoldsDeviceBuffers(), 0);
  EXPECT_FALSE(device.IsOpen());
  output.Close();  // nothing to close
  EXPECT_EQ(output.IsReady(), 1);
}

TEST_F(LineOutTest, EachFailedAllocationShowsOutOfMemoryAndHoldsNothing) {
  VirtualWaveDevice& device = InstallDevice();
  COutputLineOut output;
  // Formatting comes before the test seam is set, because Resize allocates the staging buffer and
  // would otherwise use up the first count.
  MakeStereo8(output);
  // Open makes four allocations: header and buffer, twice.
  for (int nth = 1; nth <= 4; ++nth) {
    m_boxes.Clear();
    // The nth allocation from here on fails. With 3, the first header and buffer already exist, so
    // Open has to give them back before it returns 0.
    COutputSource::FailAllocationForTest(nth);
    EXPECT_EQ(output.Open(), 0) << nth;
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{kOutOfMemory}) << nth;
    EXPECT_EQ(output.HoldsDeviceBuffers(), 0) << nth;
    EXPECT_EQ(output.IsOpen(), 0) << nth;
    EXPECT_FALSE(device.IsOpen()) << nth;
  }
  m_boxes.Clear();
  EXPECT_EQ(output.Open(), 1);  // the seam is spent: a real Open succeeds
  EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(LineOutTest, StagingBufferThatCouldNotBeAllocatedFailsOpenAndWrite) {
  VirtualWaveDevice& device = InstallDevice();
  COutputLineOut output;
  output.SetChannels(2);
  // This failure falls on the staging buffer inside Resize, which reports nothing here. It comes
  // to light in Open.
  COutputSource::FailAllocationForTest(1);
  output.Resize(kBlockFrames);
  EXPECT_EQ(output.Open(), 0);
  EXPECT_EQ(ShownMessages(), std::vector<std::string>{kOutOfMemory});
  EXPECT_FALSE(device.IsOpen());
  const std::vector<float> block(kBlockFrames, 0.0f);
  // Write tries to allocate the missing buffer itself. The first try hits the seam and returns 0,
  // and the second finds it spent and succeeds.
  COutputSource::FailAllocationForTest(1);
  EXPECT_EQ(output.Write(block.data(), block.data(), kBlockFrames), 0);
  EXPECT_EQ(output.Write(block.data(), block.data(), kBlockFrames), 1);  // resized now
  // 2048 frames of two channels at one byte each make 4096 bytes.
  EXPECT_EQ(output.GetBufferBytes(), kBlockBytes);
}

TEST_F(LineOutTest, SelectDeviceOutOfRangeClosesAndSelectsNothing) {
  VirtualWaveDevice& device = InstallDevice(2);
  COutputLineOut output;
  MakeStereo8(output);
  EXPECT_EQ(output.GetDeviceId(), 0u);
  ASSERT_EQ(output.Open(), 1);

  EXPECT_EQ(output.SelectDevice(1), 1);  // in range: closed and opened again on it
  EXPECT_EQ(output.GetDeviceId(), 1u);
  EXPECT_EQ(output.IsOpen(), 1);
  EXPECT_TRUE(device.IsOpen());

  // Two devices have the ids 0 and 1, so 2 is the first one out of range. The open device is
  // closed even though the selection fails.
  EXPECT_EQ(output.SelectDevice(2), 0);
  EXPECT_EQ(output.GetDeviceId(), WAVE_MAPPER);
  EXPECT_EQ(output.IsOpen(), 0);
  EXPECT_FALSE(device.IsOpen());
  // One below WAVE_MAPPER, which is the largest unsigned value: it counts as an ordinary id and is
  // out of range.
  EXPECT_EQ(output.SelectDevice(0xFFFFFFFEu), 0);
  EXPECT_EQ(output.GetDeviceId(), WAVE_MAPPER);
  EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(LineOutTest, NoOutputDeviceAtAllFailsWithCannotOpen) {
  VirtualWaveDevice& device = InstallDevice(0);
  COutputLineOut output;
  EXPECT_EQ(output.GetDeviceId(), WAVE_MAPPER);  // construction's selection of 0 failed
  EXPECT_EQ(OpenStereo8(output), 0);
  EXPECT_EQ(ShownMessages(),
            std::vector<std::string>{kCannotOpen + "The virtual output has no such device."});
  EXPECT_EQ(output.HoldsDeviceBuffers(), 0);
  EXPECT_FALSE(device.IsOpen());
}

}  // namespace
