// The virtual wave device: its clock, what it records, and the failures it can play.
#include "platform/wave/virtual/wave_virtual.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/platform/wave/wave_test_device.h"

namespace {

// Drives the virtual wave device through the waveOut calls and checks its clock, its record of
// what was played and its notifications. A test installs the device with its options, opens it
// through a TestWaveDevice, queues buffers, and then either steps the clock with CompleteNext or
// lets it run. Played, Counts and DeviceSeconds show the device's side, while the TestWaveDevice
// shows what the callback saw. The callback writes into the TestWaveDevice, so that object has to
// outlive the close notification.
const WAVEFORMATEX kFormat = PcmFormat(2, 8, 22050);  // 44100 bytes per second
// One default buffer of 4096 bytes is 2048 stereo frames, about 92.9 ms.
constexpr double kBufferSeconds = 4096.0 / 44100.0;

class VirtualWave : public testing::Test {
 protected:
  VirtualWaveDevice& Install(VirtualWaveOptions options) { return VirtualWaveDevice::Install(options); }
  // This runs after the test body's locals are gone, so a test that opened the device must have
  // seen its close notification before it returns.
  void TearDown() override { VirtualWaveDevice::Uninstall(); }
};

TEST_F(VirtualWave, ManualClockCompletesOneBufferAtATimeOnTheCallbackThread) {
  // The first option is the number of devices, the second makes opens fail, and the third is the
  // clock's speed against real time. At speed 0 the clock moves only when CompleteNext is called.
  VirtualWaveDevice& device = Install({1, false, 0.0, false});
  TestWaveDevice out;
  ASSERT_EQ(out.Open(kFormat), MMSYSERR_NOERROR);
  EXPECT_TRUE(device.IsOpen());
  EXPECT_EQ(device.OpenedFormat().nSamplesPerSec, 22050u);
  ASSERT_EQ(out.Queue(0, 1), MMSYSERR_NOERROR);
  ASSERT_EQ(out.Queue(1, 2), MMSYSERR_NOERROR);
  EXPECT_TRUE(out.header(0).dwFlags & WHDR_INQUEUE);

  ASSERT_TRUE(device.CompleteNext());
  auto notes = out.Notifications();  // CompleteNext returned after the callback did
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].message, MM_WOM_OPEN);
  EXPECT_EQ(notes[1].message, MM_WOM_DONE);
  EXPECT_EQ(notes[1].header, &out.header(0));
  EXPECT_NE(notes[1].thread, std::this_thread::get_id());
  // The mask leaves out WHDR_PREPARED, which stays set from Queue's prepare call.
  EXPECT_EQ(out.header(0).dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);

  ASSERT_TRUE(device.CompleteNext());
  EXPECT_FALSE(device.CompleteNext());  // nothing queued

  auto played = device.Played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_DOUBLE_EQ(played[0].startSeconds, 0.0);
  EXPECT_DOUBLE_EQ(played[1].startSeconds, kBufferSeconds);
  EXPECT_EQ(played[0].bytes, std::vector<uint8_t>(4096, 1));
  EXPECT_EQ(played[1].bytes, std::vector<uint8_t>(4096, 2));
  EXPECT_FALSE(played[0].underrun);
  EXPECT_EQ(device.PlayedBytes().size(), 8192u);
  EXPECT_DOUBLE_EQ(device.DeviceSeconds(), 2 * kBufferSeconds);
  out.ResetAndClose();
}

