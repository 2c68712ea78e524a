// The program's wave backend when JACK may be used: it plays through the JACK
// client when one is open with audio ports, and otherwise hands every call to
// PortAudio (or, when JACK was asked for, has no device). Devices carry their own
// backend, so after the open each call goes where the device lives.
#include "platform/wave/jack/wave_jack.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "platform/wave/jack/jack_client.h"
#include "platform/wave/jack/wave_jack_device.h"
#include "platform/wave/wave_backend.h"
#include "platform/wave/wave_queue_writes.h"

namespace {

// The callback thread looks for finished buffers this often, so that the process
// callback never has to wake it with a system call.
constexpr unsigned kNotifierPollUs = 1000;
// How long the program's end waits for the client to close.
constexpr std::chrono::milliseconds kCloseBound{1000};

void QuietJack(const char*) {}

JackWaveDevice* AsDevice(HWAVEOUT device) { return static_cast<JackWaveDevice*>(device); }

struct ClosedSignal {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
};

class JackBackend final : public WaveBackend {
 public:
  void Start(const JackWaveSetup& setup) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_setup = setup;
    Refresh();
  }

  // Closing waits for the server's answer, which a stopped server never gives: the
  // close runs on a thread of its own and is abandoned after `bound`. The backend is
  // a static that outlives such a thread, unless the process ends first.
  bool Stop(std::chrono::milliseconds bound) {
    auto closed = std::make_shared<ClosedSignal>();
    std::thread([this, closed] {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_client.Close();
      }
      std::lock_guard<std::mutex> lock(closed->mutex);
      closed->done = true;
      closed->changed.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(closed->mutex);
    return closed->changed.wait_for(lock, bound, [&] { return closed->done; });
  }

  bool ClientAlive() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_client.IsAlive();
  }

  bool RunUnlessClient(void (*run)(void*), void* context) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_client.IsOpen()) return false;
    run(context);
    return true;
  }

  unsigned DeviceCount() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_openDevices == 0) Refresh();
    if (PlaysThroughJack()) return 1;
    return m_setup.choice == WaveBackendChoice::kJack ? 0 : PortAudioWaveBackend().DeviceCount();
  }

  MMRESULT Open(HWAVEOUT* handle, unsigned deviceId, const WAVEFORMATEX& format, WaveOutProc callback,
                uintptr_t instance) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_openDevices == 0) Refresh();
    if (!PlaysThroughJack()) {
      if (m_setup.choice != WaveBackendChoice::kPortAudio)
        NoteWaveOutOpenFailure("no JACK server is running");
      if (m_setup.choice == WaveBackendChoice::kJack) return MMSYSERR_BADDEVICEID;
      return PortAudioWaveBackend().Open(handle, deviceId, format, callback, instance);
    }
    if (deviceId != 0 && deviceId != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
    if (m_openDevices != 0) return MMSYSERR_ALLOCATED;  // the ports play one device
    auto* device = new (std::nothrow) JackWaveDevice(this, format, callback, instance);
    if (device == nullptr) return MMSYSERR_NOMEM;
    device->notifier.PollEvery(kNotifierPollUs);
    if (!device->Configure(m_client.SampleRate()) || !device->notifier.Start()) {
      delete device;
      return MMSYSERR_NOMEM;
    }
    ++m_openDevices;
    device->notifier.PostOpen();
    if (m_setup.connectOutputs) m_client.ConnectOutputsOnce();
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
  bool PlaysThroughJack() const {
    return m_setup.choice != WaveBackendChoice::kPortAudio && m_client.IsAlive() && m_client.HasAudio();
  }

  // Only while no JACK device is open: forgets a client whose server went away and
  // opens one if a server runs now.
  void Refresh() {
    if (m_client.IsOpen() && !m_client.IsAlive()) m_client.Close();
    if (!m_client.IsOpen()) {
      jack_set_error_function(&QuietJack);
      jack_set_info_function(&QuietJack);
      m_client.Open(m_setup.choice != WaveBackendChoice::kPortAudio, m_setup.midi, m_setup.cycle,
                    m_setup.midiContext);
    }
  }

  void Attach(JackWaveDevice& device) {
    if (device.attached) return;
    m_client.Attach(&device);
    device.attached = true;
  }

  void Detach(JackWaveDevice& device) {
    if (!device.attached) return;
    m_client.Detach();
    device.attached = false;
  }

  std::mutex m_mutex;  // the setup, the client's opening and closing, m_openDevices
  JackWaveSetup m_setup;
  JackClient m_client;
  unsigned m_openDevices = 0;
};

JackBackend& Backend() {
  static JackBackend backend;
  return backend;
}

}  // namespace

void StartJackWave(const JackWaveSetup& setup) {
  Backend().Start(setup);
  SetProgramWaveBackend(&Backend());
}

bool StopJackWave() {
  SetProgramWaveBackend(nullptr);
  return Backend().Stop(kCloseBound);
}

bool JackWaveClientAlive() { return Backend().ClientAlive(); }

bool JackWaveRunUnlessClient(void (*run)(void* context), void* context) {
  return Backend().RunUnlessClient(run, context);
}
