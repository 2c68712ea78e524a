#pragma once
// The vectorised sine; call it only where the CPU has AVX2 and FMA.

namespace engine_detail {

// out[i] = float(sin(x[i])); returns how many arguments went to the C library.
int RoundedSinesAvx2(const double* x, float* out, int count);

}  // namespace engine_detail
