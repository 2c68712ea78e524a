// The wave-output calls: argument checks and header flags here, playing in the
// backend that opened the device.
#include <atomic>
#include <mutex>
#include <string>

#include "platform/wave/wave_backend.h"

namespace {

std::mutex s_overrideMutex;
WaveBackend* s_override = nullptr;
WaveBackend* s_program = nullptr;
std::atomic<unsigned> s_bufferFramesHint{0};
// Per thread: whoever opens reads the reason on the same thread, with no lock.
thread_local std::string t_openFailure;
std::mutex s_openedMutex;
std::string s_opened;

WaveBackend& CurrentBackend() {
  std::lock_guard<std::mutex> lock(s_overrideMutex);
  if (s_override != nullptr) return *s_override;
  return s_program != nullptr ? *s_program : DefaultWaveBackend();
}

bool IsSupportedFormat(const WAVEFORMATEX& f) {
  if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (f.nChannels != 1 && f.nChannels != 2) return false;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
  if (f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 192000) return false;
  if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
  return f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

bool IsHeader(const WAVEHDR* header, unsigned headerSize) {
  return header != nullptr && headerSize >= sizeof(WAVEHDR);
}

}  // namespace

void SetWaveBackendOverride(WaveBackend* backend) {
  std::lock_guard<std::mutex> lock(s_overrideMutex);
  s_override = backend;
}

void SetProgramWaveBackend(WaveBackend* backend) {
  std::lock_guard<std::mutex> lock(s_overrideMutex);
  s_program = backend;
}

unsigned waveOutGetNumDevs() { return CurrentBackend().DeviceCount(); }

MMRESULT waveOutOpen(HWAVEOUT* device, unsigned deviceId, const WAVEFORMATEX* format, WaveOutProc callback,
                     uintptr_t instance, unsigned flags) {
  t_openFailure.clear();
  if (device == nullptr || format == nullptr) return MMSYSERR_INVALPARAM;
  *device = nullptr;
  if (flags != 0 && flags != CALLBACK_FUNCTION) return MMSYSERR_INVALPARAM;
  if (flags == 0) callback = nullptr;
  if (!IsSupportedFormat(*format)) {
    NoteWaveOutOpenFailure("the format is not one the wave layer plays");
    return WAVERR_BADFORMAT;
  }
  const MMRESULT result = CurrentBackend().Open(device, deviceId, *format, callback, instance);
  if (result == MMSYSERR_NOERROR) {
    t_openFailure.clear();
  } else if (t_openFailure.empty()) {
    NoteWaveOutOpenFailure("the output refused to open (error " + std::to_string(result) + ")");
  }
  return result;
}

const char* WaveOutOpenFailure() { return t_openFailure.c_str(); }

void NoteWaveOutOpenFailure(const std::string& reason) {
  if (!t_openFailure.empty()) t_openFailure += "; ";
  t_openFailure += reason;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, unsigned headerSize) {
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  if (!IsHeader(header, headerSize) || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, unsigned headerSize) {
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  if (!IsHeader(header, headerSize)) return MMSYSERR_INVALPARAM;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, unsigned headerSize) {
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  if (!IsHeader(header, headerSize) || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
  if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  if (header->dwBufferLength == 0) return MMSYSERR_INVALPARAM;
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  MMRESULT result = device->backend->Write(device, header);
  if (result != MMSYSERR_NOERROR) header->dwFlags &= ~WHDR_INQUEUE;
  return result;
}

MMRESULT waveOutReset(HWAVEOUT device) {
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  return device->backend->Reset(device);
}

MMRESULT waveOutClose(HWAVEOUT device) {
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  const MMRESULT result = device->backend->Close(device);
  if (result == MMSYSERR_NOERROR) NoteWaveOutOpened("");
  return result;
}

void NoteWaveOutOpened(const std::string& description) {
  std::lock_guard<std::mutex> lock(s_openedMutex);
  s_opened = description;
}

std::string WaveOutOpenedDescription() {
  std::lock_guard<std::mutex> lock(s_openedMutex);
  return s_opened;
}

std::string WaveFormatWords(const WAVEFORMATEX& format) {
  return std::to_string(format.nSamplesPerSec) + " Hz " + std::to_string(format.wBitsPerSample) + "-bit";
}

unsigned WaveOutUnderrunCount(HWAVEOUT device) {
  return device == nullptr ? 0 : device->backend->UnderrunCount(device);
}

void WaveOutSetBufferFramesHint(unsigned frames) {
  s_bufferFramesHint.store(frames, std::memory_order_relaxed);
}

unsigned WaveOutBufferFramesHint() { return s_bufferFramesHint.load(std::memory_order_relaxed); }

bool WaveOutIsLost(HWAVEOUT device) {
  return device != nullptr && device->lost.load(std::memory_order_acquire) != 0;
}

void WaveOutMarkLost(HWAVEOUT device) {
  if (device != nullptr) device->lost.store(1, std::memory_order_release);
}

bool WaveOutReportsLoss(HWAVEOUT device) { return device != nullptr && device->reportsLoss; }
