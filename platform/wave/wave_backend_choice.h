#pragma once
// Which backend the line-out's wave calls go to: the one place that names them.
// kAuto plays through the program's JACK client when it is open with audio ports
// and through PortAudio otherwise; kJack never uses PortAudio (no server: no
// device); kPortAudio leaves JACK out of the line-out.
enum class WaveBackendChoice { kAuto, kJack, kPortAudio };

// Once at start, before any wave call, with the program's JACK client configured.
void ChooseWaveBackend(WaveBackendChoice choice);
// At exit: the wave calls go back to the default backend, PortAudio.
void ForgetWaveBackendChoice();
