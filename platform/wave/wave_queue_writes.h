#pragma once
// The producer side both backends share: waveOutWrite queues a header for the
// real-time reader and starts it, waveOutReset stops the reader and hands every
// queued header back. A Device has `writers`, `closed`, `resetting`, `written`,
// `queue`, `notifier` and `resetResampler`; `play` starts its reader and `pause`
// stops it, both with `writers` held.
#include <atomic>
#include <mutex>

#include "platform/wave/wave_notifier.h"
#include "platform/wave/wave_out.h"

template <class Device, class Play>
MMRESULT QueueWaveWrite(Device& device, WAVEHDR* header, Play play) {
  std::lock_guard<std::mutex> writers(device.writers);
  if (device.closed) return MMSYSERR_INVALHANDLE;
  if (device.written - device.notifier.HandedBack() >= WaveNotifier::kMaxQueued) return MMSYSERR_NOMEM;
  device.queue.Push(header);
  ++device.written;
  // Playing begins with the first buffer. If the reader will not start, the buffer
  // stays queued until a reset hands it back.
  if (!device.resetting) play(device);
  return MMSYSERR_NOERROR;
}

template <class Device, class Pause, class Play>
MMRESULT ResetWaveQueue(Device& device, Pause pause, Play play) {
  // A callback that was already running when the reset began may write its buffer
  // again; later rounds hand such buffers back too. A producer that keeps writing
  // from every callback is given up on after a few rounds, and plays on.
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    {
      std::lock_guard<std::mutex> writers(device.writers);
      if (device.closed) return MMSYSERR_INVALHANDLE;
      device.resetting = round + 1 < kRounds;
      pause(device);
      // The reader no longer runs: this thread takes over its ends of the rings.
      const bool any = device.queue.HandBackAll(device.notifier);
      device.resetResampler.store(1, std::memory_order_release);
      if (!any) {
        device.resetting = false;
        break;
      }
    }
    device.notifier.WaitDelivered();
  }
  std::lock_guard<std::mutex> writers(device.writers);
  device.resetting = false;
  if (!device.closed && device.written != device.notifier.Posted()) play(device);
  return MMSYSERR_NOERROR;
}
