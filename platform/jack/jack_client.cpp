#include "platform/jack/jack_client.h"

#include <jack/midiport.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr const char* kClientName = "Tinkertone";
// A callback runs for one period at most; this is only a guard against a server
// that stopped calling back in the middle of one.
constexpr auto kDetachGuard = std::chrono::seconds(2);

void QuietJack(const char*) {}

const std::string kRefused = "the JACK server refused the client: ";

}  // namespace

std::string JackRefusal(jack_status_t status) {
  constexpr struct {
    int bit;
    const char* name;
  } kStatusWords[] = {
      {JackFailure, "JackFailure"},
      {JackInvalidOption, "JackInvalidOption"},
      {JackNameNotUnique, "JackNameNotUnique"},
      {JackServerStarted, "JackServerStarted"},
      {JackServerFailed, "JackServerFailed"},
      {JackServerError, "JackServerError"},
      {JackNoSuchClient, "JackNoSuchClient"},
      {JackLoadFailure, "JackLoadFailure"},
      {JackInitFailure, "JackInitFailure"},
      {JackShmFailure, "JackShmFailure"},
      {JackVersionError, "JackVersionError"},
      {JackBackendError, "JackBackendError"},
      {JackClientZombie, "JackClientZombie"},
  };
  if ((status & ~(JackFailure | JackServerFailed)) == 0 && (status & JackServerFailed) != 0) return "";
  std::string words;
  for (const auto& word : kStatusWords) {
    if ((status & word.bit) != 0) words += (words.empty() ? "" : ", ") + std::string(word.name);
  }
  return kRefused + (words.empty() ? "no status" : words);
}

JackCycle::JackCycle(void* midiBuffer, float* out1, float* out2, uint32_t frames)
    : m_midi(midiBuffer),
      m_out1(out1),
      m_out2(out2),
      m_frames(frames),
      m_eventCount(midiBuffer != nullptr ? jack_midi_get_event_count(midiBuffer) : 0) {}

bool JackCycle::Event(uint32_t index, JackMidiEvent* event) const {
  jack_midi_event_t raw;
  if (index >= m_eventCount || jack_midi_event_get(&raw, m_midi, index) != 0) return false;
  *event = {raw.time, raw.buffer, static_cast<int>(raw.size)};
  return true;
}

void JackClient::Configure(const Setup& setup) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_setup = setup;
}

bool JackClient::Refresh() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_client != nullptr && !AliveLocked()) CloseLocked();
  if (m_client == nullptr) OpenLocked();
  return AliveLocked();
}

bool JackClient::OpenLocked() {
  jack_set_error_function(&QuietJack);
  jack_set_info_function(&QuietJack);
  jack_status_t status{};
  m_client = jack_client_open(kClientName, JackNoStartServer, &status);
  if (m_client == nullptr) {
    m_refusal = JackRefusal(status);
    return false;
  }
  m_refusal.clear();
  m_dead.store(0, std::memory_order_release);
  m_connected = false;
  m_lastCycleUs.store(0, std::memory_order_relaxed);  // a new client's first cycle follows no other
  m_midiIn = jack_port_register(m_client, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  if (m_setup.withAudio) {
    m_out[0] = jack_port_register(m_client, "out_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    m_out[1] = jack_port_register(m_client, "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  }
  const bool ported =
      m_midiIn != nullptr && (!m_setup.withAudio || (m_out[0] != nullptr && m_out[1] != nullptr));
  if (!ported || jack_set_process_callback(m_client, &JackClient::Process, this) != 0) {
    m_refusal =
        kRefused + (ported ? "its process callback could not be set" : "its ports could not be registered");
    CloseLocked();
    return false;
  }
  jack_on_shutdown(m_client, &JackClient::Shutdown, this);
  if (jack_activate(m_client) != 0) {
    m_refusal = kRefused + "it could not be activated";
    CloseLocked();
    return false;
  }
  return true;
}

void JackClient::Close() {
  Detach();
  std::lock_guard<std::mutex> lock(m_mutex);
  CloseLocked();
}

void JackClient::CloseLocked() {
  if (m_client == nullptr) return;
  jack_client_close(m_client);
  m_client = nullptr;
  m_midiIn = m_out[0] = m_out[1] = nullptr;
}

bool JackClient::IsAlive() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return AliveLocked();
}

std::string JackClient::Refusal() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_refusal;
}

bool JackClient::HasAudio() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_out[0] != nullptr;
}

