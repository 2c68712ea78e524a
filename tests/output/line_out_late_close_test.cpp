// A close notification that arrives after Close stopped waiting, once the output is
// gone: under AddressSanitizer any touch of the freed output fails the run.
#include <chrono>

#include "tests/output/line_out_fixture.h"

namespace {

TEST_F(LineOutTest, LateCloseNotificationAfterDestructionTouchesNothing) {
  VirtualWaveDevice& device = InstallDevice();
  auto output = std::make_unique<COutputLineOut>();
  ASSERT_EQ(OpenStereo8(*output), 1);
  ASSERT_TRUE(device.CompleteNext());
  device.HoldCloseNotification(true);

  const auto start = std::chrono::steady_clock::now();
  output->Close();
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(COutputLineOut::kCloseWaitMs - 100));
  EXPECT_EQ(output->IsOpen(), 0);
  EXPECT_EQ(output->IsReady(), 1);
  EXPECT_EQ(output->Open(), 0);  // the old device has not finished closing
  EXPECT_EQ(ShownMessages(), std::vector<std::string>{"ERROR: Cannot open audio output device!\n"
                                                      "The previous one has not finished closing."});
  output.reset();

  device.HoldCloseNotification(false);  // delivered now, to an output that is gone
  ASSERT_TRUE(device.WaitForCloseNotifications(1, 10000));
  // A second output opens cleanly afterwards and is not disturbed by the old one.
  COutputLineOut next;
  ASSERT_EQ(OpenStereo8(next), 1);
  ASSERT_TRUE(device.CompleteNext());
  EXPECT_EQ(next.IsReady(), 1);
  EXPECT_EQ(next.HoldsDeviceBuffers(), 1);
}

}  // namespace
