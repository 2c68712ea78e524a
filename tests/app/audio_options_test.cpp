// The program's audio options: each value the options take, the ones they refuse,
// and the settings file against the environment and the command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/audio_options.h"

namespace {

TEST(AudioOptions, ValuesTakenAndRefused) {
  struct Case {
    const char* key;
    const char* value;
    bool taken;
  };
  const Case kCases[] = {
      {"backend", "auto", true},
      {"backend", "jack", true},
      {"backend", "portaudio", true},
      {"backend", "JACK", false},
      {"backend", "", false},
      {"connect_outputs", "false", true},
      {"connect_outputs", "0", true},
      {"connect_outputs", "yes", true},
      {"connect_outputs", "maybe", false},
      {"block_frames", "64", true},
      {"block_frames", "128", true},
      {"block_frames", "2048", true},
      {"block_frames", "32", false},
      {"block_frames", "4096", false},
      {"block_frames", "100", false},
      {"block_frames", "-128", false},
      {"block_frames", "12a", false},
      {"block_frames", "", false},
      {"block_frames", "999999", false},
      {"jack_stream", "direct", true},
      {"jack_stream", "lineout", true},
      {"jack_stream", "Direct", false},
      {"jack_stream", "", false},
      {"volume", "1", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    AudioOptions options;
    std::string error;
    EXPECT_EQ(ApplyAudioOption(&options, c.key, c.value, &error), c.taken);
    EXPECT_EQ(error.empty(), c.taken);
  }
  AudioOptions options;
  std::string error;
  ASSERT_TRUE(ApplyAudioOption(&options, "backend", "portaudio", &error));
  ASSERT_TRUE(ApplyAudioOption(&options, "connect_outputs", "no", &error));
  ASSERT_TRUE(ApplyAudioOption(&options, "block_frames", "256", &error));
  ASSERT_TRUE(ApplyAudioOption(&options, "jack_stream", "lineout", &error));
  EXPECT_EQ(options.jackStream, JackStream::kLineout);
  EXPECT_EQ(options.backend, WaveBackendChoice::kPortAudio);
  EXPECT_FALSE(options.connectOutputs);
  EXPECT_EQ(options.blockFrames, 256);
  // A refused value leaves the option as it was.
  EXPECT_FALSE(ApplyAudioOption(&options, "block_frames", "300", &error));
  EXPECT_EQ(options.blockFrames, 256);
}

TEST(AudioOptions, DefaultsAreTheFixedDesign) {
  const AudioOptions options;
  EXPECT_EQ(options.backend, WaveBackendChoice::kAuto);
  EXPECT_TRUE(options.connectOutputs);
  EXPECT_EQ(options.blockFrames, 2048);
  EXPECT_EQ(options.jackStream, JackStream::kDirect);
}

// The settings file, then the environment, then the command line.
TEST(AudioOptions, LaterSourcesWin) {
  char pattern[] = "/tmp/audio_options_XXXXXX";
  const std::string home = mkdtemp(pattern);
  std::filesystem::create_directories(home + "/Org");
  std::ofstream(home + "/Org/App.conf")
      << "[Audio]\nbackend=jack\nconnect_outputs=false\nblock_frames=512\njack_stream=lineout\n";
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  unsetenv("TINKERTONE_BACKEND");
  unsetenv("TINKERTONE_CONNECT_OUTPUTS");
  unsetenv("TINKERTONE_BLOCK_FRAMES");
  unsetenv("TINKERTONE_JACK_STREAM");
  const std::vector<std::pair<std::string, std::string>> none;

  AudioOptions fromFile = ReadAudioOptions("Org", "App", none);
  EXPECT_EQ(fromFile.backend, WaveBackendChoice::kJack);
  EXPECT_FALSE(fromFile.connectOutputs);
  EXPECT_EQ(fromFile.blockFrames, 512);
  EXPECT_EQ(fromFile.jackStream, JackStream::kLineout);

  setenv("TINKERTONE_BACKEND", "portaudio", 1);
  setenv("TINKERTONE_BLOCK_FRAMES", "256", 1);
  setenv("TINKERTONE_CONNECT_OUTPUTS", "nonsense", 1);  // refused: the file's value stays
  setenv("TINKERTONE_JACK_STREAM", "direct", 1);
  AudioOptions fromEnvironment = ReadAudioOptions("Org", "App", none);
  EXPECT_EQ(fromEnvironment.backend, WaveBackendChoice::kPortAudio);
  EXPECT_FALSE(fromEnvironment.connectOutputs);
  EXPECT_EQ(fromEnvironment.blockFrames, 256);
  EXPECT_EQ(fromEnvironment.jackStream, JackStream::kDirect);

  const AudioOptions fromCommandLine =
      ReadAudioOptions("Org", "App", {{"block_frames", "128"}, {"jack_stream", "lineout"}});
  EXPECT_EQ(fromCommandLine.blockFrames, 128);
  EXPECT_EQ(fromCommandLine.jackStream, JackStream::kLineout);
  EXPECT_EQ(fromCommandLine.backend, WaveBackendChoice::kPortAudio);
  EXPECT_EQ(ReadAudioOptions("Nobody", "App", none).backend, WaveBackendChoice::kPortAudio);

  unsetenv("TINKERTONE_BACKEND");
  unsetenv("TINKERTONE_CONNECT_OUTPUTS");
  unsetenv("TINKERTONE_BLOCK_FRAMES");
  unsetenv("TINKERTONE_JACK_STREAM");
  unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(home);
}

}  // namespace
