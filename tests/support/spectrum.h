#pragma once
// What a listener's analyser reads from a held note: how much of the sound is
// not a harmonic of the note, and each harmonic's level and phase. Every
// measure takes exactly one second (or whatever length is given) under a Kaiser
// window of beta 20, whose side lobes lie far below any float's rounding.
#include <complex>
#include <vector>

// Energy that is not a harmonic of fundamentalHz against the harmonics' energy,
// in dB: bins from 20 Hz to the Nyquist frequency, a bin within 8 Hz of a
// harmonic counting as harmonic.
double NonHarmonicDb(const std::vector<float>& samples, double sampleRate, double fundamentalHz);

// The component at frequencyHz as a complex amplitude A: the samples hold
// Re(A e^(i 2 pi frequency n / rate)) there, n counted from the first sample.
std::complex<double> ComponentAt(const std::vector<float>& samples, double sampleRate, double frequencyHz);

// The power spectrum under the window, zero-padded to a power of two: bin k is at
// k x rate / size.
std::vector<double> PowerSpectrum(const std::vector<float>& samples);
