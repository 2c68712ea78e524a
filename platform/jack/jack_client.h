#pragma once
// The program's one JACK client, "Tinkertone": midi_in and, when asked for, out_1
// and out_2. It never starts a server. Its process callback hands each period to
// the program's hook and, where the hook leaves the outputs, plays the attached
// audio source or silence, so that the user's connections survive Stop and Start.
// The callback takes no lock, allocates nothing and makes no system call; the
// source is handed to it through an atomic pointer, and Detach waits (outside the
// callback) until the callback no longer uses the source it replaced.
#include <jack/jack.h>

#include <atomic>
#include <mutex>
#include <string>

#include "platform/jack/jack_cycle.h"

class JackClient {
 public:
  struct Setup {
    bool withAudio = true;       // out_1 and out_2
    bool connectOutputs = true;  // to the first two playback ports, once per client
    JackCycleHook hook = nullptr;
    void* context = nullptr;
  };

  // Before the first Refresh.
  void Configure(const Setup& setup);
  // Forgets a client whose server went away and opens one if a server runs now;
  // true when a client is open and its server alive. Only while no source is attached.
  bool Refresh();
  // Closes the client, also one whose server went away (that only ends its thread).
  void Close();

  bool IsAlive();
  // Why the last open failed, when a server answered and would not take the
  // client: "the JACK server refused the client: " and JACK's status words, or the
  // step refused. "" when no server was found, or none refused since.
  std::string Refusal();
  bool HasAudio();
  // The name the server gave the client: "Tinkertone", or one it made unique, such as
  // "Tinkertone-01" beside another instance. Empty while no client is open.
  std::string Name();
  unsigned SampleRate();
  unsigned BufferFrames();

  // Connects out_1 and out_2 to the first two physical playback ports, once per
  // client, when the setup asks for it.
  void ConnectOutputsOnce();

  // Runs run(context) on the calling thread when no client is open, with no client
  // opening meanwhile, and returns true; false, without running it, while one is
  // open (the process callback may be running). So what the cycle hook does can be
  // done by another thread whenever JACK is not there to do it.
  bool RunUnlessOpen(void (*run)(void* context), void* context);

  void Attach(JackAudioSource* source);
  // Returns once the process callback cannot be using the previous source.
  void Detach();

  // The longest time between the starts of two process cycles since the last call,
  // in milliseconds (0 before two cycles): a server that stalled, in either stream,
  // shows here once it runs again. Any thread.
  unsigned TakeLongestCycleGapMs();

 private:
  static int Process(jack_nframes_t frames, void* self);
  static void Shutdown(void* self);
  void NoteCycleStart();
  bool OpenLocked();
  void CloseLocked();
  bool AliveLocked() const { return m_client != nullptr && m_dead.load(std::memory_order_acquire) == 0; }

  std::mutex m_mutex;  // opening, closing and the queries; never taken by the callback
  Setup m_setup;
  jack_client_t* m_client = nullptr;
  jack_port_t* m_midiIn = nullptr;
  jack_port_t* m_out[2] = {nullptr, nullptr};
  bool m_connected = false;
  std::string m_refusal;
  std::atomic<JackAudioSource*> m_source{nullptr};
  std::atomic<int> m_busy{0};      // 1 while the callback may touch m_source's source
  std::atomic<int> m_dead{0};      // the server went away
  std::atomic<int> m_noticing{0};  // 1 while Shutdown may touch m_source's source
  // JACK's clock at the start of the last cycle (0: none yet), the process thread's
  // own; and the longest gap between two cycle starts not yet taken.
  std::atomic<jack_time_t> m_lastCycleUs{0};
  std::atomic<jack_time_t> m_longestGapUs{0};
};

// What jack_client_open's failing `status` says: "" when it found no server to
// ask, otherwise "the JACK server refused the client: " and the status bits' names.
std::string JackRefusal(jack_status_t status);

// The program's client, shared by the line-out's JACK backend and the program's
// own rendering in the cycle.
JackClient& ProgramJackClient();
