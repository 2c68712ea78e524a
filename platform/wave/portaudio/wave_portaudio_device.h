#pragma once
// One open PortAudio wave device: the stream, the queue the real-time callback plays
// from, and the callback thread that hands finished buffers back. Private to the
// PortAudio backend.
#include <portaudio.h>

#include <atomic>
#include <mutex>

#include "platform/wave/wave_backend.h"
#include "platform/wave/wave_notifier.h"
#include "platform/wave/wave_play_queue.h"
#include "platform/wave/wave_resampler.h"

struct PortAudioDevice : WaveOutDevice {
  PortAudioDevice(WaveBackend* owner, const WAVEFORMATEX& opened, WaveOutProc callback, uintptr_t instance);

  // Real-time side: never locks, allocates or blocks.
  static int StreamCallback(const void* input, void* output, unsigned long frames,
                            const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags, void* self);
  // The stream ended: by Stop, or because the host gave up on it (its server died).
  static void StreamFinished(void* self);
  // Copies up to count queued bytes to destination and returns how many; a header whose
  // bytes are all copied is posted as done.
  uint32_t ReadQueued(uint8_t* destination, uint32_t count);
  void PlayDirect(uint8_t* out, unsigned long frames);
  void PlayConverted(float* out, unsigned long frames);

  WAVEFORMATEX format;
  PaStream* stream = nullptr;
  bool converting = false;
  unsigned outputChannels = 0;
  SincResampler resampler;
  WaveNotifier notifier;

  // Producers (waveOutWrite, and waveOutReset once the stream is stopped) hold this.
  std::mutex writers;
  bool started = false;               // the stream runs; under writers
  std::atomic<uint32_t> stopping{0};  // the stream is being stopped on purpose
  bool closed = false;                // under writers
  bool resetting = false;             // writes queue without starting the stream; under writers
  uint32_t written = 0;               // headers accepted, wrapping; under writers

  WavePlayQueue queue;
  std::atomic<uint32_t> resetResampler{0};
  std::atomic<uint32_t> underruns{0};
};
