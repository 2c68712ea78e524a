#pragma once
// Line-out tests on the virtual device with a manual clock: each CompleteNext()
// finishes the buffer now playing and returns once its callback has run. Message
// boxes are recorded instead of shown.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "output/output_line_out.h"
#include "platform/message_box/message_box.h"
#include "platform/wave/virtual/wave_virtual.h"

constexpr int kBlockFrames = 2048;
constexpr int kBlockBytes = 2 * kBlockFrames;

// Every message box the output shows, in order.
inline std::mutex g_shownMutex;
inline std::vector<std::string> g_shown;

inline void RecordMessageBox(const char*, const char* text) {
  std::lock_guard<std::mutex> guard(g_shownMutex);
  g_shown.push_back(text);
}

inline std::vector<std::string> ShownMessages() {
  std::lock_guard<std::mutex> guard(g_shownMutex);
  return g_shown;
}

class LineOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_shown.clear();
    m_previousPresenter = SetMessageBoxPresenter(RecordMessageBox);
  }
  void TearDown() override {
    SetMessageBoxPresenter(m_previousPresenter);
    COutputSource::FailAllocationForTest(0);
    VirtualWaveDevice::Uninstall();
  }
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
  static std::vector<uint8_t> StagingBytes(const COutputLineOut& output) {
    return std::vector<uint8_t>(output.GetStaging(), output.GetStaging() + output.GetBufferBytes());
  }

  MessageBoxPresenter m_previousPresenter = nullptr;
};
