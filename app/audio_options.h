#pragma once
// How the program plays, beyond its fixed design: the wave backend, whether JACK
// outputs connect themselves to the playback ports, and the block length. Each
// comes from the settings file's [Audio] section, then the environment, then the
// command line, the later one winning. With none given the program plays as it
// always has: 2048 frames, through JACK only when a JACK server runs.
#include <string>

#include "engine/line_out_format.h"
#include "platform/wave/jack/wave_jack.h"

struct CAudioOptions {
  static constexpr int kDefaultBlockFrames = kLineOutBlockLength;
  static constexpr int kShortestBlockFrames = 64;

  WaveBackendChoice backend = WaveBackendChoice::kAuto;
  bool connectOutputs = true;
  int blockFrames = kDefaultBlockFrames;
};

// One source's value for one option, by its settings-file key ("backend",
// "connect_outputs", "block_frames"). False, with the reason in *error, when the
// value is not one the option takes; the option is then left as it was.
bool ApplyAudioOption(CAudioOptions* options, const std::string& key, const std::string& value,
                      std::string* error);

// The environment variable of each key: TINKERTONE_BACKEND, TINKERTONE_CONNECT_OUTPUTS,
// TINKERTONE_BLOCK_FRAMES.
const char* AudioOptionEnvironmentName(const std::string& key);

// The settings-file keys, in the order they are read.
extern const char* const kAudioOptionKeys[3];
constexpr const char* kAudioSettingsSection = "Audio";

// Takes --block-frames N (or --block-frames=N) out of the command line, leaving the
// rest for the window layer; *blockFrames is 0 when it is not given. False, with
// the reason in *error, for a missing or wrong value.
bool TakeCommandLineOptions(int* argc, char** argv, int* blockFrames, std::string* error);

// The options of the settings file of organisation/application, then the
// environment, then a block length from the command line (0: none). A value that
// does not fit is reported on standard error and ignored.
CAudioOptions ReadAudioOptions(const char* organisation, const char* application, int commandLineBlockFrames);
