#pragma once
// How the program plays, beyond its fixed design: the wave backend, what plays
// through JACK, whether JACK outputs connect themselves to the playback ports, and
// the line-out's block length. Each comes from the settings file's [Audio] section,
// then the environment, then the command line, the later one winning. With none
// given, the program renders in JACK's cycle when a JACK server runs and plays the
// line-out as it always has (2048 frames) otherwise.
#include <string>

#include "engine/line_out_format.h"
#include "platform/wave/wave_backend_choice.h"

// Under JACK: kDirect renders the engine in JACK's own cycle at the server's rate;
// kLineOut plays the line-out's 8-bit stream, resampled to the server's rate.
enum class JackStream { kDirect, kLineOut };

struct CAudioOptions {
  static constexpr int kDefaultBlockFrames = kLineOutBlockLength;
  static constexpr int kShortestBlockFrames = 64;

  WaveBackendChoice backend = WaveBackendChoice::kAuto;
  JackStream jackStream = JackStream::kDirect;
  bool connectOutputs = true;
  int blockFrames = kDefaultBlockFrames;  // the line-out's; in kDirect the period is the block
};

// One source's value for one option, by its settings-file key ("backend",
// "jack_stream", "connect_outputs", "block_frames"). False, with the reason in
// *error, when the value is not one the option takes; the option is then left as it was.
bool ApplyAudioOption(CAudioOptions* options, const std::string& key, const std::string& value,
                      std::string* error);

// The environment variable of each key: TINKERTONE_BACKEND, TINKERTONE_JACK_STREAM,
// TINKERTONE_CONNECT_OUTPUTS, TINKERTONE_BLOCK_FRAMES.
const char* AudioOptionEnvironmentName(const std::string& key);

// The settings-file keys, in the order they are read.
extern const char* const kAudioOptionKeys[4];
constexpr const char* kAudioSettingsSection = "Audio";

// What the command line gave: a block length (0: none) and a JACK stream.
struct CAudioCommandLine {
  int blockFrames = 0;
  bool hasJackStream = false;
  JackStream jackStream = JackStream::kDirect;
};

// Takes --block-frames N and --jack-stream direct|lineout (or OPTION=VALUE) out of
// the command line, leaving the rest for the window layer. False, with the reason
// in *error, for a missing or wrong value.
bool TakeCommandLineOptions(int* argc, char** argv, CAudioCommandLine* given, std::string* error);

// The options of the settings file of organisation/application, then the
// environment, then what the command line gave. A value that does not fit is
// reported on standard error and ignored.
CAudioOptions ReadAudioOptions(const char* organisation, const char* application,
                               const CAudioCommandLine& given);
