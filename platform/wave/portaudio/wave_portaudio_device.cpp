// The real-time half of a PortAudio wave device.
#include "platform/wave/portaudio/wave_portaudio_device.h"

#include <algorithm>
#include <cstring>

#include "platform/wave/portaudio/wave_widen.h"

// Fills the host's buffers with the bytes of the written headers. StreamCallback chooses between
// two paths by the converting flag: PlayDirect copies queued bytes into the host's buffer, while
// PlayConverted lets the resampler pull one source frame at a time. Both draw through ReadQueued,
// fill a shortfall with silence and count at most one underrun per callback.
PortAudioDevice::PortAudioDevice(WaveBackend* owner, const WAVEFORMATEX& opened, WaveOutProc callback,
                                 uintptr_t instance)
    : format(opened),
      notifier(this, callback, instance,
               {this, nullptr, [](void* self) { delete static_cast<PortAudioDevice*>(self); }}) {
  backend = owner;
}

int PortAudioDevice::StreamCallback(const void*, void* output, unsigned long frames,
                                    const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* self) {
  auto* device = static_cast<PortAudioDevice*>(self);
  if (device->converting) {
    device->PlayConverted(static_cast<float*>(output), frames);
  } else {
    device->PlayDirect(static_cast<uint8_t*>(output), frames);
  }
  return paContinue;
}

void PortAudioDevice::StreamFinished(void* self) {
  auto* device = static_cast<PortAudioDevice*>(self);
  // StreamCallback returns nothing but paContinue, and Stop raises stopping before it aborts, so
  // an end seen with the flag at 0 came from the host.
  if (device->stopping.load(std::memory_order_acquire) == 0) {
    device->lost.store(1, std::memory_order_release);
  }
}

uint32_t PortAudioDevice::ReadQueued(uint8_t* destination, uint32_t count) {
  return queue.Read(notifier, destination, count);
}

void PortAudioDevice::PlayDirect(uint8_t* out, unsigned long frames) {
  auto wanted = static_cast<uint32_t>(frames * format.nBlockAlign);
  // 8-bit bytes land in the upper half of the host's 16-bit buffer and are widened there.
  const bool widen = format.wBitsPerSample == 8;
  // For 256 frames of 8-bit stereo, wanted is 512: the bytes go to offsets 512 to 1023 of a
  // 1024-byte buffer.
  uint8_t* bytes = widen ? out + wanted : out;
  uint32_t got = ReadQueued(bytes, wanted);
  if (got < wanted) {
    // Padding comes before widening, so it is written in the source's own width.
    std::memset(bytes + got, WaveSilenceByte(format.wBitsPerSample), wanted - got);
    underruns.fetch_add(1, std::memory_order_relaxed);
  }
  if (widen) WidenUnsigned8InPlace(out, wanted);
}

void PortAudioDevice::PlayConverted(float* out, unsigned long frames) {
  // The exchange takes the request and clears it in one step, so the resampler is reset on the
  // thread that renders with it.
  if (resetResampler.exchange(0, std::memory_order_acq_rel) != 0) resampler.Reset();
  bool dry = false;
  const unsigned sourceChannels = format.nChannels;
  const bool wide = format.wBitsPerSample == 16;
  resampler.Render(out, static_cast<unsigned>(frames), [&](float* frame) {
    // Four bytes hold the largest frame decoded here, two 16-bit channels.
    uint8_t raw[4];
    uint32_t got = ReadQueued(raw, format.nBlockAlign);
    if (got < format.nBlockAlign) {
      std::memset(raw + got, WaveSilenceByte(format.wBitsPerSample), format.nBlockAlign - got);
      dry = true;
    }
    float sample[2];
    for (unsigned c = 0; c < sourceChannels; ++c)
      sample[c] = DecodeWaveSample(raw + (wide ? 2 * c : c), wide);
    if (outputChannels == sourceChannels) {
      std::copy(sample, sample + sourceChannels, frame);
    } else if (outputChannels == 2) {
      frame[0] = frame[1] = sample[0];
    } else {
      frame[0] = static_cast<float>((static_cast<double>(sample[0]) + sample[1]) / 2);
    }
  });
  if (dry) underruns.fetch_add(1, std::memory_order_relaxed);
}
