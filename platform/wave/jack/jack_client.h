#pragma once
// The one JACK client and its real-time process callback: MIDI from midi_in goes
// to the MIDI handler, and the audio ports play the attached device or silence.
// The callback takes no lock, allocates nothing and makes no system call; the
// device is handed to it through an atomic pointer, and Detach waits (outside the
// callback) until the callback no longer uses the device it replaced.
#include <jack/jack.h>

#include <atomic>

class JackWaveDevice;

class JackClient {
 public:
  using MidiHandler = void (*)(void* context, const unsigned char* data, int size);
  using CycleHandler = void (*)(void* context);

  // False when no server runs (none is started). withAudio adds out_1 and out_2.
  // cycle, when given, runs at the start of each cycle, before its MIDI.
  bool Open(bool withAudio, MidiHandler midi, CycleHandler cycle, void* midiContext);
  // Closes the client, also one whose server went away (that only ends its thread).
  void Close();

  bool IsOpen() const { return m_client != nullptr; }
  bool IsAlive() const { return m_client != nullptr && m_dead.load(std::memory_order_acquire) == 0; }
  bool HasAudio() const { return m_out[0] != nullptr; }
  unsigned SampleRate() const;
  unsigned BufferFrames() const;

  // Connects out_1 and out_2 to the first two physical playback ports, once per client.
  void ConnectOutputsOnce();

  void Attach(JackWaveDevice* device);
  // Returns once the process callback cannot be using the previous device.
  void Detach();

 private:
  static int Process(jack_nframes_t frames, void* self);
  static void Shutdown(void* self);

  jack_client_t* m_client = nullptr;
  jack_port_t* m_midiIn = nullptr;
  jack_port_t* m_out[2] = {nullptr, nullptr};
  bool m_connected = false;
  MidiHandler m_midi = nullptr;
  CycleHandler m_cycle = nullptr;
  void* m_midiContext = nullptr;
  std::atomic<JackWaveDevice*> m_device{nullptr};
  std::atomic<int> m_busy{0};      // 1 while the callback may touch m_device's device
  std::atomic<int> m_dead{0};      // the server went away
  std::atomic<int> m_noticing{0};  // 1 while Shutdown may touch m_device's device
};
