// The program's audio options: each value the options take, the ones they refuse,
// the command line's --block-frames and --jack-stream, and the settings file
// against the environment.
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
      {"jack_stream", "direct", true},
      {"jack_stream", "lineout", true},
      {"jack_stream", "line-out", false},
      {"jack_stream", "", false},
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
      {"volume", "1", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    CAudioOptions options;
    std::string error;
    EXPECT_EQ(ApplyAudioOption(&options, c.key, c.value, &error), c.taken);
    EXPECT_EQ(error.empty(), c.taken);
  }
  CAudioOptions options;
  std::string error;
  ASSERT_TRUE(ApplyAudioOption(&options, "backend", "portaudio", &error));
  ASSERT_TRUE(ApplyAudioOption(&options, "connect_outputs", "no", &error));
  ASSERT_TRUE(ApplyAudioOption(&options, "block_frames", "256", &error));
  ASSERT_TRUE(ApplyAudioOption(&options, "jack_stream", "lineout", &error));
  EXPECT_EQ(options.backend, WaveBackendChoice::kPortAudio);
  EXPECT_EQ(options.jackStream, JackStream::kLineOut);
  EXPECT_FALSE(options.connectOutputs);
  EXPECT_EQ(options.blockFrames, 256);
  // A refused value leaves the option as it was.
  EXPECT_FALSE(ApplyAudioOption(&options, "block_frames", "300", &error));
  EXPECT_EQ(options.blockFrames, 256);
}

TEST(AudioOptions, DefaultsAreTheFixedDesign) {
  const CAudioOptions options;
  EXPECT_EQ(options.backend, WaveBackendChoice::kAuto);
  EXPECT_EQ(options.jackStream, JackStream::kDirect);
  EXPECT_TRUE(options.connectOutputs);
  EXPECT_EQ(options.blockFrames, 2048);
}

TEST(AudioOptions, CommandLineOptionsAreTakenOut) {
  struct Case {
    std::vector<std::string> arguments;
    bool taken;
    int blockFrames;
    const char* jackStream;  // null: not given
    std::vector<std::string> left;
  };
  const Case kCases[] = {
      {{"tinkertone"}, true, 0, nullptr, {"tinkertone"}},
      {{"tinkertone", "--block-frames", "128"}, true, 128, nullptr, {"tinkertone"}},
      {{"tinkertone", "-platform", "xcb", "--block-frames=512"},
       true,
       512,
       nullptr,
       {"tinkertone", "-platform", "xcb"}},
      {{"tinkertone", "--block-frames"}, false, 0, nullptr, {}},
      {{"tinkertone", "--block-frames", "96"}, false, 0, nullptr, {}},
      {{"tinkertone", "--block-framesx"}, true, 0, nullptr, {"tinkertone", "--block-framesx"}},
      {{"tinkertone", "--jack-stream", "lineout", "-x"}, true, 0, "lineout", {"tinkertone", "-x"}},
      {{"tinkertone", "--jack-stream=direct", "--block-frames", "64"}, true, 64, "direct", {"tinkertone"}},
      {{"tinkertone", "--jack-stream", "alsa"}, false, 0, nullptr, {}},
      {{"tinkertone", "--jack-stream"}, false, 0, nullptr, {}},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> storage = c.arguments;
    std::vector<char*> argv;
    for (std::string& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(storage.size());
    CAudioCommandLine given;
    given.blockFrames = -1;
    std::string error;
    SCOPED_TRACE(c.arguments.back());
    ASSERT_EQ(TakeCommandLineOptions(&argc, argv.data(), &given, &error), c.taken) << error;
    if (!c.taken) {
      EXPECT_NE(error.find(c.arguments[1]), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(given.blockFrames, c.blockFrames);
    EXPECT_EQ(given.hasJackStream, c.jackStream != nullptr);
    if (c.jackStream != nullptr) {
      EXPECT_EQ(given.jackStream,
                std::string(c.jackStream) == "lineout" ? JackStream::kLineOut : JackStream::kDirect);
    }
    ASSERT_EQ(argc, static_cast<int>(c.left.size()));
    for (int i = 0; i < argc; ++i) EXPECT_EQ(argv[i], c.left[i]);
    EXPECT_EQ(argv[argc], nullptr);
  }
}

// The settings file, then the environment, then the command line.
TEST(AudioOptions, LaterSourcesWin) {
  char pattern[] = "/tmp/audio_options_XXXXXX";
  const std::string home = mkdtemp(pattern);
  std::filesystem::create_directories(home + "/Org");
  std::ofstream(home + "/Org/App.conf")
      << "[Audio]\nbackend=jack\njack_stream=lineout\nconnect_outputs=false\nblock_frames=512\n";
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  unsetenv("TINKERTONE_BACKEND");
  unsetenv("TINKERTONE_JACK_STREAM");
  unsetenv("TINKERTONE_CONNECT_OUTPUTS");
  unsetenv("TINKERTONE_BLOCK_FRAMES");
  const CAudioCommandLine none;

  CAudioOptions fromFile = ReadAudioOptions("Org", "App", none);
  EXPECT_EQ(fromFile.backend, WaveBackendChoice::kJack);
  EXPECT_EQ(fromFile.jackStream, JackStream::kLineOut);
  EXPECT_FALSE(fromFile.connectOutputs);
  EXPECT_EQ(fromFile.blockFrames, 512);

  setenv("TINKERTONE_BACKEND", "portaudio", 1);
  setenv("TINKERTONE_BLOCK_FRAMES", "256", 1);
  setenv("TINKERTONE_CONNECT_OUTPUTS", "nonsense", 1);  // refused: the file's value stays
  setenv("TINKERTONE_JACK_STREAM", "direct", 1);
  CAudioOptions fromEnvironment = ReadAudioOptions("Org", "App", none);
  EXPECT_EQ(fromEnvironment.jackStream, JackStream::kDirect);
  EXPECT_EQ(fromEnvironment.backend, WaveBackendChoice::kPortAudio);
  EXPECT_FALSE(fromEnvironment.connectOutputs);
  EXPECT_EQ(fromEnvironment.blockFrames, 256);

  CAudioCommandLine given;
  given.blockFrames = 128;
  given.hasJackStream = true;
  given.jackStream = JackStream::kLineOut;
  const CAudioOptions fromCommandLine = ReadAudioOptions("Org", "App", given);
  EXPECT_EQ(fromCommandLine.blockFrames, 128);
  EXPECT_EQ(fromCommandLine.jackStream, JackStream::kLineOut);
  EXPECT_EQ(ReadAudioOptions("Nobody", "App", none).backend, WaveBackendChoice::kPortAudio);

  unsetenv("TINKERTONE_BACKEND");
  unsetenv("TINKERTONE_JACK_STREAM");
  unsetenv("TINKERTONE_CONNECT_OUTPUTS");
  unsetenv("TINKERTONE_BLOCK_FRAMES");
  unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(home);
}

}  // namespace
