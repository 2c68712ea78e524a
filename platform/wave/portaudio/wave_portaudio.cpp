// The product's wave backend over PortAudio. Device 0 is the system's default output,
// then the other outputs. Each device plays 16-bit samples at the opened rate where the
// host takes them (8-bit data widened), and otherwise converts to float at the
// device's own rate.
#include "platform/wave/portaudio/wave_portaudio.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <pa_linux_alsa.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/wave/portaudio/wave_portaudio_device.h"
#include "platform/wave/wave_backend.h"
#include "platform/wave/wave_queue_writes.h"

namespace {

// Host start-up chatter belongs to no one's terminal.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void QuietJack(const char*) {}

std::atomic<uint32_t> s_forceConversion{0};

PortAudioDevice* AsDevice(HWAVEOUT device) { return static_cast<PortAudioDevice*>(device); }

class PortAudioBackend final : public WaveBackend {
 public:
  ~PortAudioBackend() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A stream an abandoned thread still holds keeps the library to the end.
    if (m_initialised && m_openStreams == 0) Pa_Terminate();
  }

  unsigned DeviceCount() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (NeedsRefresh()) Refresh();
    return static_cast<unsigned>(m_devices.size());
  }

  MMRESULT Open(HWAVEOUT* handle, unsigned deviceId, const WAVEFORMATEX& format, WaveOutProc callback,
                uintptr_t instance) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (NeedsRefresh()) Refresh();
    if (deviceId == WAVE_MAPPER) deviceId = 0;
    if (deviceId >= m_devices.size()) {
      m_stale = true;  // perhaps the sound server is not up yet
      NoteWaveOutOpenFailure(m_devices.empty() ? m_noDevicesReason : "PortAudio has no such output");
      return MMSYSERR_BADDEVICEID;
    }
    auto* device = new (std::nothrow) PortAudioDevice(this, format, callback, instance);
    if (device == nullptr) return MMSYSERR_NOMEM;
    MMRESULT result = OpenStream(*device, m_devices[deviceId]);
    if (result == MMSYSERR_NOERROR)
      Pa_SetStreamFinishedCallback(device->stream, &PortAudioDevice::StreamFinished);
    if (result == MMSYSERR_NOERROR && !device->notifier.Start()) {
      Pa_CloseStream(device->stream);
      result = MMSYSERR_NOMEM;
    }
    if (result != MMSYSERR_NOERROR) {
      m_stale = true;
      delete device;
      return result;
    }
    ++m_openStreams;
    NoteOpened(*device, *Pa_GetDeviceInfo(m_devices[deviceId]));
    device->notifier.PostOpen();
    *handle = device;
    return MMSYSERR_NOERROR;
  }

  MMRESULT Write(HWAVEOUT handle, WAVEHDR* header) override {
    return QueueWaveWrite(*AsDevice(handle), header, [this](PortAudioDevice& device) { Start(device); });
  }

  MMRESULT Reset(HWAVEOUT handle) override {
    return ResetWaveQueue(
        *AsDevice(handle), [this](PortAudioDevice& device) { Stop(device); },
        [this](PortAudioDevice& device) { Start(device); });
  }

  MMRESULT Close(HWAVEOUT handle) override {
    PortAudioDevice& device = *AsDevice(handle);
    {
      std::lock_guard<std::mutex> writers(device.writers);
      if (device.closed) return MMSYSERR_INVALHANDLE;
      if (device.written != device.notifier.Posted()) return WAVERR_STILLPLAYING;
      Stop(device);
      std::lock_guard<std::mutex> lock(m_mutex);
      Pa_CloseStream(device.stream);
      device.stream = nullptr;
      device.closed = true;
      --m_openStreams;
      // The server behind a lost device may come back elsewhere or later.
      if (device.lost.load(std::memory_order_acquire) != 0) m_stale = true;
    }
    // The callback thread delivers MM_WOM_CLOSE last and then frees the device.
    device.notifier.PostClose();
    return MMSYSERR_NOERROR;
  }

  unsigned UnderrunCount(HWAVEOUT handle) override {
    return AsDevice(handle)->underruns.load(std::memory_order_relaxed);
  }

  bool IsConverting(HWAVEOUT handle) { return AsDevice(handle)->converting; }
  unsigned Initialisations() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_initialisations;
  }
  unsigned StreamBits(HWAVEOUT handle) { return AsDevice(handle)->converting ? 32 : 16; }

 private:
  // The library stays initialised while it works: each initialisation loads the
  // host's plug-ins again, and they do not give all their memory back. Only a
  // failed open, a lost device or an empty device list makes the next use start it
  // afresh, which is also how a sound server started later is found.
  bool NeedsRefresh() const { return (!m_initialised || m_stale) && m_openStreams == 0; }

  // Re-reads the device list; only while no stream is open, since it restarts PortAudio.
  void Refresh() {
    if (m_initialised) Pa_Terminate();
    m_initialised = false;
    m_devices.clear();
    // With nothing to play on, every Start looks again, for a server started since.
    m_stale = true;
    snd_lib_error_set_handler(&QuietAlsa);
    // PortAudio aborts the whole process when ALSA could load no configuration
    // (it then lists no device at all), so it is not started without one.
    snd_config_t* defaultPcm = nullptr;
    if (snd_config_update() < 0 || snd_config_search(snd_config, "pcm.default", &defaultPcm) < 0) {
      m_noDevicesReason = "ALSA has no configuration";
      return;
    }
    jack_set_error_function(&QuietJack);
    jack_set_info_function(&QuietJack);
    const PaError initialised = Pa_Initialize();
    m_initialised = initialised == paNoError;
    ++m_initialisations;
    if (!m_initialised) {
      m_noDevicesReason = std::string("PortAudio: ") + Pa_GetErrorText(initialised);
      return;
    }
    PaDeviceIndex preferred = Pa_GetDefaultOutputDevice();
    m_noDevicesReason = "PortAudio: no default output device";
    if (preferred == paNoDevice) return;
    m_stale = false;
    m_devices.push_back(preferred);
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
      const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
      if (i != preferred && info != nullptr && info->maxOutputChannels > 0) m_devices.push_back(i);
    }
  }

  // Long buffers (and no hint) get a tenth of a second at least: the host's own
  // default (a few ms) wakes the sound thread a hundred times a second for no gain,
  // since the line-out keeps two whole buffers in flight anyway. A buffer shorter
  // than that asks for its own length, so that its sound is heard sooner.
  static constexpr double kMinimumLatencySeconds = 0.1;
  static double BufferSeconds(uint32_t rate) { return static_cast<double>(WaveOutBufferFramesHint()) / rate; }
  static bool IsShortBuffer(uint32_t rate) {
    return BufferSeconds(rate) != 0.0 && BufferSeconds(rate) < kMinimumLatencySeconds * 0.9;
  }
  static double SuggestedLatency(const PaDeviceInfo& info, uint32_t rate) {
    if (!IsShortBuffer(rate)) return std::max(info.defaultHighOutputLatency, kMinimumLatencySeconds);
    return std::max(info.defaultLowOutputLatency, BufferSeconds(rate));
  }
  // A short buffer leaves the host's sound thread only milliseconds of slack: it asks
  // for a real-time priority where the system permits one (PortAudio falls back
  // quietly where it does not).
  static void NoteOpened(const PortAudioDevice& device, const PaDeviceInfo& info) {
    std::string words = std::string("PortAudio: ") + info.name + ", " + WaveFormatWords(device.format);
    if (device.converting) {
      words += ", resampled to " + std::to_string(static_cast<long>(info.defaultSampleRate)) + " Hz";
    }
    NoteWaveOutOpened(words);
  }

  static bool IsAlsa(const PaDeviceInfo& info) {
    const PaHostApiInfo* host = Pa_GetHostApiInfo(info.hostApi);
    return host != nullptr && host->type == paALSA;
  }

  static MMRESULT OpenStream(PortAudioDevice& device, PaDeviceIndex index) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    if (info == nullptr) return MMSYSERR_BADDEVICEID;
    const WAVEFORMATEX& f = device.format;
    // 16-bit even for 8-bit data: the device widens each byte (see wave_widen.h).
    PaStreamParameters p{index, f.nChannels, paInt16, SuggestedLatency(*info, f.nSamplesPerSec), nullptr};
    PaError error = paNoError;
    auto open = [&](double rate) {
      error = Pa_IsFormatSupported(nullptr, &p, rate);
      if (error == paFormatIsSupported) {
        error = Pa_OpenStream(&device.stream, nullptr, &p, rate, paFramesPerBufferUnspecified, paNoFlag,
                              &PortAudioDevice::StreamCallback, &device);
      }
      if (error != paNoError) return false;
      if (IsShortBuffer(f.nSamplesPerSec) && IsAlsa(*info)) PaAlsa_EnableRealtimeScheduling(device.stream, 1);
      return true;
    };
    if (s_forceConversion.load(std::memory_order_relaxed) == 0 && open(f.nSamplesPerSec)) {
      return MMSYSERR_NOERROR;
    }
    // The host cannot take the format: convert to float at the device's own rate,
    // keeping the channel count if it can, otherwise mapping mono and stereo.
    p.sampleFormat = paFloat32;
    for (int channels : {static_cast<int>(f.nChannels), 3 - f.nChannels}) {
      p.channelCount = channels;
      if (!device.resampler.Configure(channels, f.nSamplesPerSec, info->defaultSampleRate)) {
        return MMSYSERR_NOMEM;
      }
      device.converting = true;
      device.outputChannels = static_cast<unsigned>(channels);
      if (open(info->defaultSampleRate)) return MMSYSERR_NOERROR;
    }
    device.converting = false;
    NoteWaveOutOpenFailure(std::string("PortAudio could not open \"") + info->name +
                           "\": " + Pa_GetErrorText(error));
    return WAVERR_BADFORMAT;
  }

  void Start(PortAudioDevice& device) {
    if (device.started) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    device.stopping.store(0, std::memory_order_release);
    device.started = Pa_StartStream(device.stream) == paNoError;
  }

  // Stops the real-time callback. A stream whose sound server has died still stops.
  void Stop(PortAudioDevice& device) {
    if (!device.started) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    device.stopping.store(1, std::memory_order_release);
    Pa_AbortStream(device.stream);
    device.started = false;
  }

  std::mutex m_mutex;  // every PortAudio call that is not real-time
  bool m_initialised = false;
  bool m_stale = false;  // initialise afresh once no stream is open
  unsigned m_initialisations = 0;
  unsigned m_openStreams = 0;
  std::vector<PaDeviceIndex> m_devices;
  std::string m_noDevicesReason;  // why m_devices is empty
};

PortAudioBackend& Backend() {
  static PortAudioBackend backend;
  return backend;
}

}  // namespace

WaveBackend& PortAudioWaveBackend() { return Backend(); }

void SetPortAudioWaveForceConversion(bool force) {
  s_forceConversion.store(force ? 1 : 0, std::memory_order_relaxed);
}

bool PortAudioWaveIsConverting(HWAVEOUT device) {
  return device != nullptr && device->backend == &Backend() && Backend().IsConverting(device);
}

unsigned PortAudioWaveStreamBits(HWAVEOUT device) {
  return device != nullptr && device->backend == &Backend() ? Backend().StreamBits(device) : 0;
}

unsigned PortAudioWaveInitialisations() { return Backend().Initialisations(); }
