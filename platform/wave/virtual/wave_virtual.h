#pragma once
// A wave-output device for tests only: test code installs it, the shipped program
// never does. It plays queued buffers on a clock, real time or accelerated, or
// driven step by step by the test, and records every byte it played with its time.
//
// Device time starts at 0 at Install and moves only while the device plays: from the
// first waveOutWrite after an open or a reset until the queue runs dry, a reset or a
// close. When a buffer ends and nothing is queued the device plays one buffer's length
// of silence (recorded, counted as an underrun) and then idles until the next write.
// Notifications run on a callback thread of each open device, as with the real one.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/wave/wave_out.h"

struct VirtualWaveOptions {
  unsigned deviceCount = 1;  // 0: waveOutGetNumDevs is 0 and every open fails
  bool refuseOpen = false;   // waveOutOpen fails with MMSYSERR_ALLOCATED
  // Device seconds per real second; 0 means the clock moves only through CompleteNext().
  double speed = 1.0;
  // The clock waits at each buffer's end until its MM_WOM_DONE callback has returned,
  // so that accelerated runs on a loaded machine never underrun by accident.
  bool lockstep = false;
  // The devices report their own loss (WaveOutReportsLoss), as JACK's do: a stall is
  // then only a stall, and only ReportLost loses them.
  bool reportsLoss = false;
};

struct PlayedBuffer {
  double startSeconds;  // device time at which the buffer began to play
  std::vector<uint8_t> bytes;
  bool underrun;  // nothing was queued: the device played silence of one buffer's length
};

struct VirtualWaveCounts {
  unsigned opens = 0;               // successful waveOutOpen
  unsigned refusedOpens = 0;        // waveOutOpen refused (refuseOpen or no device)
  unsigned closes = 0;              // successful waveOutClose
  unsigned closeNotifications = 0;  // MM_WOM_CLOSE callbacks that have returned
  unsigned doneNotifications = 0;   // MM_WOM_DONE callbacks that have returned
  unsigned underruns = 0;
};

struct VirtualWaveState;

class VirtualWaveDevice {
 public:
  // Routes waveOutGetNumDevs and new opens to a new virtual device until Uninstall().
  // A device installed before is uninstalled first.
  static VirtualWaveDevice& Install(const VirtualWaveOptions& options);
  // Closes a device the test left open, releases held close notifications, waits
  // for every close notification and routes back to PortAudio.
  static void Uninstall();
  static VirtualWaveDevice* Current();

  void SetSpeed(double speed);
  void SetRefuseOpen(bool refuse);
  // A stalled device plays nothing and completes nothing until resumed; its clock stops.
  // Stalling returns once every completion posted before it has been delivered.
  // Not to be called from the callback thread.
  void SetStalled(bool stalled);
  // As a sound server that dies: the open device is marked lost (WaveOutIsLost) and,
  // like any lost device, plays and completes nothing more. Returns once every
  // completion posted before it has been delivered. Not from the callback thread.
  void ReportLost();
  // Manual clock: finish the buffer now playing, run its MM_WOM_DONE on the callback
  // thread and return after the callback has returned. False when nothing is queued
  // or the device is stalled.
  // Not to be called from the callback thread.
  bool CompleteNext();
  // Holds MM_WOM_CLOSE back until released, to test a close notification that
  // arrives after the closer stopped waiting.
  void HoldCloseNotification(bool hold);

  // Wait until so many MM_WOM_DONE / MM_WOM_CLOSE callbacks (counted since Install)
  // have returned; false on time-out.
  bool WaitForDoneNotifications(unsigned count, unsigned timeoutMs) const;
  bool WaitForCloseNotifications(unsigned count, unsigned timeoutMs) const;

  std::vector<PlayedBuffer> Played() const;
  std::vector<uint8_t> PlayedBytes() const;  // every byte played, silences included
  double DeviceSeconds() const;
  VirtualWaveCounts Counts() const;
  bool IsOpen() const;
  WAVEFORMATEX OpenedFormat() const;  // of the device open now, or last opened

  ~VirtualWaveDevice();
  VirtualWaveDevice(const VirtualWaveDevice&) = delete;
  VirtualWaveDevice& operator=(const VirtualWaveDevice&) = delete;

 private:
  explicit VirtualWaveDevice(const VirtualWaveOptions& options);
  std::unique_ptr<VirtualWaveState> m_state;
};
