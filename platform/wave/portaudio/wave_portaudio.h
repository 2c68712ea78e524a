#pragma once
// Knobs of the PortAudio wave backend for tests.
#include "platform/wave/wave_out.h"

// Skips the direct attempt at the opened format, so that every later open converts
// to float and resamples to the device's own rate.
void SetPortAudioWaveForceConversion(bool force);

// True when the device plays through the converting path.
bool PortAudioWaveIsConverting(HWAVEOUT device);
