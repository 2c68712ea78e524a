// The panel changes parameters while the render thread renders; every field
// is a relaxed 32-bit atomic, so the ThreadSanitizer build must stay silent.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/synth_engine.h"

namespace {

TEST(EngineThreads, SettersRaceWithRendering) {
  CSynthEngine e;
  e.SetOscLevel(0, 0.5f);
  e.SetOscLevel(1, 0.5f);
  e.NoteOn(69, 80);
  std::atomic<bool> done{false};
  std::atomic<int> blocks{0};
  bool inRange = true;

  std::thread render([&] {
    std::vector<float> ch1(2048), ch2(2048);
    while (!done.load()) {
      e.Render(ch1.data(), ch2.data(), 2048);
      for (int i = 0; i < 2048; ++i) {
        if (!(ch1[i] >= -1.0f && ch1[i] <= 1.0f && ch2[i] >= -1.0f && ch2[i] <= 1.0f)) inRange = false;
      }
      blocks.fetch_add(1);
    }
  });

  // Sweeps every setter through valid values, and reads back what the panel reads.
  int lit = 0;
  for (int k = 0; k < 4000 || blocks.load() < 3; ++k) {
    const int osc = k & 1;
    const float x = static_cast<float>(k % 101) / 100.0f;
    e.SetOscWaveform(osc, k % 6);
    e.SetOscLevel(osc, x);
    e.SetOscPan(osc, x * 2.0f - 1.0f);
    e.SetOscPulseWidth(osc, x);
    e.SetOscPwmRate(osc, x * 5.0f);
    e.SetOscPwmDepth(osc, x);
    e.SetFrequency(20 + k % 2000);
    e.SetVolume(x);
    e.SetDetune(k % 200 - 100);
    e.SetGate(k % 7 == 0 ? 0 : 1);
    e.SetSampleRate(k % 3 == 0 ? 8000 : 22050);
    e.SetLfoRate(x * 20.0f);
    e.SetLfoDepth(x);
    e.SetLfoDestination(k % 3);
    e.SetLfoWaveform(k % 5);
    if (k % 11 == 0) e.NoteOn(k % 128, 1 + k % 127);
    if (k % 13 == 0) e.NoteOff();
    lit += e.IsLfoIndicatorLit() + e.IsOscIndicatorLit(0) + e.IsOscIndicatorLit(1);
    (void)(e.GetOscLevel(osc) + e.GetOscPan(osc) + e.GetOscPulseWidth(osc) + e.GetOscPwmRate(osc) +
           e.GetOscPwmDepth(osc) + e.GetVolume() + e.GetLfoRate() + e.GetLfoDepth());
    (void)(e.GetFrequency() + e.GetGate());
    if (k % 64 == 0) std::this_thread::yield();
  }
  done.store(true);
  render.join();
  EXPECT_GE(blocks.load(), 3);
  EXPECT_TRUE(inRange) << "the clamp after each oscillator keeps every sample within -1..+1";
  EXPECT_GT(lit, 0);
}

}  // namespace
