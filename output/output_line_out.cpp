// The line-out device and its buffer handshake with the producer.
//
// A close notification may arrive after Close has stopped waiting, even after the
// output is gone. So the callback reaches an output only through the registry of
// live outputs, under the registry's mutex, and the destructor leaves the registry
// before it frees anything: a late notification finds either a live output or none.
#include "output/output_line_out.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "diagnostics/debug_log.h"
#include "diagnostics/show_message.h"
#include "diagnostics/string_ids.h"
#include "diagnostics/string_table.h"

namespace {

std::mutex s_liveMutex;
COutputLineOut* s_liveHead = nullptr;

// The log and the box give the same reason.
void ReportCannotOpen(const char* reason) {
  DebugLog("Cannot open audio output device: %s\n", reason);
  ShowMessageById(IDS_CANNOT_OPEN_OUTPUT_DEVICE, reason);
}

}  // namespace

COutputLineOut::COutputLineOut() {
  m_deviceCount = waveOutGetNumDevs();
  Register();
  SelectDevice(0);
}

COutputLineOut::~COutputLineOut() {
  Close();
  Unregister();
  // Still held when the close notification never came; no callback can reach us now.
  ReleaseDeviceBuffers();
}

void COutputLineOut::Register() {
  std::lock_guard<std::mutex> guard(s_liveMutex);
  m_nextLive = s_liveHead;
  s_liveHead = this;
}

void COutputLineOut::Unregister() {
  std::lock_guard<std::mutex> guard(s_liveMutex);
  for (COutputLineOut** link = &s_liveHead; *link != nullptr; link = &(*link)->m_nextLive) {
    if (*link == this) {
      *link = m_nextLive;
      break;
    }
  }
}

const char* COutputLineOut::GetName() { return LoadStringById(IDS_LINE_OUT); }

int COutputLineOut::SelectDevice(unsigned index) {
  if (index == m_deviceId) return 1;
  const bool wasOpen = IsOpen() != 0;
  if (wasOpen) Close();
  m_deviceId = WAVE_MAPPER;
  if (index >= m_deviceCount) return 0;
  m_deviceId = index;
  if (wasOpen) Open();
  return 1;
}

int COutputLineOut::HoldsDeviceBuffers() {
  CLockGuard guard(m_deviceLock);
  for (int i = 0; i < 2; ++i) {
    if (m_header[i] != nullptr || m_data[i] != nullptr) return 1;
  }
  return 0;
}

int COutputLineOut::IsLost() {
  CLockGuard guard(m_deviceLock);
  return m_waveOut != nullptr && WaveOutIsLost(m_waveOut) ? 1 : 0;
}

int COutputLineOut::ReportsLoss() {
  CLockGuard guard(m_deviceLock);
  return m_waveOut != nullptr && WaveOutReportsLoss(m_waveOut) ? 1 : 0;
}

void COutputLineOut::MarkLost() {
  CLockGuard guard(m_deviceLock);
  if (m_waveOut != nullptr) WaveOutMarkLost(m_waveOut);
}

void COutputLineOut::ReleaseDeviceBuffers() {
  for (int i = 0; i < 2; ++i) {
    m_header[i].reset();
    m_data[i].reset();
  }
}

