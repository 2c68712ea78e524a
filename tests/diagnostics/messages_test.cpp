// The string table, the message box by string id, and the headless message box.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "diagnostics/show_message.h"
#include "diagnostics/string_table.h"
#include "platform/message_box/message_box.h"

namespace {

std::mutex g_shownMutex;
std::vector<std::pair<std::string, std::string>> g_shown;

void RecordMessageBox(const char* caption, const char* text) {
  std::lock_guard<std::mutex> guard(g_shownMutex);
  g_shown.emplace_back(caption, text);
}

class MessagesTest : public ::testing::Test {
 protected:
  // The application names itself at start-up; the caption follows.
  void SetUp() override {
    g_shown.clear();
    SetMessageBoxCaption("Corvane");
    m_previous = SetMessageBoxPresenter(RecordMessageBox);
  }
  void TearDown() override {
    SetMessageBoxPresenter(m_previous);
    SetMessageBoxCaption("");
  }
  MessageBoxPresenter m_previous = nullptr;
};

TEST(StringTable, HoldsTheNineTextsAndNothingElse) {
  const std::vector<std::pair<unsigned, std::string>> table = {{0, ""},
                                                               {1, "WAVE File"},
                                                               {2, "Line Out"},
                                                               {3, "ERROR: Out of Memory!"},
                                                               {4, "ERROR: Cannot open audio output device!"},
                                                               {5, "Line In"},
                                                               {6, "ERROR: Cannot open audio input device!"},
                                                               {7, "Noise"},
                                                               {8, "ERROR: Cannot open audio input file!"},
                                                               {9, "ERROR: Cannot create audio output file!"},
                                                               {10, ""},
                                                               {0xFFFFFFFFu, ""}};
  for (const auto& [id, text] : table) EXPECT_EQ(LoadStringById(id), text) << id;
}

TEST(StringTable, ReturnsTheOneSharedBuffer) {
  const char* first = LoadStringById(2);
  const char* second = LoadStringById(7);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "Noise");
}

TEST_F(MessagesTest, ShowMessageByIdShowsTheTextUnderTheApplicationsName) {
  ShowMessageById(4);
  ShowMessageById(10);
  ShowMessageById(0);
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0].first, "Corvane");
  EXPECT_EQ(g_shown[0].second, "ERROR: Cannot open audio output device!");
}

TEST_F(MessagesTest, CaptionAndPresenterCanBeReplacedAndCalledFromAnyThread) {
  SetMessageBoxCaption("Other");
  std::thread worker([] { ShowAppMessageBox("from a worker"); });
  worker.join();
  ASSERT_EQ(g_shown.size(), 1u);
  EXPECT_EQ(g_shown[0], (std::pair<std::string, std::string>{"Other", "from a worker"}));
  EXPECT_EQ(SetMessageBoxPresenter(m_previous), RecordMessageBox);
}

TEST(HeadlessMessageBox, WritesCaptionAndTextToStandardError) {
  SetMessageBoxCaption("Corvane");
  testing::internal::CaptureStderr();
  ShowAppMessageBox("ERROR: Out of Memory!");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Corvane: ERROR: Out of Memory!\n");

  // Before an application has named itself there is no caption to write.
  SetMessageBoxCaption("");
  testing::internal::CaptureStderr();
  ShowAppMessageBox("ERROR: Out of Memory!");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Out of Memory!\n");
}

}  // namespace
