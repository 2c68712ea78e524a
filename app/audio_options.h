#pragma once
// How the program plays, beyond its fixed design: the wave backend, whether JACK
// outputs connect themselves to the playback ports, the block length and what JACK
// plays. Each comes from the settings file's [Audio] section, then the environment,
// then the command line, the later one winning. With none given the program plays
// 2048-frame blocks, through JACK only when a JACK server runs.
#include <string>
#include <utility>
#include <vector>

#include "engine/line_out_format.h"
#include "platform/wave/wave_backend_choice.h"

// Under JACK: kDirect renders the engine in JACK's own cycle at the server's rate;
// kLineout plays the line-out's 8-bit stream, resampled to the server's rate.
enum class JackStream { kDirect, kLineout };

struct AudioOptions {
  static constexpr int kDefaultBlockFrames = kLineOutBlockLength;
  static constexpr int kShortestBlockFrames = 64;

  WaveBackendChoice backend = WaveBackendChoice::kAuto;
  bool connectOutputs = true;
  int blockFrames = kDefaultBlockFrames;  // the line-out's; in kDirect the period is the block
  JackStream jackStream = JackStream::kDirect;
};

// One source's value for one option, by its settings-file key ("backend",
// "connect_outputs", "block_frames", "jack_stream"). False, with the reason in *error, when the
// value is not one the option takes; the option is then left as it was.
bool ApplyAudioOption(AudioOptions* options, const std::string& key, const std::string& value,
                      std::string* error);

// The environment variable of each key: TINKERTONE_BACKEND, TINKERTONE_CONNECT_OUTPUTS,
// TINKERTONE_BLOCK_FRAMES, TINKERTONE_JACK_STREAM.
const char* AudioOptionEnvironmentName(const std::string& key);

// The settings-file keys, in the order they are read.
extern const char* const kAudioOptionKeys[4];
constexpr const char* kAudioSettingsSection = "Audio";

// The options of the settings file of organisation/application, then the
// environment, then the command line's (key, value) pairs, already checked. A value
// from the file or the environment that does not fit is reported on standard error
// and ignored.
AudioOptions ReadAudioOptions(const char* organisation, const char* application,
                              const std::vector<std::pair<std::string, std::string>>& commandLine);
