// The buffer handshake between producer and device, step by step on a manual clock.
#include <vector>

#include "tests/output/line_out_fixture.h"

namespace {

// A block whose every frame converts to (left, right).
struct Block {
  // The added half puts the sample in the middle of a 1/128 step, so rounding cannot tip it into
  // the neighbouring byte value. Left 40 gives 40.5 / 128 - 1 = -0.68359375, which a float holds
  // exactly.
  explicit Block(int left, int right)
      : ch1(kBlockFrames, static_cast<float>((left + 0.5) / 128.0 - 1.0)),
        ch2(kBlockFrames, static_cast<float>((right + 0.5) / 128.0 - 1.0)) {}
  int WriteTo(COutputLineOut& output) const { return output.Write(ch1.data(), ch2.data(), kBlockFrames); }
  std::vector<float> ch1, ch2;
};

// The bytes as the device receives them: channels interleaved, left at the even places and right
// at the odd ones.
std::vector<uint8_t> Bytes(int left, int right) {
  std::vector<uint8_t> bytes(kBlockBytes);
  for (int i = 0; i < kBlockBytes; i += 2) {
    bytes[i] = static_cast<uint8_t>(left);
    bytes[i + 1] = static_cast<uint8_t>(right);
  }
  return bytes;
}

const std::vector<uint8_t> kSilence(kBlockBytes, 127);

// Opened, the first silent buffer played and `block` written in its place: the block
// waits in the staging buffer for the next completion.
void OpenAndStage(VirtualWaveDevice& device, COutputLineOut& output, const Block& block) {
  // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
  // as well.
  ASSERT_EQ(LineOutTest::OpenStereo8(output), 1);
  // Straight after Open both buffers are queued and the output is not ready. One completion has to
  // pass before a block may be written.
  ASSERT_TRUE(device.CompleteNext());
  block.WriteTo(output);
}

TEST_F(LineOutTest, OpenQueuesTwoSilentBuffersInTheGivenFormat) {
  VirtualWaveDevice& device = InstallDevice();
  COutputLineOut output;
  ASSERT_EQ(OpenStereo8(output), 1);
  EXPECT_EQ(output.IsOpen(), 1);
  EXPECT_EQ(output.IsReady(), 0);
  ASSERT_TRUE(device.IsOpen());
  const WAVEFORMATEX format = device.OpenedFormat();
  EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(format.nChannels, 2);
  EXPECT_EQ(format.nSamplesPerSec, 22050u);
  // 22050 frames a second times a block of 2 bytes, one for each channel.
  EXPECT_EQ(format.nAvgBytesPerSec, 44100u);
  EXPECT_EQ(format.nBlockAlign, 2);
  EXPECT_EQ(format.wBitsPerSample, 8);
  EXPECT_EQ(format.cbSize, 0);
  EXPECT_STREQ(output.GetName(), "Line Out");
  EXPECT_EQ(output.IsDevice(), 1);
  EXPECT_TRUE(ShownMessages().empty());
}

// A completion sends the finished buffer out again with whatever the staging buffer holds. At step
// 0 that is still silence, the third silent block. Block 1, staged at step 1, goes in behind it
// and plays fourth.
TEST_F(LineOutTest, ThreeSilentBlocksPrecedeTheFirstAndLateBlocksRepeat) {
  VirtualWaveDevice& device = InstallDevice();
  COutputLineOut output;
  ASSERT_EQ(OpenStereo8(output), 1);

  // Producer: block k converts to (10 + k, 200 - k); it skips block 3's turn once.
  int nextBlock = 1;
  bool skipped = false;
  for (int step = 0; step < 8; ++step) {
    ASSERT_EQ(output.IsReady(), step == 0 ? 0 : 1) << "step " << step;
    if (step > 0) {
      if (nextBlock == 3 && !skipped) {
        // At step 3 the staging buffer still holds block 2, so Bytes(12, 198) is queued a second
        // time. Ready stays set, and block 3 goes in at step 4.
        skipped = true;  // late: the device must go on with the previous block
      } else {
        const Block block(10 + nextBlock, 200 - nextBlock);
        ASSERT_EQ(block.WriteTo(output), 1);
        EXPECT_EQ(output.IsReady(), 0);
        ++nextBlock;
      }
    }
    ASSERT_TRUE(device.CompleteNext()) << "step " << step;
  }
  // Blocks 5 and 6 are still queued after the loop. These two completions play them and bring the
  // total to ten.
  ASSERT_TRUE(device.CompleteNext());
  ASSERT_TRUE(device.CompleteNext());

  const std::vector<PlayedBuffer> played = device.Played();
  const std::vector<std::vector<uint8_t>> expected = {
      kSilence,       kSilence,       kSilence,       Bytes(11, 199), Bytes(12, 198),
      Bytes(12, 198), Bytes(13, 197), Bytes(14, 196), Bytes(15, 195), Bytes(16, 194)};
  ASSERT_EQ(played.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(played[i].bytes, expected[i]) << "buffer " << i;
    // A late producer repeats a block but does not starve the device, since a buffer is queued
    // again at each completion whether or not new data came.
    EXPECT_FALSE(played[i].underrun) << "buffer " << i;
  }
}

TEST_F(LineOutTest, CloseStopsQueueingAndLeavesSilenceAndReady) {
  VirtualWaveDevice& device = InstallDevice();
  COutputLineOut output;
  const Block block(40, 50);
  ASSERT_NO_FATAL_FAILURE(OpenAndStage(device, output, block));

  output.Close();
  EXPECT_FALSE(device.IsOpen());
  const size_t playedAtClose = device.Played().size();
  EXPECT_FALSE(device.CompleteNext());  // nothing was queued again
  EXPECT_EQ(device.Played().size(), playedAtClose);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(output.IsOpen(), 0) << round;
    EXPECT_EQ(output.IsReady(), 1) << round;
    EXPECT_EQ(StagingBytes(output), kSilence) << round;
    EXPECT_EQ(output.HoldsDeviceBuffers(), 0) << round;
    // Writing to the closed output puts sound back into the staging buffer, so the next round
    // shows that the second Close silences it again.
    block.WriteTo(output);
    output.Close();  // a second Close only silences again
  }
  EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(LineOutTest, OpenOnAnOpenOutputOnlySilencesAndClearsReady) {
  VirtualWaveDevice& device = InstallDevice();
  COutputLineOut output;
  const Block block(40, 50);
  ASSERT_NO_FATAL_FAILURE(OpenAndStage(device, output, block));
  ASSERT_TRUE(device.CompleteNext());  // ready again, the block is in the staging buffer

  EXPECT_EQ(output.Open(), 1);
  // The completion above had set ready. Open clears it along with the staged block, though the
  // device stays open.
  EXPECT_EQ(output.IsReady(), 0);
  EXPECT_EQ(StagingBytes(output), kSilence);
  EXPECT_EQ(output.SelectDevice(0), 1);  // already selected: stays open
  EXPECT_EQ(output.IsOpen(), 1);
  ASSERT_TRUE(device.CompleteNext());  // the same device keeps its two buffers going
  ASSERT_TRUE(device.CompleteNext());
  EXPECT_EQ(output.IsReady(), 1);
  // One completion in OpenAndStage, one before Open and two after it: the count runs on without a
  // break.
  EXPECT_EQ(device.Played().size(), 4u);
}

TEST_F(LineOutTest, DestroyingAnOpenOutputClosesTheDevice) {
  VirtualWaveDevice& device = InstallDevice();
  {
    COutputLineOut output;
    ASSERT_EQ(OpenStereo8(output), 1);
    ASSERT_TRUE(device.CompleteNext());
    ASSERT_TRUE(device.IsOpen());
  }
  EXPECT_FALSE(device.IsOpen());
  EXPECT_FALSE(device.CompleteNext());
}

TEST_F(LineOutTest, ReopenAfterCloseStartsWithThreeSilentBlocksAgain) {
  VirtualWaveDevice& device = InstallDevice();
  COutputLineOut output;
  MakeStereo8(output);
  const Block block(90, 91);
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(output.Open(), 1) << run;
    ASSERT_EQ(output.IsReady(), 0);
    for (int step = 0; step < 4; ++step) {
      // Step 0 is not ready, so the block is first written at step 1 and is the fourth buffer to
      // play. Those written at steps 2 and 3 are still queued when Close comes and do not count as
      // played.
      if (output.IsReady()) block.WriteTo(output);
      ASSERT_TRUE(device.CompleteNext());
    }
    output.Close();
  }
  const std::vector<PlayedBuffer> played = device.Played();
  ASSERT_EQ(played.size(), 8u);
  // Each run contributes three silent buffers and one block. The second run starts silent only
  // because Close and Open leave no old block in the staging buffer.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(played[i].bytes, i % 4 < 3 ? kSilence : Bytes(90, 91)) << i;
}

}  // namespace