TEST_F(VirtualWave, AcceleratedClockPlaysARequeuedPairBackToBack) {
  VirtualWaveDevice& device = Install({1, false, 20.0, true});
  TestWaveDevice out;
  ASSERT_EQ(out.Open(kFormat), MMSYSERR_NOERROR);
  // Switched on before anything is queued, so that even the first finished buffer is refilled.
  // With two buffers in turn, one is still queued while the other is being refilled.
  out.RequeueOnDone(10);
  ASSERT_EQ(out.Queue(0, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(out.Queue(1, 0), MMSYSERR_NOERROR);
  ASSERT_TRUE(device.WaitForDoneNotifications(20, 30000));
  out.ResetAndClose();

  auto played = device.Played();
  // More than 20 may have finished between the wait and the reset, so only the first 20 are
  // checked.
  ASSERT_GE(played.size(), 20u);
  for (size_t i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(played[i].underrun);
    EXPECT_NEAR(played[i].startSeconds, i * kBufferSeconds, 1e-9);
    // Buffer i >= 2 is the refill made when buffer i - 2 finished.
    EXPECT_EQ(played[i].bytes.front(), i < 2 ? 0 : static_cast<uint8_t>(10 + i - 2));
  }
  EXPECT_EQ(device.Counts().underruns, 0u);
}

TEST_F(VirtualWave, RealTimeClockTakesABuffersLengthToPlayIt) {
  VirtualWaveDevice& device = Install({});
  TestWaveDevice out(4410);  // 0.1 s
  ASSERT_EQ(out.Open(kFormat), MMSYSERR_NOERROR);
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(out.Queue(0, 5), MMSYSERR_NOERROR);
  ASSERT_TRUE(out.WaitForCount(MM_WOM_DONE, 1));
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Only a lower bound is tested, with 1 ms of slack, because a busy machine can lengthen the wait
  // but must not shorten it.
  EXPECT_GE(elapsed, 0.099);
  out.ResetAndClose();
  EXPECT_EQ(device.Played().at(0).bytes.size(), 4410u);
}

TEST_F(VirtualWave, DryQueuePlaysOneBufferOfSilenceCountsAnUnderrunAndIdles) {
  VirtualWaveDevice& device = Install({1, false, 50.0, false});
  TestWaveDevice out;
  ASSERT_EQ(out.Open(kFormat), MMSYSERR_NOERROR);
  ASSERT_EQ(out.Queue(0, 7), MMSYSERR_NOERROR);
  // The silent buffer brings no header back to wait for, so the record is polled, for about 5 s at
  // the most.
  for (int i = 0; i < 1000 && device.Played().size() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // ~50 buffer lengths of idling
  auto played = device.Played();
  // Still two after the idle stretch: the device plays one silent buffer and then stops its clock,
  // rather than recording silence for as long as the queue is dry.
  ASSERT_EQ(played.size(), 2u);
  EXPECT_TRUE(played[1].underrun);
  // Unsigned 8-bit samples have their midpoint at 0x80, so silence is that value and not zero.
  EXPECT_EQ(played[1].bytes, std::vector<uint8_t>(4096, 0x80));
  EXPECT_EQ(WaveOutUnderrunCount(out.handle()), 1u);
  EXPECT_DOUBLE_EQ(device.DeviceSeconds(), 2 * kBufferSeconds);

  // A new write starts the clock again at once.
  ASSERT_EQ(out.Queue(1, 8), MMSYSERR_NOERROR);
  ASSERT_TRUE(out.WaitForCount(MM_WOM_DONE, 2));
  played = device.Played();
  // There may be more than three, since the queue runs dry again after this buffer and another
  // silent one can follow.
  ASSERT_GE(played.size(), 3u);
  EXPECT_EQ(played[2].bytes.front(), 8);
  EXPECT_DOUBLE_EQ(played[2].startSeconds, 2 * kBufferSeconds);
  out.ResetAndClose();
}

TEST_F(VirtualWave, ResetHandsBackEveryQueuedBufferBeforeReturning) {
  VirtualWaveDevice& device = Install({1, false, 0.0, false});
  TestWaveDevice out;
  ASSERT_EQ(out.Open(kFormat), MMSYSERR_NOERROR);
  for (unsigned i = 0; i < 3; ++i) ASSERT_EQ(out.Queue(i, static_cast<char>(i)), MMSYSERR_NOERROR);
  // A close with buffers still queued is refused and leaves the device open, so the reset and the
  // second close below still work on the same handle.
  EXPECT_EQ(waveOutClose(out.handle()), WAVERR_STILLPLAYING);

  ASSERT_EQ(waveOutReset(out.handle()), MMSYSERR_NOERROR);
  // Counted without waiting: the callbacks for all three buffers must have run before waveOutReset
  // returned.
  EXPECT_EQ(out.Count(MM_WOM_DONE), 3u);
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(out.header(i).dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
  EXPECT_TRUE(device.Played().empty());  // handed back, not played
  EXPECT_FALSE(device.CompleteNext());

  ASSERT_EQ(waveOutClose(out.handle()), MMSYSERR_NOERROR);
  EXPECT_FALSE(device.IsOpen());
  // The close notification, unlike those of a reset, may arrive after the call has returned, so it
  // is waited for.
  ASSERT_TRUE(out.WaitForCount(MM_WOM_CLOSE, 1));
  auto notes = out.Notifications();
  EXPECT_EQ(notes.back().message, MM_WOM_CLOSE);
  EXPECT_NE(notes.back().thread, std::this_thread::get_id());
  VirtualWaveCounts counts = device.Counts();
  EXPECT_EQ(counts.opens, 1u);
  EXPECT_EQ(counts.closes, 1u);
  EXPECT_TRUE(device.WaitForCloseNotifications(1, 10000));
}

TEST_F(VirtualWave, ResetInTheMiddleOfABufferRecordsWhatWasPlayed) {
  VirtualWaveDevice& device = Install({1, false, 0.01, false});  // a buffer takes 9.3 s
  TestWaveDevice out;
  ASSERT_EQ(out.Open(kFormat), MMSYSERR_NOERROR);
  ASSERT_EQ(out.Queue(0, 3), MMSYSERR_NOERROR);
  // Some frames in (at least 100 ms of real time), the clock is stopped, so that the
  // reset finds the buffer part-played; the buffer lasts far longer than any delay.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // 100 ms at a speed of 0.01 is 1 ms of device time, about 22 frames or 44 bytes of the 4096.
  // Stopping the clock first keeps the position from moving between the check and the reset.
  device.SetStalled(true);
  ASSERT_LT(device.DeviceSeconds(), kBufferSeconds) << "this thread was held up for 9 s";
  out.ResetAndClose();
  auto played = device.Played();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_GT(played[0].bytes.size(), 0u);
  EXPECT_LT(played[0].bytes.size(), 4096u);
  EXPECT_EQ(played[0].bytes.size() % 2, 0u);  // whole frames
}

struct RefusalCase {
  const char* name;
  VirtualWaveOptions options;
  unsigned deviceId;
  unsigned expectedCount;
  MMRESULT expected;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// The fixture supplies Install and TearDown; WithParamInterface adds the parameter without
// bringing in a second testing::Test base.
class VirtualWaveRefusal : public VirtualWave, public testing::WithParamInterface<RefusalCase> {};

TEST_P(VirtualWaveRefusal, OpenFailsAndNothingIsOpen) {
  const RefusalCase& c = GetParam();
  VirtualWaveDevice& device = Install(c.options);
  EXPECT_EQ(waveOutGetNumDevs(), c.expectedCount);
  TestWaveDevice out;
  EXPECT_EQ(out.Open(kFormat, c.deviceId), c.expected);
  // A failed open leaves the handle null, so there is nothing to reset or close at the end of this
  // test.
  EXPECT_EQ(out.handle(), nullptr);
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(device.Counts().refusedOpens, 1u);
  EXPECT_EQ(device.Counts().opens, 0u);
}

// With two devices the valid ids are 0 and 1, so id 2 is the first one out of range. The case
// names become part of the test names, where gtest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    VirtualWave, VirtualWaveRefusal,
    testing::Values(RefusalCase{"NoDevice", {0, false, 1.0, false}, 0, 0, MMSYSERR_BADDEVICEID},
                    RefusalCase{
                        "NoDeviceMapper", {0, false, 1.0, false}, WAVE_MAPPER, 0, MMSYSERR_BADDEVICEID},
                    RefusalCase{"IdOutOfRange", {2, false, 1.0, false}, 2, 2, MMSYSERR_BADDEVICEID},
                    RefusalCase{"Refused", {1, true, 1.0, false}, 0, 1, MMSYSERR_ALLOCATED}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VirtualWave, StalledDeviceCompletesNothingUntilResumed) {
  VirtualWaveDevice& device = Install({1, false, 50.0, true});
  TestWaveDevice out;
  ASSERT_EQ(out.Open(kFormat), MMSYSERR_NOERROR);
  out.RequeueOnDone(0);
  ASSERT_EQ(out.Queue(0, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(out.Queue(1, 0), MMSYSERR_NOERROR);
  ASSERT_TRUE(device.WaitForDoneNotifications(3, 30000));

  device.SetStalled(true);
  // Read after SetStalled has returned, so that no completion can slip in between this count and
  // the comparison below.
  unsigned done = device.Counts().doneNotifications;
  double seconds = device.DeviceSeconds();
  // Both buffers are queued at this point, so the false result comes from the stall and not from
  // an empty queue.
  EXPECT_FALSE(device.CompleteNext());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // ~100 buffer lengths
  EXPECT_EQ(device.Counts().doneNotifications, done);
  EXPECT_DOUBLE_EQ(device.DeviceSeconds(), seconds);

  device.SetStalled(false);
  // Three more is one beyond the two queued buffers, so a buffer requeued after the resume has to
  // finish too.
  EXPECT_TRUE(device.WaitForDoneNotifications(done + 3, 30000));
  out.ResetAndClose();
  EXPECT_EQ(device.Counts().underruns, 0u);
}

TEST_F(VirtualWave, HeldCloseNotificationArrivesWhenReleased) {
  VirtualWaveDevice& device = Install({1, false, 0.0, false});
  device.HoldCloseNotification(true);
  TestWaveDevice out;
  ASSERT_EQ(out.Open(kFormat), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutClose(out.handle()), MMSYSERR_NOERROR);
  EXPECT_FALSE(device.IsOpen());
  // The wait is expected to run out: 200 ms pass without the notification, although the device
  // already counts as closed.
  EXPECT_FALSE(device.WaitForCloseNotifications(1, 200));
  EXPECT_EQ(out.Count(MM_WOM_CLOSE), 0u);

  // The device is closed, so another open succeeds while the old close is held.
  TestWaveDevice second;
  ASSERT_EQ(second.Open(kFormat), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutClose(second.handle()), MMSYSERR_NOERROR);

  // Releasing the hold delivers both closes, the first device's and the second's.
  device.HoldCloseNotification(false);
  EXPECT_TRUE(device.WaitForCloseNotifications(2, 10000));
  // The device's own count is not enough here: each object must have recorded its close before it
  // goes out of scope.
  EXPECT_TRUE(out.WaitForCount(MM_WOM_CLOSE, 1));
  EXPECT_TRUE(second.WaitForCount(MM_WOM_CLOSE, 1));
  EXPECT_EQ(device.Counts().closes, 2u);
}

TEST_F(VirtualWave, UninstallClosesWhatTheTestLeftOpenAndRoutesBack) {
  VirtualWaveDevice& device = Install({1, false, 0.0, false});
  EXPECT_EQ(VirtualWaveDevice::Current(), &device);
  TestWaveDevice out;
  ASSERT_EQ(out.Open(kFormat), MMSYSERR_NOERROR);
  ASSERT_EQ(out.Queue(0, 1), MMSYSERR_NOERROR);
  // Called while `out` still exists, since the forced reset and close run its callback. The counts
  // below need no wait because Uninstall returns only after both notifications. TearDown then
  // calls it again with nothing installed, which has to be harmless.
  VirtualWaveDevice::Uninstall();
  EXPECT_EQ(VirtualWaveDevice::Current(), nullptr);
  EXPECT_EQ(out.Count(MM_WOM_DONE), 1u);
  EXPECT_EQ(out.Count(MM_WOM_CLOSE), 1u);
}

}  // namespace
