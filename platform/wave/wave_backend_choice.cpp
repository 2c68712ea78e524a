#include "platform/wave/wave_backend_choice.h"

#include "platform/wave/jack/wave_jack.h"
#include "platform/wave/portaudio/wave_portaudio.h"
#include "platform/wave/wave_backend.h"

WaveBackend& DefaultWaveBackend() { return PortAudioWaveBackend(); }

void ChooseWaveBackend(WaveBackendChoice choice) {
  switch (choice) {
    case WaveBackendChoice::kAuto:
      SetProgramWaveBackend(&JackWaveBackend(&PortAudioWaveBackend()));
      return;
    case WaveBackendChoice::kJack:
      SetProgramWaveBackend(&JackWaveBackend(nullptr));
      return;
    case WaveBackendChoice::kPortAudio:
      SetProgramWaveBackend(nullptr);
      return;
  }
}

void ForgetWaveBackendChoice() { SetProgramWaveBackend(nullptr); }
