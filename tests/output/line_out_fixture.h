#pragma once
// Line-out tests on the virtual device with a manual clock: each CompleteNext()
// finishes the buffer now playing and returns once its callback has run. Message
// boxes are recorded instead of shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/output_line_out.h"
#include "platform/wave/virtual/wave_virtual.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/scratch_debug_log.h"

constexpr int kBlockFrames = 2048;
constexpr int kBlockBytes = 2 * kBlockFrames;

class LineOutTest : public ::testing::Test {
 public:
  // Stateless, and public so that a suite's own helpers can use them too.
  static VirtualWaveDevice& InstallDevice(unsigned deviceCount = 1, bool refuseOpen = false) {
    VirtualWaveOptions options;
    options.deviceCount = deviceCount;
    options.refuseOpen = refuseOpen;
    options.speed = 0.0;
    return VirtualWaveDevice::Install(options);
  }
  // Formatted as the render thread formats its output.
  static void MakeStereo8(COutputLineOut& output) {
    output.SetChannels(2);
    output.SetBitsPerSample(8);
    output.SetSampleRate(22050);
    output.Resize(kBlockFrames);
  }
  // Formatted so and opened: on success Open has prepared and queued the output's two
  // silent buffers on the device. Returns what Open returned.
  static int OpenStereo8(COutputLineOut& output) {
    MakeStereo8(output);
    return output.Open();
  }
  static std::vector<uint8_t> StagingBytes(const COutputLineOut& output) {
    return std::vector<uint8_t>(output.GetStaging(), output.GetStaging() + output.GetBufferBytes());
  }

 protected:
  void TearDown() override {
    COutputSource::FailAllocationForTest(0);
    VirtualWaveDevice::Uninstall();
  }
  // Every message box the output showed, in order.
  std::vector<std::string> ShownMessages() const { return m_boxes.Texts(); }

  MessageBoxRecorder m_boxes;
  ScratchDebugLog m_log;
};
