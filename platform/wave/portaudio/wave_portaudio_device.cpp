// The real-time half of a PortAudio wave device.
#include "platform/wave/portaudio/wave_portaudio_device.h"

#include <algorithm>
#include <cstring>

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

uint32_t PortAudioDevice::ReadQueued(uint8_t* destination, uint32_t count) {
  uint32_t copied = 0;
  WAVEHDR* header = nullptr;
  while (copied < count && queue.Peek(&header)) {
    uint32_t offset = frontOffset.load(std::memory_order_relaxed);
    uint32_t take = std::min(count - copied, header->dwBufferLength - offset);
    std::memcpy(destination + copied, header->lpData + offset, take);
    copied += take;
    offset += take;
    if (offset == header->dwBufferLength) {
      // The notifier's ring holds every header a device may have, so this only fails
      // if that bound is broken; the header is then retried on the next call.
      if (!notifier.PostDone(header)) {
        frontOffset.store(offset, std::memory_order_relaxed);
        break;
      }
      queue.Pop(&header);
      offset = 0;
    }
    frontOffset.store(offset, std::memory_order_relaxed);
  }
  return copied;
}

void PortAudioDevice::PlayDirect(uint8_t* out, unsigned long frames) {
  auto wanted = static_cast<uint32_t>(frames * format.nBlockAlign);
  uint32_t got = ReadQueued(out, wanted);
  if (got < wanted) {
    std::memset(out + got, WaveSilenceByte(format.wBitsPerSample), wanted - got);
    underruns.fetch_add(1, std::memory_order_relaxed);
  }
}

void PortAudioDevice::PlayConverted(float* out, unsigned long frames) {
  if (resetResampler.exchange(0, std::memory_order_acq_rel) != 0) resampler.Reset();
  bool dry = false;
  const unsigned sourceChannels = format.nChannels;
  const bool wide = format.wBitsPerSample == 16;
  resampler.Render(out, static_cast<unsigned>(frames), [&](float* frame) {
    uint8_t raw[4];
    uint32_t got = ReadQueued(raw, format.nBlockAlign);
    if (got < format.nBlockAlign) {
      std::memset(raw + got, WaveSilenceByte(format.wBitsPerSample), format.nBlockAlign - got);
      dry = true;
    }
    float sample[2];
    for (unsigned c = 0; c < sourceChannels; ++c) {
      if (wide) {  // little-endian, as the format defines it
        auto value = static_cast<int16_t>(raw[2 * c] | (raw[2 * c + 1] << 8));
        sample[c] = static_cast<float>(value / 32768.0);
      } else {
        sample[c] = static_cast<float>((raw[c] - 128) / 128.0);
      }
    }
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
