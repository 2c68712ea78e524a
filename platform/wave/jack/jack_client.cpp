#include "platform/wave/jack/jack_client.h"

#include <jack/midiport.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/wave/jack/wave_jack_device.h"

namespace {

constexpr const char* kClientName = "Tinkertone";
// A callback runs for one period at most; this is only a guard against a server
// that stopped calling back in the middle of one.
constexpr auto kDetachGuard = std::chrono::seconds(2);

}  // namespace

bool JackClient::Open(bool withAudio, MidiHandler midi, CycleHandler cycle, void* midiContext) {
  jack_status_t status{};
  m_client = jack_client_open(kClientName, JackNoStartServer, &status);
  if (m_client == nullptr) return false;
  m_dead.store(0, std::memory_order_release);
  m_connected = false;
  m_midi = midi;
  m_cycle = cycle;
  m_midiContext = midiContext;
  m_midiIn = jack_port_register(m_client, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  if (withAudio) {
    m_out[0] = jack_port_register(m_client, "out_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    m_out[1] = jack_port_register(m_client, "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  }
  const bool ported = m_midiIn != nullptr && (!withAudio || (m_out[0] != nullptr && m_out[1] != nullptr));
  if (!ported || jack_set_process_callback(m_client, &JackClient::Process, this) != 0) {
    jack_client_close(m_client);
    m_client = nullptr;
    m_midiIn = m_out[0] = m_out[1] = nullptr;
    return false;
  }
  jack_on_shutdown(m_client, &JackClient::Shutdown, this);
  if (jack_activate(m_client) != 0) {
    jack_client_close(m_client);
    m_client = nullptr;
    m_midiIn = m_out[0] = m_out[1] = nullptr;
    return false;
  }
  return true;
}

void JackClient::Close() {
  if (m_client == nullptr) return;
  Detach();
  jack_client_close(m_client);
  m_client = nullptr;
  m_midiIn = m_out[0] = m_out[1] = nullptr;
}

unsigned JackClient::SampleRate() const { return m_client != nullptr ? jack_get_sample_rate(m_client) : 0; }

unsigned JackClient::BufferFrames() const { return m_client != nullptr ? jack_get_buffer_size(m_client) : 0; }

void JackClient::ConnectOutputsOnce() {
  if (m_connected || !HasAudio() || !IsAlive()) return;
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

void JackClient::Attach(JackWaveDevice* device) { m_device.store(device, std::memory_order_seq_cst); }

void JackClient::Detach() {
  m_device.store(nullptr, std::memory_order_seq_cst);
  // The callback marks itself busy before it reads the pointer, so once it is seen
  // idle after the store, any later cycle reads the null.
  const auto giveUp = std::chrono::steady_clock::now() + kDetachGuard;
  while ((m_busy.load(std::memory_order_seq_cst) != 0 || m_noticing.load(std::memory_order_seq_cst) != 0) &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

int JackClient::Process(jack_nframes_t frames, void* self) {
  auto* client = static_cast<JackClient*>(self);
  if (client->m_cycle != nullptr) client->m_cycle(client->m_midiContext);
  if (client->m_midi != nullptr) {
    void* midi = jack_port_get_buffer(client->m_midiIn, frames);
    const uint32_t count = jack_midi_get_event_count(midi);
    for (uint32_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, midi, i) != 0) continue;
      client->m_midi(client->m_midiContext, event.buffer, static_cast<int>(event.size));
    }
  }
  if (!client->HasAudio()) return 0;
  auto* left = static_cast<float*>(jack_port_get_buffer(client->m_out[0], frames));
  auto* right = static_cast<float*>(jack_port_get_buffer(client->m_out[1], frames));
  client->m_busy.store(1, std::memory_order_seq_cst);
  JackWaveDevice* device = client->m_device.load(std::memory_order_seq_cst);
  if (device != nullptr) {
    device->Play(left, right, frames);
  } else {
    std::memset(left, 0, frames * sizeof(float));
    std::memset(right, 0, frames * sizeof(float));
  }
  client->m_busy.store(0, std::memory_order_seq_cst);
  return 0;
}

// On a thread of JACK's: only flags. The attached device is marked lost, so the
// line-out gives it up at once, and the next open looks for a server afresh. The
// device is reached as the process callback reaches it, so Detach waits for this too.
void JackClient::Shutdown(void* self) {
  auto* client = static_cast<JackClient*>(self);
  client->m_noticing.store(1, std::memory_order_seq_cst);
  JackWaveDevice* device = client->m_device.load(std::memory_order_seq_cst);
  if (device != nullptr) device->lost.store(1, std::memory_order_release);
  client->m_noticing.store(0, std::memory_order_seq_cst);
  client->m_dead.store(1, std::memory_order_release);
}
