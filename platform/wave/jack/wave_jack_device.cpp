// The real-time half of a JACK wave device. At the server's own rate the bytes are
// only decoded; at any other rate they go through the band-limited resampler.
#include "platform/wave/jack/wave_jack_device.h"

#include <algorithm>
#include <new>

// Turns queued wave bytes into stereo floats for the JACK ports. Configure must succeed before the
// first Play, since it allocates the scratch buffer and decides whether to resample. Play cuts
// each period into chunks, and each chunk pulls its source frames one at a time through NextFrame,
// directly or as the resampler asks for them.
JackWaveDevice::JackWaveDevice(WaveBackend* owner, const WAVEFORMATEX& opened, WaveOutProc callback,
                               uintptr_t instance)
    : format(opened),
      notifier(this, callback, instance,
               {this, nullptr, [](void* self) { delete static_cast<JackWaveDevice*>(self); }}) {
  backend = owner;
  reportsLoss = true;  // the client's shutdown callback marks it lost (OnServerGone)
}

bool JackWaveDevice::Configure(unsigned serverRate) {
  m_scratch.reset(new (std::nothrow) float[2 * kChunkFrames]);
  if (m_scratch == nullptr) return false;
  m_resampling = serverRate != format.nSamplesPerSec;
  return !m_resampling || m_resampler.Configure(2, format.nSamplesPerSec, serverRate);
}

bool JackWaveDevice::NextFrame(float* frame) {
  uint8_t raw[4];
  const uint32_t got = queue.Read(notifier, raw, format.nBlockAlign);
  if (got < format.nBlockAlign) {
    frame[0] = frame[1] = 0.0f;
    return false;
  }
  const bool wide = format.wBitsPerSample == 16;
  frame[0] = DecodeWaveSample(raw, wide);
  // The right sample follows the left one: at byte 2 for 16-bit data, at byte 1 for 8-bit.
  frame[1] = format.nChannels == 2 ? DecodeWaveSample(raw + (wide ? 2 : 1), wide) : frame[0];
  return true;
}

void JackWaveDevice::Play(float* left, float* right, unsigned frames) {
  if (resetResampler.exchange(0, std::memory_order_acq_rel) != 0) m_resampler.Reset();
  for (unsigned done = 0; done < frames;) {
    const unsigned n = std::min(kChunkFrames, frames - done);
    PlayChunk(left + done, right + done, n);
    done += n;
  }
}

void JackWaveDevice::PlayChunk(float* left, float* right, unsigned frames) {
  float* stereo = m_scratch.get();
  bool dry = false;
  if (m_resampling) {
    // NextFrame stands before the || so that it still runs once dry is set; otherwise the
    // remaining frames would stay unwritten.
    m_resampler.Render(stereo, frames, [&](float* frame) { dry = !NextFrame(frame) || dry; });
  } else {
    for (unsigned i = 0; i < frames; ++i) dry = !NextFrame(stereo + 2 * i) || dry;
  }
  for (unsigned i = 0; i < frames; ++i) {
    left[i] = std::clamp(stereo[2 * i], -1.0f, 1.0f);
    right[i] = std::clamp(stereo[2 * i + 1], -1.0f, 1.0f);
  }
  // Counts once per dry chunk, not per missing frame: a silent period of 2048 frames adds 2.
  if (dry) underruns.fetch_add(1, std::memory_order_relaxed);
}
