#pragma once
// Behind the wave-output calls: one backend per open device. The calls check their
// arguments and keep the header flags; the backend plays. New opens and the device
// count go to the program's backend (the default one unless it chose another,
// wave_backend_choice.h) unless a test has installed the virtual device.
#include <atomic>
#include <string>

#include "platform/wave/wave_out.h"

class WaveBackend {
 public:
  virtual unsigned DeviceCount() = 0;
  // format has been checked; on success *device is a WaveOutDevice of this backend.
  virtual MMRESULT Open(HWAVEOUT* device, unsigned deviceId, const WAVEFORMATEX& format, WaveOutProc callback,
                        uintptr_t instance) = 0;
  // header is prepared, non-empty and already marked WHDR_INQUEUE.
  virtual MMRESULT Write(HWAVEOUT device, WAVEHDR* header) = 0;
  virtual MMRESULT Reset(HWAVEOUT device) = 0;
  virtual MMRESULT Close(HWAVEOUT device) = 0;
  virtual unsigned UnderrunCount(HWAVEOUT device) = 0;

 protected:
  ~WaveBackend() = default;
};

struct WaveOutDevice {
  WaveBackend* backend = nullptr;
  // Set by the backend when the sound system reports the device gone (from any
  // thread, the real-time one included), or by WaveOutMarkLost.
  std::atomic<uint32_t> lost{0};
  // Set at open by a backend whose sound system always says when the device is gone
  // (JACK calls its client's shutdown): silence from it is only a stall.
  bool reportsLoss = false;
};

// Adds one output's reason to the calling thread's WaveOutOpenFailure; a backend
// calls it from Open for each output it tried and could not open.
void NoteWaveOutOpenFailure(const std::string& reason);

// A backend's Open, on success: what the device plays through (see
// WaveOutOpenedDescription); FormatWords gives the format as "22050 Hz 8-bit".
void NoteWaveOutOpened(const std::string& description);
std::string WaveFormatWords(const WAVEFORMATEX& format);

// nullptr routes new opens back to PortAudio. Only the virtual device calls this.
void SetWaveBackendOverride(WaveBackend* backend);

// The program's own choice of backend; nullptr means the default one. A test's
// override still comes first.
void SetProgramWaveBackend(WaveBackend* backend);

// Where the wave calls go when nothing else was chosen (wave_backend_choice.cpp).
WaveBackend& DefaultWaveBackend();

// The silence byte of a sample of this width (8-bit unsigned centres on 0x80).
inline uint8_t WaveSilenceByte(uint16_t bitsPerSample) { return bitsPerSample == 8 ? 0x80 : 0x00; }
