// The panel tests run real widgets headless.
#include <gtest/gtest.h>

#include <QApplication>

#include "engine/synth_engine.h"
#include "output/render_thread.h"

int main(int argc, char** argv) {
  // This must precede QApplication, which loads the platform plugin when constructed. A value
  // already in the environment wins.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
