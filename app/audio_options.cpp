#include "app/audio_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/settings/settings.h"

const char* const kAudioOptionKeys[4] = {"backend", "jack_stream", "connect_outputs", "block_frames"};

namespace {

bool ParseBlockFrames(const std::string& text, int* frames) {
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  const bool powerOfTwo = value > 0 && (value & (value - 1)) == 0;
  if (!powerOfTwo || value < CAudioOptions::kShortestBlockFrames ||
      value > CAudioOptions::kDefaultBlockFrames) {
    return false;
  }
  *frames = value;
  return true;
}

}  // namespace

bool ApplyAudioOption(CAudioOptions* options, const std::string& key, const std::string& value,
                      std::string* error) {
  if (key == "backend") {
    if (value == "auto") {
      options->backend = WaveBackendChoice::kAuto;
    } else if (value == "jack") {
      options->backend = WaveBackendChoice::kJack;
    } else if (value == "portaudio") {
      options->backend = WaveBackendChoice::kPortAudio;
    } else {
      *error = "backend must be auto, jack or portaudio, not '" + value + "'";
      return false;
    }
    return true;
  }
  if (key == "jack_stream") {
    if (value == "direct") {
      options->jackStream = JackStream::kDirect;
    } else if (value == "lineout") {
      options->jackStream = JackStream::kLineOut;
    } else {
      *error = "jack_stream must be direct or lineout, not '" + value + "'";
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
      *error = "connect_outputs must be true or false, not '" + value + "'";
      return false;
    }
    return true;
  }
  if (key == "block_frames") {
    if (!ParseBlockFrames(value, &options->blockFrames)) {
      *error = "block frames must be a power of two from 64 to 2048, not '" + value + "'";
      return false;
    }
    return true;
  }
  *error = "unknown option " + key;
  return false;
}

const char* AudioOptionEnvironmentName(const std::string& key) {
  if (key == "backend") return "TINKERTONE_BACKEND";
  if (key == "jack_stream") return "TINKERTONE_JACK_STREAM";
  if (key == "connect_outputs") return "TINKERTONE_CONNECT_OUTPUTS";
  if (key == "block_frames") return "TINKERTONE_BLOCK_FRAMES";
  return nullptr;
}

bool TakeCommandLineOptions(int* argc, char** argv, CAudioCommandLine* given, std::string* error) {
  *given = CAudioCommandLine{};
  struct Option {
    const char* name;
    const char* key;
  };
  constexpr Option kOptions[] = {{"--block-frames", "block_frames"}, {"--jack-stream", "jack_stream"}};
  CAudioOptions options;
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    const char* argument = argv[i];
    const Option* option = nullptr;
    size_t length = 0;
    for (const Option& o : kOptions) {
      length = std::strlen(o.name);
      if (std::strncmp(argument, o.name, length) == 0 &&
          (argument[length] == '\0' || argument[length] == '=')) {
        option = &o;
        break;
      }
    }
    if (option == nullptr) {
      argv[kept++] = argv[i];
      continue;
    }
    std::string value;
    if (argument[length] == '=') {
      value = argument + length + 1;
    } else if (i + 1 < *argc) {
      value = argv[++i];
    } else {
      *error = std::string(option->name) + " needs a value";
      return false;
    }
    if (!ApplyAudioOption(&options, option->key, value, error)) {
      *error = std::string(option->name) + ": " + *error;
      return false;
    }
    if (option->key == std::string("block_frames")) {
      given->blockFrames = options.blockFrames;
    } else {
      given->hasJackStream = true;
      given->jackStream = options.jackStream;
    }
  }
  *argc = kept;
  argv[kept] = nullptr;
  return true;
}

CAudioOptions ReadAudioOptions(const char* organisation, const char* application,
                               const CAudioCommandLine& given) {
  CAudioOptions options;
  for (const char* key : kAudioOptionKeys) {
    std::string error;
    char stored[64];
    if (ReadProfileSetting(organisation, application, kAudioSettingsSection, key, stored, sizeof stored) &&
        !ApplyAudioOption(&options, key, stored, &error)) {
      std::fprintf(stderr, "tinkertone: settings file, [%s] %s: %s; ignored\n", kAudioSettingsSection, key,
                   error.c_str());
    }
    const char* name = AudioOptionEnvironmentName(key);
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0' && !ApplyAudioOption(&options, key, value, &error)) {
      std::fprintf(stderr, "tinkertone: %s: %s; ignored\n", name, error.c_str());
    }
  }
  if (given.blockFrames != 0) options.blockFrames = given.blockFrames;
  if (given.hasJackStream) options.jackStream = given.jackStream;
  return options;
}
