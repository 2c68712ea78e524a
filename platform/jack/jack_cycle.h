#pragma once
// What the JACK client's process callback offers the program, once per period: the
// MIDI events that arrived on midi_in with their frames, the two output buffers
// and the frame count. The program's hook renders there (or only plays the MIDI);
// nothing here knows what renders.
#include <cstdint>

struct JackMidiEvent {
  uint32_t frame;  // within the period
  const unsigned char* data;
  int size;
};

class JackCycle {
 public:
  JackCycle(void* midiBuffer, float* out1, float* out2, uint32_t frames);

  uint32_t Frames() const { return m_frames; }
  // Null when the client has no audio ports.
  float* Out1() const { return m_out1; }
  float* Out2() const { return m_out2; }

  uint32_t EventCount() const { return m_eventCount; }
  // False for an event JACK cannot hand over (it is then skipped).
  bool Event(uint32_t index, JackMidiEvent* event) const;

 private:
  void* m_midi;
  float* m_out1;
  float* m_out2;
  uint32_t m_frames;
  uint32_t m_eventCount;
};

// On JACK's real-time thread, once per period: it must take no lock, allocate
// nothing and make no system call. True when it wrote both outputs; otherwise the
// attached audio source plays them, or they are silent.
using JackCycleHook = bool (*)(void* context, const JackCycle& cycle);

// What plays the outputs when the hook does not: the line-out's JACK device.
class JackAudioSource {
 public:
  // Real-time side: never locks, allocates, blocks or makes a system call.
  virtual void Play(float* left, float* right, unsigned frames) = 0;
  // From a thread of JACK's when the server goes away; flags only.
  virtual void OnServerGone() = 0;

 protected:
  ~JackAudioSource() = default;
};
