// The string table, the message box by string id, and the headless message box.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "diagnostics/show_message.h"
#include "diagnostics/string_table.h"
#include "platform/message_box/message_box.h"
#include "tests/support/message_box_recorder.h"

namespace {

using Boxes = std::vector<std::pair<std::string, std::string>>;

// The boxes recorded under the application's caption.
class MessagesTest : public ::testing::Test {
 protected:
  // The application names itself at start-up; the caption follows.
  void SetUp() override { SetMessageBoxCaption("Corvane"); }
  void TearDown() override { SetMessageBoxCaption(""); }
  MessageBoxRecorder m_boxes;
};

TEST(StringTable, HoldsTheTenTextsAndNothingElse) {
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
                                                               {10, "ERROR: Lost the audio output device!"},
                                                               {11, ""},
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
  ShowMessageById(11);  // no such text
  ShowMessageById(0);
  const Boxes shown = m_boxes.CaptionsAndTexts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, "Corvane");
  EXPECT_EQ(shown[0].second, "ERROR: Cannot open audio output device!");
}

// The reason, in a log's words, goes below the text as a sentence of its own.
TEST_F(MessagesTest, ShowMessageByIdWithAReasonAddsItAsASentenceOnTheSecondLine) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"no JACK server is running; PortAudio: no default output device",
       "No JACK server is running; PortAudio: no default output device."},
      {"PortAudio could not open \"pulse\": Invalid device",
       "PortAudio could not open \"pulse\": Invalid device."},
      {"the output refused to open (error 2).", "The output refused to open (error 2)."},
      {"x", "X."},
  };
  for (const auto& [reason, sentence] : cases) {
    m_boxes.Clear();
    ShowMessageById(4, reason);
    EXPECT_EQ(m_boxes.Texts(),
              std::vector<std::string>{"ERROR: Cannot open audio output device!\n" + sentence})
        << reason;
  }
  m_boxes.Clear();
  ShowMessageById(4, "");  // no reason: the text alone
  ShowMessageById(11, "a reason for a text the table lacks");
  EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"ERROR: Cannot open audio output device!"});
}

TEST_F(MessagesTest, CaptionAndPresenterCanBeReplacedAndCalledFromAnyThread) {
  SetMessageBoxCaption("Other");
  std::thread worker([] { ShowAppMessageBox("from a worker"); });
  worker.join();
  EXPECT_EQ(m_boxes.CaptionsAndTexts(), (Boxes{{"Other", "from a worker"}}));
  EXPECT_EQ(SetMessageBoxPresenter(nullptr), MessageBoxRecorder::Presenter());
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