int COutputLineOut::Open() {
  {
    CLockGuard guard(m_bufferLock);
    FillSilence();
    m_ready.store(0, std::memory_order_relaxed);
  }
  {
    CLockGuard guard(m_deviceLock);
    if (m_waveOut != nullptr) {
      // A device whose close notification is still outstanding is not open.
      if (m_closeRequested) {
        ReportCannotOpen("the previous one has not finished closing");
        return 0;
      }
      m_open.store(1, std::memory_order_relaxed);
      return 1;
    }
  }
  // A signal left over from a close notification that came too late for its Close.
  m_closeEvent.Wait(0);

  bool allocated = m_staging != nullptr;  // without a staging buffer there is nothing to play
  for (int i = 0; i < 2 && allocated; ++i) {
    if (!AllocationMustFail()) m_header[i].reset(new (std::nothrow) WAVEHDR{});
    m_data[i] = AllocateBytes(m_bufferBytes);
    allocated = m_header[i] != nullptr && m_data[i] != nullptr;
  }
  if (!allocated) {
    ReleaseDeviceBuffers();
    DebugLog("Cannot open audio output device: out of memory for its buffers\n");
    ShowMessageById(IDS_OUT_OF_MEMORY);
    return 0;
  }

  const int sampleBytes = m_bitsPerSample / 8;
  m_format = WAVEFORMATEX{};
  m_format.wFormatTag = WAVE_FORMAT_PCM;
  m_format.nChannels = static_cast<uint16_t>(m_channels);
  m_format.nSamplesPerSec = static_cast<uint32_t>(m_sampleRate);
  m_format.nAvgBytesPerSec = static_cast<uint32_t>(sampleBytes * m_channels * m_sampleRate);
  m_format.nBlockAlign = static_cast<uint16_t>(m_channels * m_bitsPerSample / 8);
  m_format.wBitsPerSample = static_cast<uint16_t>(m_bitsPerSample);
  m_format.cbSize = 0;

  // The device's latency follows the block length: a short block is heard sooner.
  WaveOutSetBufferFramesHint(static_cast<unsigned>(m_frameCount));
  HWAVEOUT device = nullptr;
  if (waveOutOpen(&device, m_deviceId, &m_format, WaveOutCallback, reinterpret_cast<uintptr_t>(this),
                  CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
    ReleaseDeviceBuffers();
    ReportCannotOpen(WaveOutOpenFailure());
    return 0;
  }
  {
    CLockGuard guard(m_deviceLock);
    m_waveOut = device;
    m_closeRequested = false;
  }
  m_closing.store(0, std::memory_order_relaxed);

  for (int i = 0; i < 2; ++i) {
    WAVEHDR& header = *m_header[i];
    header = WAVEHDR{};
    header.lpData = reinterpret_cast<char*>(m_data[i].get());
    header.dwBufferLength = static_cast<uint32_t>(m_bufferBytes);
    header.dwLoops = 1;
    waveOutPrepareHeader(device, &header, sizeof header);
  }
  const int silence = m_bitsPerSample == 8 ? 127 : 0;
  for (int i = 0; i < 2; ++i) {
    std::memset(m_data[i].get(), silence, static_cast<size_t>(m_bufferBytes));
    waveOutWrite(device, m_header[i].get(), sizeof(WAVEHDR));
  }

  CLockGuard guard(m_bufferLock);
  m_ready.store(0, std::memory_order_relaxed);
  m_open.store(1, std::memory_order_relaxed);
  return 1;
}

void COutputLineOut::Close() {
  HWAVEOUT device = nullptr;
  {
    CLockGuard guard(m_deviceLock);
    if (m_waveOut != nullptr && !m_closeRequested) {
      device = m_waveOut;
      m_closeRequested = true;
    }
  }
  if (device != nullptr) {
    m_closing.store(1, std::memory_order_relaxed);
    waveOutReset(device);
    waveOutClose(device);
    // Past the time-out the notification may still come; the registry and
    // m_deviceLock keep it from touching anything freed.
    m_closeEvent.Wait(kCloseWaitMs);
  }
  CLockGuard guard(m_bufferLock);
  m_open.store(0, std::memory_order_relaxed);
  FillSilence();
}

int COutputLineOut::Write(const float* ch1, const float* ch2, int frames) {
  CLockGuard guard(m_bufferLock);
  const int bytes = (m_bitsPerSample / 8) * m_channels * frames;
  if (bytes != m_bufferBytes) Resize(frames);
  if (m_staging == nullptr) return 0;  // the staging buffer could not be allocated
  if (!COutputSource::Write(ch1, ch2, frames)) return 0;
  m_ready.store(0, std::memory_order_relaxed);
  return 1;
}

void COutputLineOut::WaveOutCallback(HWAVEOUT, unsigned message, uintptr_t instance, uintptr_t param1,
                                     uintptr_t) {
  std::lock_guard<std::mutex> guard(s_liveMutex);
  for (COutputLineOut* output = s_liveHead; output != nullptr; output = output->m_nextLive) {
    if (reinterpret_cast<uintptr_t>(output) == instance) {
      output->OnWaveMessage(message, param1);
      return;
    }
  }
}

void COutputLineOut::OnWaveMessage(unsigned message, uintptr_t param1) {
  if (message == MM_WOM_DONE) {
    WAVEHDR* header = reinterpret_cast<WAVEHDR*>(param1);
    if (m_closing.load(std::memory_order_relaxed) != 0 || header == nullptr) return;
    CLockGuard guard(m_bufferLock);
    // A staging buffer resized while open must not overrun the device buffer.
    const int bytes = std::min(m_bufferBytes, static_cast<int>(header->dwBufferLength));
    if (m_staging != nullptr && bytes > 0)
      std::memcpy(header->lpData, m_staging.get(), static_cast<size_t>(bytes));
    waveOutWrite(m_waveOut, header, sizeof(WAVEHDR));
    m_ready.store(1, std::memory_order_relaxed);
    m_completion.Set();
  } else if (message == MM_WOM_CLOSE) {
    {
      CLockGuard guard(m_deviceLock);
      if (m_waveOut != nullptr) {
        for (int i = 0; i < 2; ++i) {
          if (m_header[i] != nullptr) waveOutUnprepareHeader(m_waveOut, m_header[i].get(), sizeof(WAVEHDR));
        }
        ReleaseDeviceBuffers();
        m_waveOut = nullptr;
      }
    }
    m_closeEvent.Set();
  }
}
