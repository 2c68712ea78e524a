// Every way of ending the panel (close button, Enter, Escape), running or
// stopped, stops the render thread before the panel goes.
#include <gtest/gtest.h>

#include "panel/panel_ids.h"
#include "panel_fixture.h"
#include "platform/ui/qt/ui_test_access.h"
#include "platform/wave/virtual/wave_virtual.h"

namespace {

enum class Ending { CloseButton, Enter, Escape };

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

void End(CQuilletDlg& panel, Ending ending) {
  switch (ending) {
    case Ending::CloseButton:
      WidgetForTest(panel)->close();
      break;
    case Ending::Enter:
      // With the focus on a slider, not on a push button, Enter is the OK command.
      PressKey(panel, kIdVolume, Qt::Key_Return);
      break;
    case Ending::Escape:
      PressKey(panel, kIdVolume, Qt::Key_Escape);
      break;
  }
}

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
    ::testing::Values(EndingCase{"CloseWhileRunning", Ending::CloseButton, true, IDCANCEL},
                      EndingCase{"EnterWhileRunning", Ending::Enter, true, IDOK},
                      EndingCase{"EscapeWhileRunning", Ending::Escape, true, IDCANCEL},
                      EndingCase{"CloseWhileStopped", Ending::CloseButton, false, IDCANCEL},
                      EndingCase{"EnterWhileStopped", Ending::Enter, false, IDOK},
                      EndingCase{"EscapeWhileStopped", Ending::Escape, false, IDCANCEL}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

}  // namespace