std::string JackClient::Name() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_client != nullptr ? jack_get_client_name(m_client) : "";
}

unsigned JackClient::SampleRate() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_client != nullptr ? jack_get_sample_rate(m_client) : 0;
}

unsigned JackClient::BufferFrames() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_client != nullptr ? jack_get_buffer_size(m_client) : 0;
}

void JackClient::ConnectOutputsOnce() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_setup.connectOutputs || m_connected || m_out[0] == nullptr || !AliveLocked()) return;
  m_connected = true;
  const char** playback =
      jack_get_ports(m_client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
  if (playback == nullptr) return;
  for (int i = 0; i < 2 && playback[i] != nullptr; ++i) {
    jack_connect(m_client, jack_port_name(m_out[i]), playback[i]);
  }
  // A mono playback device takes both channels.
  if (playback[0] != nullptr && playback[1] == nullptr) {
    jack_connect(m_client, jack_port_name(m_out[1]), playback[0]);
  }
  jack_free(playback);
}

bool JackClient::RunUnlessOpen(void (*run)(void* context), void* context) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_client != nullptr) return false;
  run(context);
  return true;
}

void JackClient::Attach(JackAudioSource* source) { m_source.store(source, std::memory_order_seq_cst); }

void JackClient::Detach() {
  m_source.store(nullptr, std::memory_order_seq_cst);
  // The callback marks itself busy before it reads the pointer, so once it is seen
  // idle after the store, any later cycle reads the null.
  const auto giveUp = std::chrono::steady_clock::now() + kDetachGuard;
  while ((m_busy.load(std::memory_order_seq_cst) != 0 || m_noticing.load(std::memory_order_seq_cst) != 0) &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// The ports are registered before activation and dropped only after the client is
// closed, so the callback reads them without the mutex.
int JackClient::Process(jack_nframes_t frames, void* self) {
  auto* client = static_cast<JackClient*>(self);
  client->NoteCycleStart();
  float* left = nullptr;
  float* right = nullptr;
  if (client->m_out[0] != nullptr) {
    left = static_cast<float*>(jack_port_get_buffer(client->m_out[0], frames));
    right = static_cast<float*>(jack_port_get_buffer(client->m_out[1], frames));
  }
  const JackCycle cycle(jack_port_get_buffer(client->m_midiIn, frames), left, right, frames);
  const JackCycleHook hook = client->m_setup.hook;
  const bool wrote = hook != nullptr && hook(client->m_setup.context, cycle);
  if (left == nullptr || wrote) return 0;
  client->m_busy.store(1, std::memory_order_seq_cst);
  JackAudioSource* source = client->m_source.load(std::memory_order_seq_cst);
  if (source != nullptr) {
    source->Play(left, right, frames);
  } else {
    std::memset(left, 0, frames * sizeof(float));
    std::memset(right, 0, frames * sizeof(float));
  }
  client->m_busy.store(0, std::memory_order_seq_cst);
  return 0;
}

// On a thread of JACK's: only flags. The attached source is told, so the line-out
// gives its device up at once, and the next Refresh looks for a server afresh. The
// source is reached as the process callback reaches it, so Detach waits for this too.
void JackClient::Shutdown(void* self) {
  auto* client = static_cast<JackClient*>(self);
  client->m_noticing.store(1, std::memory_order_seq_cst);
  JackAudioSource* source = client->m_source.load(std::memory_order_seq_cst);
  if (source != nullptr) source->OnServerGone();
  client->m_noticing.store(0, std::memory_order_seq_cst);
  client->m_dead.store(1, std::memory_order_release);
}

// JACK's clock is the system's monotonic one, read through the vDSO without entering
// the kernel. The server's own cycle times are no use here: after a stall its timer
// starts afresh, and they were seen to go backwards.
void JackClient::NoteCycleStart() {
  const jack_time_t now = jack_get_time();
  const jack_time_t last = m_lastCycleUs.load(std::memory_order_relaxed);
  m_lastCycleUs.store(now, std::memory_order_relaxed);
  if (last == 0 || now <= last) return;
  if (now - last > m_longestGapUs.load(std::memory_order_relaxed)) {
    m_longestGapUs.store(now - last, std::memory_order_relaxed);
  }
}

unsigned JackClient::TakeLongestCycleGapMs() {
  return static_cast<unsigned>(m_longestGapUs.exchange(0, std::memory_order_relaxed) / 1000);
}

JackClient& ProgramJackClient() {
  static JackClient client;
  return client;
}
