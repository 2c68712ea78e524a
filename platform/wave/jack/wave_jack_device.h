#pragma once
// One open JACK wave device: the queue the process callback plays from, the
// conversion to float at the server's rate, and the callback thread that hands
// finished buffers back. Private to the JACK backend.
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/jack/jack_cycle.h"
#include "platform/wave/wave_backend.h"
#include "platform/wave/wave_notifier.h"
#include "platform/wave/wave_play_queue.h"
#include "platform/wave/wave_resampler.h"

class JackWaveDevice final : public WaveOutDevice, public JackAudioSource {
 public:
  // Frames converted per step of the process callback; a longer period takes several.
  static constexpr unsigned kChunkFrames = 1024;

  JackWaveDevice(WaveBackend* owner, const WAVEFORMATEX& opened, WaveOutProc callback, uintptr_t instance);
  // False when memory runs out. serverRate is the JACK server's sample rate.
  bool Configure(unsigned serverRate);

  // Real-time side: never locks, allocates, blocks or makes a system call. The
  // resampler's ringing can pass full scale; what reaches the ports does not.
  void Play(float* left, float* right, unsigned frames) override;
  void OnServerGone() override { lost.store(1, std::memory_order_release); }

  WAVEFORMATEX format;
  WaveNotifier notifier;
  WavePlayQueue queue;

  // Producers (waveOutWrite, and waveOutReset once the device is detached) hold this.
  std::mutex writers;
  bool attached = false;   // the process callback plays it; under writers
  bool closed = false;     // under writers
  bool resetting = false;  // writes queue without attaching; under writers
  uint32_t written = 0;    // headers accepted, wrapping; under writers

  std::atomic<uint32_t> resetResampler{0};
  std::atomic<uint32_t> underruns{0};

 private:
  void PlayChunk(float* left, float* right, unsigned frames);
  // The next source frame as floats (both channels; mono is copied); false when dry.
  bool NextFrame(float* frame);

  bool m_resampling = false;
  SincResampler m_resampler;
  std::unique_ptr<float[]> m_scratch;  // kChunkFrames interleaved stereo frames
};
