#pragma once
// The JACK side of the wave layer. When a JACK server (jackd, or PipeWire's JACK
// layer) already runs at program start, the program opens one client named
// "Tinkertone" and keeps it until exit; it never starts a server. The client
// has the MIDI port midi_in and, when the line-out plays through JACK, the audio
// ports out_1 and out_2, which carry the open device's sound and otherwise
// silence, so that the user's connections survive Stop and Start.

enum class WaveBackendChoice { kAuto, kJack, kPortAudio };

struct JackWaveSetup {
  WaveBackendChoice choice = WaveBackendChoice::kAuto;
  // Connect out_1 and out_2 to the system's playback ports on the first open.
  bool connectOutputs = true;
  // Each complete MIDI message from midi_in, on JACK's real-time thread: it must not
  // block, allocate or make system calls. May be null.
  void (*midi)(void* context, const unsigned char* data, int size) = nullptr;
  // At the start of every cycle, before its MIDI, on the same thread and under the
  // same rules. May be null.
  void (*cycle)(void* context) = nullptr;
  void* midiContext = nullptr;
};

// Call once at start, before any wave call: opens the client if a server runs and
// routes the wave calls. kAuto plays through JACK when the client is open and
// through PortAudio otherwise; kJack never uses PortAudio (no server: no device);
// kPortAudio keeps the client for midi_in only. A server that has gone away is
// looked for again whenever no device is open, so the next Start finds whatever
// runs then.
void StartJackWave(const JackWaveSetup& setup);
// At exit: closes the client; the wave calls go back to PortAudio. False when the
// server did not let the client close within a second (it is stopped or hung): a
// thread is then left inside the JACK library, so the caller must end the process
// without running exit-time destructors (_exit), which could deadlock on it.
bool StopJackWave();

// True while the client is open and its server has not gone away.
bool JackWaveClientAlive();

// Runs run(context) on the calling thread when no client is open, with no client
// opening meanwhile, and returns true; false, without running it, while one is
// open (the process callback may be running). So what the MIDI handler does can
// be done by another thread whenever JACK is not there to do it.
bool JackWaveRunUnlessClient(void (*run)(void* context), void* context);
