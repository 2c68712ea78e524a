// Every way of ending the panel (close button, Enter, Escape), running or
// stopped, stops the render thread before the panel goes.
#include <gtest/gtest.h>

#include "panel/panel_ids.h"
#include "panel_fixture.h"
#include "platform/ui/qt/ui_test_access.h"
#include "platform/wave/virtual/wave_virtual.h"

namespace {

struct EndingCase {
  const char* name;
  Ending ending;
  bool running;
  INT_PTR result;
};

class EndingsTest : public ::testing::TestWithParam<EndingCase> {
 protected:
  void SetUp() override {
    ResetEngine();
    VirtualWaveDevice::Install(VirtualWaveOptions{});
  }
  void TearDown() override { VirtualWaveDevice::Uninstall(); }
};

TEST_P(EndingsTest, TheRenderThreadIsStoppedBeforeThePanelGoes) {
  const EndingCase& c = GetParam();
  VirtualWaveDevice& device = *VirtualWaveDevice::Current();
  const INT_PTR result = RunPanel(
      [&](CQuilletDlg& panel) {
        if (c.running) {
          Click(panel, kIdStart);
          ASSERT_TRUE(WaitUntil([&] { return device.Played().size() >= 4; }, 10000));
        }
        End(panel, c.ending);
      },
      [&](CQuilletDlg&) {
        // The ending itself stopped the thread, not the panel's destruction.
        EXPECT_FALSE(device.IsOpen()) << "the render thread still had its output open";
        const size_t played = device.Played().size();
        Pump(300);
        EXPECT_EQ(device.Played().size(), played) << "something still plays after the panel ended";
      });
  EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    AllEndings, EndingsTest,
    ::testing::Values(EndingCase{"CloseWhileRunning", Ending::kCloseButton, true, IDCANCEL},
                      EndingCase{"EnterWhileRunning", Ending::kEnter, true, IDOK},
                      EndingCase{"EscapeWhileRunning", Ending::kEscape, true, IDCANCEL},
                      EndingCase{"CloseWhileStopped", Ending::kCloseButton, false, IDCANCEL},
                      EndingCase{"EnterWhileStopped", Ending::kEnter, false, IDOK},
                      EndingCase{"EscapeWhileStopped", Ending::kEscape, false, IDCANCEL}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

}  // namespace
