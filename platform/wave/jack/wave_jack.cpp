// Devices carry their own backend, so after the open each call goes where the
// device lives.
#include "platform/wave/jack/wave_jack.h"

#include <mutex>
#include <new>
#include <string>

#include "platform/jack/jack_client.h"
#include "platform/wave/jack/wave_jack_device.h"
#include "platform/wave/wave_backend.h"
#include "platform/wave/wave_queue_writes.h"

namespace {

// The callback thread looks for finished buffers four times a block, so that the
// process callback never has to wake it with a system call, and a waiting render
// thread hears of a free buffer within a quarter of a block.
constexpr unsigned kNotifierPollsPerBlock = 4;
constexpr unsigned kShortestNotifierPollUs = 1000;

unsigned NotifierPollUs(const WAVEFORMATEX& format) {
  const double blockUs = 1e6 * WaveOutBufferFramesHint() / format.nSamplesPerSec;
  const auto us = static_cast<unsigned>(blockUs / kNotifierPollsPerBlock);
  return us < kShortestNotifierPollUs ? kShortestNotifierPollUs : us;
}

JackWaveDevice* AsDevice(HWAVEOUT device) { return static_cast<JackWaveDevice*>(device); }

class JackBackend final : public WaveBackend {
 public:
  explicit JackBackend(WaveBackend* fallback) : m_fallback(fallback) {}

  unsigned DeviceCount() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_openDevices == 0) Refresh();
    if (PlaysThroughJack()) return 1;
    return m_fallback != nullptr ? m_fallback->DeviceCount() : 0;
  }

  MMRESULT Open(HWAVEOUT* handle, unsigned deviceId, const WAVEFORMATEX& format, WaveOutProc callback,
                uintptr_t instance) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_openDevices == 0) Refresh();
    if (!PlaysThroughJack()) {
      const std::string refusal = Client().Refusal();
      NoteWaveOutOpenFailure(refusal.empty() ? "no JACK server is running" : refusal);
      if (m_fallback == nullptr) return MMSYSERR_BADDEVICEID;
      return m_fallback->Open(handle, deviceId, format, callback, instance);
    }
    if (deviceId != 0 && deviceId != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
    if (m_openDevices != 0) return MMSYSERR_ALLOCATED;  // the ports play one device
    auto* device = new (std::nothrow) JackWaveDevice(this, format, callback, instance);
    if (device == nullptr) return MMSYSERR_NOMEM;
    device->notifier.PollEvery(NotifierPollUs(format));
    if (!device->Configure(Client().SampleRate()) || !device->notifier.Start()) {
      delete device;
      return MMSYSERR_NOMEM;
    }
    ++m_openDevices;
    std::string words = "JACK line-out, " + WaveFormatWords(format);
    if (Client().SampleRate() != format.nSamplesPerSec) {
      words += ", resampled to " + std::to_string(Client().SampleRate()) + " Hz";
    }
    NoteWaveOutOpened(words);
    device->notifier.PostOpen();
    Client().ConnectOutputsOnce();
    *handle = device;
    return MMSYSERR_NOERROR;
  }

  MMRESULT Write(HWAVEOUT handle, WAVEHDR* header) override {
    return QueueWaveWrite(*AsDevice(handle), header, [this](JackWaveDevice& device) { Attach(device); });
  }

  MMRESULT Reset(HWAVEOUT handle) override {
    return ResetWaveQueue(
        *AsDevice(handle), [this](JackWaveDevice& device) { Detach(device); },
        [this](JackWaveDevice& device) { Attach(device); });
  }

  MMRESULT Close(HWAVEOUT handle) override {
    JackWaveDevice& device = *AsDevice(handle);
    {
      std::lock_guard<std::mutex> writers(device.writers);
      if (device.closed) return MMSYSERR_INVALHANDLE;
      if (device.written != device.notifier.Posted()) return WAVERR_STILLPLAYING;
      Detach(device);
      device.closed = true;
      std::lock_guard<std::mutex> lock(m_mutex);
      --m_openDevices;
    }
    // The callback thread delivers MM_WOM_CLOSE last and then frees the device.
    device.notifier.PostClose();
    return MMSYSERR_NOERROR;
  }

  unsigned UnderrunCount(HWAVEOUT handle) override {
    return AsDevice(handle)->underruns.load(std::memory_order_relaxed);
  }

 private:
  static JackClient& Client() { return ProgramJackClient(); }

  bool PlaysThroughJack() { return Client().IsAlive() && Client().HasAudio(); }

  // Only while no JACK device is open: the client may be opened afresh.
  void Refresh() { Client().Refresh(); }

  void Attach(JackWaveDevice& device) {
    if (device.attached) return;
    Client().Attach(&device);
    device.attached = true;
  }

  void Detach(JackWaveDevice& device) {
    if (!device.attached) return;
    Client().Detach();
    device.attached = false;
  }

  WaveBackend* const m_fallback;
  std::mutex m_mutex;  // m_openDevices, and refreshing the client while none is open
  unsigned m_openDevices = 0;
};

}  // namespace

WaveBackend& JackWaveBackend(WaveBackend* fallback) {
  // The choice is made once at start; a backend without fallback serves kJack.
  static JackBackend withFallback(fallback);
  static JackBackend alone(nullptr);
  return fallback != nullptr ? static_cast<WaveBackend&>(withFallback) : alone;
}
