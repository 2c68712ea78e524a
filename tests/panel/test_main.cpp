// The panel tests run real widgets headless; no test leaves a question to a user.
#include <gtest/gtest.h>

#include <QApplication>

#include "engine/synth_engine.h"
#include "output/render_thread.h"
#include "platform/ui/question_box.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // A box nobody answers would hang the test: a test that expects the question answers it.
  SetQuestionAnswer([](const char*, const char* text) {
    ADD_FAILURE() << "an unexpected question: " << text;
    return IDCANCEL;
  });
  return RUN_ALL_TESTS();
}
