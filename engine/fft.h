#pragma once
// A complex discrete Fourier transform of a power-of-two size, in double
// precision, for work done before any sound thread runs (building tables) and
// for the tests' analysers. Never called while rendering: it allocates.
#include <complex>
#include <vector>

// x[m] becomes sum_n x[n] e^(sign i 2 pi m n / size): sign -1 forward, +1 inverse
// (unscaled). The size must be a power of two.
void Fft(std::vector<std::complex<double>>& x, int sign);
