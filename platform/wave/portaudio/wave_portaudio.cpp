// The product's wave backend over PortAudio. Device 0 is the system's default output,
// then the other outputs. Each device plays the opened format directly where the host
// takes it, and otherwise converts to float at the device's own rate.
#include "platform/wave/portaudio/wave_portaudio.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <vector>

#include "platform/wave/portaudio/wave_portaudio_device.h"
#include "platform/wave/wave_backend.h"

namespace {

// Host start-up chatter belongs to no one's terminal.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void QuietJack(const char*) {}

std::atomic<uint32_t> g_forceConversion{0};

constexpr int kResetRounds = 4;

PortAudioDevice* AsDevice(HWAVEOUT device) { return static_cast<PortAudioDevice*>(device); }

class PortAudioBackend final : public WaveBackend {
 public:
  unsigned DeviceCount() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_openStreams == 0) Refresh();
    return static_cast<unsigned>(m_devices.size());
  }

  MMRESULT Open(HWAVEOUT* handle, unsigned deviceId, const WAVEFORMATEX& format, WaveOutProc callback,
                uintptr_t instance) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_initialised) Refresh();
    if (deviceId == WAVE_MAPPER) deviceId = 0;
    if (deviceId >= m_devices.size()) return MMSYSERR_BADDEVICEID;
    auto* device = new (std::nothrow) PortAudioDevice(this, format, callback, instance);
    if (device == nullptr) return MMSYSERR_NOMEM;
    MMRESULT result = OpenStream(*device, m_devices[deviceId]);
    if (result == MMSYSERR_NOERROR && !device->notifier.Start()) {
      Pa_CloseStream(device->stream);
      result = MMSYSERR_NOMEM;
    }
    if (result != MMSYSERR_NOERROR) {
      delete device;
      return result;
    }
    ++m_openStreams;
    device->notifier.PostOpen();
    *handle = device;
    return MMSYSERR_NOERROR;
  }

  MMRESULT Write(HWAVEOUT handle, WAVEHDR* header) override {
    PortAudioDevice& device = *AsDevice(handle);
    std::lock_guard<std::mutex> writers(device.writers);
    if (device.closed) return MMSYSERR_INVALHANDLE;
    if (device.written - device.notifier.HandedBack() >= WaveNotifier::kMaxQueued) return MMSYSERR_NOMEM;
    device.queue.Push(header);
    ++device.written;
    // Playing begins with the first buffer. If the stream will not start, the buffer
    // stays queued until a reset hands it back.
    if (!device.resetting) Start(device);
    return MMSYSERR_NOERROR;
  }

  MMRESULT Reset(HWAVEOUT handle) override {
    PortAudioDevice& device = *AsDevice(handle);
    // A callback that was already running when the reset began may write its buffer
    // again; later rounds hand such buffers back too. A producer that keeps writing
    // from every callback is given up on after a few rounds, and plays on.
    for (int round = 0; round < kResetRounds; ++round) {
      {
        std::lock_guard<std::mutex> writers(device.writers);
        if (device.closed) return MMSYSERR_INVALHANDLE;
        device.resetting = round + 1 < kResetRounds;
        Stop(device);
        // The real-time callback no longer runs: this thread takes over its ends of the rings.
        const bool any = device.queue.HandBackAll(device.notifier);
        device.resetResampler.store(1, std::memory_order_release);
        if (!any) {
          device.resetting = false;
          break;
        }
      }
      device.notifier.WaitDelivered();
    }
    std::lock_guard<std::mutex> writers(device.writers);
    device.resetting = false;
    if (!device.closed && device.written != device.notifier.Posted()) Start(device);
    return MMSYSERR_NOERROR;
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
    }
    // The callback thread delivers MM_WOM_CLOSE last and then frees the device.
    device.notifier.PostClose();
    return MMSYSERR_NOERROR;
  }

  unsigned UnderrunCount(HWAVEOUT handle) override {
    return AsDevice(handle)->underruns.load(std::memory_order_relaxed);
  }

  bool IsConverting(HWAVEOUT handle) { return AsDevice(handle)->converting; }

 private:
  // Re-reads the device list; only while no stream is open, since it restarts PortAudio.
  void Refresh() {
    if (m_initialised) Pa_Terminate();
    snd_lib_error_set_handler(&QuietAlsa);
    jack_set_error_function(&QuietJack);
    jack_set_info_function(&QuietJack);
    m_initialised = Pa_Initialize() == paNoError;
    m_devices.clear();
    if (!m_initialised) return;
    PaDeviceIndex preferred = Pa_GetDefaultOutputDevice();
    if (preferred == paNoDevice) return;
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
  static double SuggestedLatency(const PaDeviceInfo& info, uint32_t rate) {
    constexpr double kMinimumLatencySeconds = 0.1;
    const double bufferSeconds = static_cast<double>(WaveOutBufferFramesHint()) / rate;
    if (bufferSeconds == 0.0 || bufferSeconds >= kMinimumLatencySeconds * 0.9) {
      return std::max(info.defaultHighOutputLatency, kMinimumLatencySeconds);
    }
    return std::max(info.defaultLowOutputLatency, bufferSeconds);
  }

  static MMRESULT OpenStream(PortAudioDevice& device, PaDeviceIndex index) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    if (info == nullptr) return MMSYSERR_BADDEVICEID;
    const WAVEFORMATEX& f = device.format;
    PaStreamParameters p{index, f.nChannels, f.wBitsPerSample == 8 ? paUInt8 : paInt16,
                         SuggestedLatency(*info, f.nSamplesPerSec), nullptr};
    auto open = [&](double rate) {
      return Pa_IsFormatSupported(nullptr, &p, rate) == paFormatIsSupported &&
             Pa_OpenStream(&device.stream, nullptr, &p, rate, paFramesPerBufferUnspecified, paNoFlag,
                           &PortAudioDevice::StreamCallback, &device) == paNoError;
    };
    if (g_forceConversion.load(std::memory_order_relaxed) == 0 && open(f.nSamplesPerSec)) {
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
    return WAVERR_BADFORMAT;
  }

  void Start(PortAudioDevice& device) {
    if (device.started) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    device.started = Pa_StartStream(device.stream) == paNoError;
  }

  // Stops the real-time callback. A stream whose sound server has died still stops.
  void Stop(PortAudioDevice& device) {
    if (!device.started) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    Pa_AbortStream(device.stream);
    device.started = false;
  }

  std::mutex m_mutex;  // every PortAudio call that is not real-time
  bool m_initialised = false;
  unsigned m_openStreams = 0;
  std::vector<PaDeviceIndex> m_devices;
};

PortAudioBackend& Backend() {
  static PortAudioBackend backend;
  return backend;
}

}  // namespace

WaveBackend& PortAudioWaveBackend() { return Backend(); }

void SetPortAudioWaveForceConversion(bool force) {
  g_forceConversion.store(force ? 1 : 0, std::memory_order_relaxed);
}

bool PortAudioWaveIsConverting(HWAVEOUT device) {
  return device != nullptr && device->backend == &Backend() && Backend().IsConverting(device);
}
