// The QApplication is made on first use, not here: the start-up test runs
// WinAppMain, which makes its own, in a child process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/platform/ui/test_dialog.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int status = RUN_ALL_TESTS();
  EndTestQtApp();
  return status;
}
