#pragma once
// A wave-output device for tests only: test code installs it, the shipped program
// never does. It plays queued buffers on a clock, real time or accelerated, or
// driven step by step by the test, and records every byte it played with its time.
#include <cstdint>
#include <vector>

#include "platform/wave_out.h"

struct VirtualWaveOptions {
  unsigned deviceCount = 1;
  bool refuseOpen = false;  // waveOutOpen fails
  // Device seconds per real second; 0 means the clock moves only through Advance().
  double speed = 1.0;
};

struct PlayedBuffer {
  double startSeconds;  // device time at which the buffer began to play
  std::vector<uint8_t> bytes;
  bool underrun;  // nothing was queued: the device played silence of one buffer's length
};

class VirtualWaveDevice {
 public:
  // Routes every waveOut* call to a new virtual device until Uninstall().
  static VirtualWaveDevice& Install(const VirtualWaveOptions& options);
  static void Uninstall();
  static VirtualWaveDevice* Current();

  // A stalled device plays nothing and completes nothing until resumed.
  void SetStalled(bool stalled);
  // Manual clock: finish the buffer now playing, run its MM_WOM_DONE on the callback
  // thread and return after the callback has returned. False when nothing is queued.
  bool CompleteNext();
  // Holds MM_WOM_CLOSE back until released, to test a close notification that
  // arrives after the closer stopped waiting.
  void HoldCloseNotification(bool hold);

  std::vector<PlayedBuffer> Played() const;
  std::vector<uint8_t> PlayedBytes() const;
  bool IsOpen() const;
  WAVEFORMATEX OpenedFormat() const;
};
