// The PortAudio backend. Not written yet: it reports no device, so every open fails
// the way it does on a machine without sound.
#include "platform/wave_backend.h"

namespace {

class PortAudioBackend final : public WaveBackend {
 public:
  unsigned DeviceCount() override { return 0; }
  MMRESULT Open(HWAVEOUT*, unsigned, const WAVEFORMATEX&, WaveOutProc, uintptr_t) override {
    return MMSYSERR_BADDEVICEID;
  }
  MMRESULT Write(HWAVEOUT, WAVEHDR*) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT Reset(HWAVEOUT) override { return MMSYSERR_INVALHANDLE; }
  MMRESULT Close(HWAVEOUT) override { return MMSYSERR_INVALHANDLE; }
  unsigned UnderrunCount(HWAVEOUT) override { return 0; }
};

}  // namespace

WaveBackend& PortAudioWaveBackend() {
  static PortAudioBackend backend;
  return backend;
}
