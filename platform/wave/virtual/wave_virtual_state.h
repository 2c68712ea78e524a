#pragma once
// Inside the virtual wave device: its backend operations and its clock. Private to
// wave_virtual*.cpp.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/wave/virtual/wave_virtual.h"
#include "platform/wave/wave_backend.h"
#include "platform/wave/wave_notifier.h"

struct VirtualHandle : WaveOutDevice {
  VirtualWaveState* state = nullptr;
  WAVEFORMATEX format{};
  std::deque<WAVEHDR*> queue;  // front is playing
  unsigned underruns = 0;
  uint32_t written = 0;  // wrapping, compared with notifier->HandedBack()
  std::unique_ptr<WaveNotifier> notifier;
  // Under the state's mutex. A handle closed while a test thread waits on its
  // notifier is deleted by the last such waiter, not by its close notification.
  int waiters = 0;
  bool closed = false;
};

struct VirtualWaveState final : WaveBackend {
  using Clock = std::chrono::steady_clock;

  explicit VirtualWaveState(const VirtualWaveOptions& options);
  ~VirtualWaveState();  // closes what is open and waits for every close notification

  unsigned DeviceCount() override;
  MMRESULT Open(HWAVEOUT* device, unsigned deviceId, const WAVEFORMATEX& format, WaveOutProc callback,
                uintptr_t instance) override;
  MMRESULT Write(HWAVEOUT device, WAVEHDR* header) override;
  MMRESULT Reset(HWAVEOUT device) override;
  MMRESULT Close(HWAVEOUT device) override;
  unsigned UnderrunCount(HWAVEOUT device) override;

  // All below with mutex held.
  bool Running() const;
  void Advance(Clock::time_point now);  // plays what the real time since the last call allows
  bool StartSegment();
  void FinishSegment();
  void EndSegmentEarly();  // records the part of the segment already played
  void PostDone(WAVEHDR* header);
  void ReleaseHeldCloses();
  void RunClock();

  // With lock held on mutex: waits, the lock released meanwhile, until every
  // notification posted so far to handle has been delivered; the device may be closed
  // on its callback thread in the meantime.
  void WaitDelivered(std::unique_lock<std::mutex>& lock, VirtualHandle* handle);

  static void OnDelivered(void* handle);
  static void OnClosed(void* handle);

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  VirtualWaveOptions options;
  bool stalled = false;
  bool holdClose = false;
  bool exiting = false;
  bool resetting = false;  // writes queue without starting the clock

  VirtualHandle* open = nullptr;
  std::vector<VirtualHandle*> handles;  // until their MM_WOM_CLOSE has been delivered
  std::vector<VirtualHandle*> heldCloses;
  WAVEFORMATEX lastFormat{};

  std::vector<PlayedBuffer> played;
  double deviceSeconds = 0;
  VirtualWaveCounts counts;
  unsigned postedDone = 0;

  // The clock: a segment is the front buffer, or one buffer's length of silence.
  bool playing = false;  // written to since the open or reset, and not idle
  bool segmentActive = false;
  bool segmentSilence = false;
  uint32_t segmentBytes = 0;
  double segmentLength = 0;  // device seconds
  double segmentDone = 0;    // device seconds of it already played
  uint32_t lastLength = 0;   // bytes of the last buffer played
  Clock::time_point lastTick;
  std::thread clock;
};
