#pragma once
// The line-out device: plays the staging buffer through a wave-output device with
// two device buffers in flight. Each time the device finishes one, the callback
// refills it from the staging buffer, queues it again and sets the ready flag, so
// a late producer is covered by the previous block played again.
#include <cstdint>
#include <memory>

#include "output/output_source.h"
#include "platform/sync/sync.h"
#include "platform/wave/wave_out.h"

class COutputLineOut : public COutputSource {
 public:
  // The historical name of the close event. Each output now has its own event,
  // private to the process: a shared one let one output's close release another's.
  static constexpr const char* kCloseEventLabel = "__OUTPUT_CLOSE_EVENT";
  static constexpr unsigned kCloseWaitMs = 5000;

  COutputLineOut();
  ~COutputLineOut() override;

  int IsDevice() override { return 1; }
  const char* GetName() override;
  int Open() override;
  void Close() override;
  int Write(const float* ch1, const float* ch2, int frames) override;

  // Waits until a completion has set the ready flag, at most timeoutMs; true when
  // one came. The flag itself is what counts: read IsReady afterwards.
  bool WaitForCompletion(unsigned timeoutMs) { return m_completion.Wait(timeoutMs); }
  // 1 once the open device has been lost (its sound server went away, or MarkLost).
  int IsLost();
  // Gives up on the open device, which has stopped handing buffers back; the wave
  // layer then looks for the sound system afresh once it is closed.
  void MarkLost();
  // 1 when the open device's sound system always reports its loss (IsLost), so
  // that silence from it is a stall to wait out; 0 when it must be timed out.
  int ReportsLoss();

  // 1 when the index is selected, 0 when it is out of range.
  int SelectDevice(unsigned index);
  unsigned GetDeviceId() const { return m_deviceId; }
  // 1 while the device buffers and headers are held (between Open and the close
  // notification).
  int HoldsDeviceBuffers();

  static void WaveOutCallback(HWAVEOUT device, unsigned message, uintptr_t instance, uintptr_t param1,
                              uintptr_t param2);

 private:
  void OnWaveMessage(unsigned message, uintptr_t param1);
  void ReleaseDeviceBuffers();
  void Register();
  void Unregister();

  unsigned m_deviceCount = 0;
  unsigned m_deviceId = WAVE_MAPPER;
  // The handle, device buffers and headers belong to the owning thread while the
  // device is closed or open, and to the close notification while it is closing.
  // m_deviceLock settles who holds them once Close has stopped waiting.
  HWAVEOUT m_waveOut = nullptr;
  std::unique_ptr<uint8_t[]> m_data[2];
  std::unique_ptr<WAVEHDR> m_header[2];
  bool m_closeRequested = false;  // waveOutClose was called on m_waveOut
  WAVEFORMATEX m_format{};
  std::atomic<int> m_closing{0};
  CEvent m_closeEvent;
  CEvent m_completion;  // set after each completion has set the ready flag
  CCriticalSection m_bufferLock{"m_bufferLock"};
  CCriticalSection m_deviceLock;
  COutputLineOut* m_nextLive = nullptr;  // the registry of live outputs
};
