#pragma once
// The PortAudio wave backend, and its knobs for tests.
#include "platform/wave/wave_out.h"

class WaveBackend;
WaveBackend& PortAudioWaveBackend();

// Skips the direct attempt at the opened format, so that every later open converts
// to float and resamples to the device's own rate.
void SetPortAudioWaveForceConversion(bool force);

// True when the device plays through the converting path.
bool PortAudioWaveIsConverting(HWAVEOUT device);

// Bits per sample of the stream the host was given: 16 (signed integers) when it
// plays the opened format directly, whatever the opened width, and 32 (float) when
// converting. 0 for a device of another backend.
unsigned PortAudioWaveStreamBits(HWAVEOUT device);

// How many times the backend has initialised the sound library in this process.
unsigned PortAudioWaveInitialisations();
