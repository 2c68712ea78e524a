// A small JACK client for the system tests and the latency bench: it records two
// audio inputs from its first cycle on and sends scripted MIDI messages at exact
// frames of that recording, so that sound can be timed against what was sent.
//
//   jack_probe CLIENT SCRIPT OUT.wav SECONDS [SOURCE_PORT_1 SOURCE_PORT_2 MIDI_TARGET_PORT]
//
// SCRIPT has one message a line: a time in seconds from the recording's start and
// the message's bytes in hex ("0.5 90 45 64"); # starts a comment. The ports given
// are connected before recording starts. OUT.wav is 16-bit stereo at the server's
// rate; a name ending in .f32 gets the samples exactly as they arrived instead,
// interleaved 32-bit floats with no header. The first line printed is the server's rate.
#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct ScriptedMessage {
  uint64_t frame;
  std::vector<unsigned char> bytes;
};

struct Probe {
  jack_port_t* in[2] = {};
  jack_port_t* midiOut = nullptr;
  std::vector<ScriptedMessage> script;
  size_t nextMessage = 0;
  std::vector<float> recorded[2];
  uint64_t recordedFrames = 0;  // written by the process callback only
  std::atomic<int> armed{0};
  std::atomic<int> done{0};
};

int Process(jack_nframes_t frames, void* arg) {
  auto* probe = static_cast<Probe*>(arg);
  void* midi = jack_port_get_buffer(probe->midiOut, frames);
  jack_midi_clear_buffer(midi);
  if (probe->armed.load(std::memory_order_acquire) == 0 || probe->done.load(std::memory_order_acquire) != 0) {
    return 0;
  }
  const uint64_t start = probe->recordedFrames;
  while (probe->nextMessage < probe->script.size() &&
         probe->script[probe->nextMessage].frame < start + frames) {
    const ScriptedMessage& m = probe->script[probe->nextMessage++];
    const auto offset = static_cast<jack_nframes_t>(m.frame < start ? 0 : m.frame - start);
    jack_midi_event_write(midi, offset, m.bytes.data(), m.bytes.size());
  }
  const uint64_t capacity = probe->recorded[0].size();
  const uint64_t take = std::min<uint64_t>(frames, capacity - start);
  for (int c = 0; c < 2; ++c) {
    const auto* input = static_cast<const float*>(jack_port_get_buffer(probe->in[c], frames));
    std::copy(input, input + take, probe->recorded[c].begin() + static_cast<long>(start));
  }
  probe->recordedFrames = start + take;
  if (probe->recordedFrames == capacity) probe->done.store(1, std::memory_order_release);
  return 0;
}

bool ReadScript(const char* path, unsigned rate, std::vector<ScriptedMessage>* script) {
  std::ifstream file(path);
  if (!file) return false;
  std::string line;
  while (std::getline(file, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    double seconds;
    if (!(fields >> seconds)) continue;
    ScriptedMessage m{static_cast<uint64_t>(std::llround(seconds * rate)), {}};
    std::string hex;
    while (fields >> hex) m.bytes.push_back(static_cast<unsigned char>(std::stoul(hex, nullptr, 16)));
    if (!m.bytes.empty()) script->push_back(m);
  }
  std::stable_sort(script->begin(), script->end(),
                   [](const ScriptedMessage& a, const ScriptedMessage& b) { return a.frame < b.frame; });
  return true;
}

void PutLe(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteFloats(const char* path, const Probe& probe) {
  std::ofstream out(path, std::ios::binary);
  for (uint64_t i = 0; i < probe.recordedFrames; ++i) {
    for (int c = 0; c < 2; ++c)
      out.write(reinterpret_cast<const char*>(&probe.recorded[c][i]), sizeof(float));
  }
  return static_cast<bool>(out);
}

bool WriteWav(const char* path, const Probe& probe, unsigned rate) {
  const std::string name = path;
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".f32") == 0) return WriteFloats(path, probe);
  std::ofstream out(path, std::ios::binary);
  const auto frames = static_cast<uint32_t>(probe.recordedFrames);
  out.write("RIFF", 4);
  PutLe(out, 36 + frames * 4, 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);
  PutLe(out, 2, 2);
  PutLe(out, rate, 4);
  PutLe(out, rate * 4, 4);
  PutLe(out, 4, 2);
  PutLe(out, 16, 2);
  out.write("data", 4);
  PutLe(out, frames * 4, 4);
  for (uint32_t i = 0; i < frames; ++i) {
    for (int c = 0; c < 2; ++c) {
      const float x = std::clamp(probe.recorded[c][i], -1.0f, 1.0f);
      PutLe(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(x * 32767.0f))), 2);
    }
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 8) {
    std::fprintf(stderr, "usage: jack_probe CLIENT SCRIPT OUT.wav SECONDS [SOURCE_1 SOURCE_2 MIDI_TARGET]\n");
    return 2;
  }
  jack_status_t status{};
  jack_client_t* client = jack_client_open(argv[1], JackNoStartServer, &status);
  if (client == nullptr) {
    std::fprintf(stderr, "jack_probe: no JACK server (status 0x%x)\n", static_cast<unsigned>(status));
    return 1;
  }
  const unsigned rate = jack_get_sample_rate(client);
  Probe probe;
  if (!ReadScript(argv[2], rate, &probe.script)) {
    std::fprintf(stderr, "jack_probe: cannot read %s\n", argv[2]);
    return 1;
  }
  const auto frames = static_cast<size_t>(std::atof(argv[4]) * rate);
  for (auto& channel : probe.recorded) channel.assign(frames, 0.0f);
  probe.in[0] = jack_port_register(client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  probe.in[1] = jack_port_register(client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  probe.midiOut = jack_port_register(client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  jack_set_process_callback(client, Process, &probe);
  if (jack_activate(client) != 0) return 1;
  if (argc == 8) {
    const bool connected = jack_connect(client, argv[5], jack_port_name(probe.in[0])) == 0 &&
                           jack_connect(client, argv[6], jack_port_name(probe.in[1])) == 0 &&
                           jack_connect(client, jack_port_name(probe.midiOut), argv[7]) == 0;
    if (!connected) {
      std::fprintf(stderr, "jack_probe: cannot connect to %s, %s, %s\n", argv[5], argv[6], argv[7]);
      jack_client_close(client);
      return 1;
    }
  }
  std::printf("%u\n", rate);
  std::fflush(stdout);
  probe.armed.store(1, std::memory_order_release);
  // Generous: the dummy driver runs in real time, so this only guards a stalled server.
  const auto giveUp =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(argv[4]) + 30);
  while (probe.done.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  jack_deactivate(client);
  jack_client_close(client);
  if (probe.done.load() == 0) {
    std::fprintf(stderr, "jack_probe: the server stopped calling back\n");
    return 1;
  }
  return WriteWav(argv[3], probe, rate) ? 0 : 1;
}
