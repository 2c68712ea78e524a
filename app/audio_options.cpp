#include "app/audio_options.h"

#include "app/option_sources.h"
#include "text/utf8.h"

const char* const kAudioOptionKeys[4] = {"backend", "connect_outputs", "block_frames", "jack_stream"};

namespace {

bool ParseBlockFrames(const std::string& text, int* frames) {
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  const bool powerOfTwo = value > 0 && (value & (value - 1)) == 0;
  if (!powerOfTwo || value < AudioOptions::kShortestBlockFrames ||
      value > AudioOptions::kDefaultBlockFrames) {
    return false;
  }
  *frames = value;
  return true;
}

}  // namespace

bool ApplyAudioOption(AudioOptions* options, const std::string& key, const std::string& value,
                      std::string* error) {
  if (key == "backend") {
    if (value == "auto") {
      options->backend = WaveBackendChoice::kAuto;
    } else if (value == "jack") {
      options->backend = WaveBackendChoice::kJack;
    } else if (value == "portaudio") {
      options->backend = WaveBackendChoice::kPortAudio;
    } else {
      *error = "backend must be auto, jack or portaudio, not '" + EscapeControls(value) + "'";
      return false;
    }
    return true;
  }
  if (key == "connect_outputs") {
    if (value == "1" || value == "true" || value == "yes") {
      options->connectOutputs = true;
    } else if (value == "0" || value == "false" || value == "no") {
      options->connectOutputs = false;
    } else {
      *error = "connect_outputs must be true or false, not '" + EscapeControls(value) + "'";
      return false;
    }
    return true;
  }
  if (key == "block_frames") {
    if (!ParseBlockFrames(value, &options->blockFrames)) {
      *error = "block frames must be a power of two from 64 to 2048, not '" + EscapeControls(value) + "'";
      return false;
    }
    return true;
  }
  if (key == "jack_stream") {
    if (value == "direct") {
      options->jackStream = JackStream::kDirect;
    } else if (value == "lineout") {
      options->jackStream = JackStream::kLineout;
    } else {
      *error = "jack_stream must be direct or lineout, not '" + EscapeControls(value) + "'";
      return false;
    }
    return true;
  }
  *error = "unknown option " + EscapeControls(key);
  return false;
}

const char* AudioOptionEnvironmentName(const std::string& key) {
  if (key == "backend") return "TINKERTONE_BACKEND";
  if (key == "connect_outputs") return "TINKERTONE_CONNECT_OUTPUTS";
  if (key == "block_frames") return "TINKERTONE_BLOCK_FRAMES";
  if (key == "jack_stream") return "TINKERTONE_JACK_STREAM";
  return nullptr;
}

AudioOptions ReadAudioOptions(const char* organisation, const char* application,
                              const std::vector<std::pair<std::string, std::string>>& commandLine) {
  AudioOptions options;
  ReadOptionSources(&options, organisation, application, kAudioSettingsSection, kAudioOptionKeys,
                    &ApplyAudioOption, &AudioOptionEnvironmentName, commandLine);
  return options;
}
