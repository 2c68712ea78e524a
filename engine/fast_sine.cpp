/*
 * Picks on each call between the vectorised sine and one C library call per argument. One atomic
 * flag holds the choice: start-up sets it from the CPU probe and the environment, and UseFastSine
 * can change it later.
 */
#include "engine/fast_sine.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/fast_sine_avx2.h"

namespace engine_detail {

namespace {

bool CpuHasAvx2AndFma() {
  __builtin_cpu_init();  // may run before the run-time's own CPU probe
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

bool SwitchedOffByEnvironment() {
  const char* value = std::getenv("TINKERTONE_FAST_SINE");
  return value != nullptr && std::strcmp(value, "off") == 0;
}

// Has to stay above s_fastSine: these variables are initialised in the order they are defined, and
// the flag's initialiser reads this one.
const bool s_cpuHasFastSine = CpuHasAvx2AndFma();
std::atomic<bool> s_fastSine{s_cpuHasFastSine && !SwitchedOffByEnvironment()};

}  // namespace

int RoundedSines(const double* x, float* out, int count) {
  if (s_fastSine.load(std::memory_order_relaxed)) return RoundedSinesAvx2(x, out, count);
  for (int i = 0; i < count; ++i) out[i] = static_cast<float>(std::sin(x[i]));
  // A negative count skips the loop, and 0 is reported instead of a negative number.
  return count < 0 ? 0 : count;
}

bool IsFastSineActive() { return s_fastSine.load(std::memory_order_relaxed); }

void UseFastSine(bool on) { s_fastSine.store(on && s_cpuHasFastSine, std::memory_order_relaxed); }

}  // namespace engine_detail
