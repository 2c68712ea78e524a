// The engine's block loop against its former self (old_block_loop, the C
// library's sin throughout), driven by the same randomised calls: every output
// bit and every engine field, the random generator's state included, must
// agree after every block. Covers every waveform pair (and an unknown code),
// every LFO shape and destination (and unknown ones), odd block lengths, null
// channels, and parameters changed between blocks.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/random_generator.h"
#include "engine/synth_engine.h"
#include "tests/engine/old_block_loop.h"

namespace {

template <class T>
uint32_t Bits(const std::atomic<T>& field) {
  return std::bit_cast<uint32_t>(field.load());
}

// Every field, by name, as bits.
std::vector<std::pair<std::string, uint32_t>> Fields(const CSynthEngine& e) {
  std::vector<std::pair<std::string, uint32_t>> f;
  for (int i = 0; i < 2; ++i) {
    const SynthOsc& o = e.osc[i];
    const ClassicOscState& r = e.ClassicState().osc[i];
    const std::string p = "osc" + std::to_string(i + 1) + ".";
    f.insert(f.end(), {{p + "waveform", Bits(o.waveform)},
                       {p + "level", Bits(o.level)},
                       {p + "pan", Bits(o.pan)},
                       {p + "lastSample", Bits(r.lastSample)},
                       {p + "phase", Bits(r.phase)},
                       {p + "pulseWidth", Bits(o.pulseWidth)},
                       {p + "pwmPhase", Bits(r.pwmPhase)},
                       {p + "pwmRate", Bits(o.pwmRate)},
                       {p + "pwmDepth", Bits(o.pwmDepth)},
                       {p + "prevFrequency", Bits(e.ClassicState().prevFrequency[i])},
                       {p + "prevAmplitude", Bits(e.ClassicState().prevAmplitude[i])}});
  }
  f.insert(f.end(), {{"frequency", Bits(e.frequency)},
                     {"volume", Bits(e.volume)},
                     {"detune", Bits(e.detune)},
                     {"gate", Bits(e.gate)},
                     {"lfoRate", Bits(e.lfoRate)},
                     {"lfoDepth", Bits(e.lfoDepth)},
                     {"lfoDestination", Bits(e.lfoDestination)},
                     {"lfoWaveform", Bits(e.lfoWaveform)},
                     {"lfoPhase", Bits(e.ClassicState().lfoPhase)},
                     {"lfoValue", Bits(e.ClassicState().lfoValue)},
                     {"sampleRate", Bits(e.sampleRate)},
                     {"random", e.RandomStateForTest()}});
  return f;
}

// One random change of the settings, made to both engines alike.
class Changes {
 public:
  explicit Changes(uint32_t seed) : m_random(seed) {}

  template <class F>
  void Apply(F&& both) {
    const int osc = Pick(2);
    switch (Pick(14)) {
      case 0:
        both([&, w = Pick(7)](CSynthEngine& e) { e.SetOscWaveform(osc, w); });  // 6: unknown
        break;
      case 1:
        both([&, x = Real(-0.2, 1.2)](CSynthEngine& e) { e.SetOscLevel(osc, x); });
        break;
      case 2:
        both([&, x = Real(-1.0, 1.0)](CSynthEngine& e) { e.SetOscPan(osc, x); });
        break;
      case 3:
        both([&, x = Real(0.0, 1.0)](CSynthEngine& e) { e.SetOscPulseWidth(osc, x); });
        break;
      case 4:
        both([&, x = Pick(4) == 0 ? Real(0.0, 3000.0) : Real(0.0, 5.0)](CSynthEngine& e) {
          e.SetOscPwmRate(osc, x);
        });
        break;
      case 5:
        both([&, x = Real(0.0, 1.0)](CSynthEngine& e) { e.SetOscPwmDepth(osc, x); });
        break;
      case 6:
        both([&, hz = Pick(8) == 0 ? 12000 + Pick(20000) : 10 + Pick(2000)](CSynthEngine& e) {
          e.SetFrequency(hz);
        });
        break;
      case 7:
        both([&, hz = Pick(400) - 200](CSynthEngine& e) { e.SetDetune(hz); });
        break;
      case 8:
        both([&, x = Real(0.0, 1.0)](CSynthEngine& e) { e.SetVolume(x); });
        break;
      case 9:
        both([&, x = Pick(3) == 0 ? 0.0f : Real(0.0, Pick(4) == 0 ? 3000.0 : 20.0)](CSynthEngine& e) {
          e.SetLfoRate(x);
        });
        break;
      case 10:
        both([&, x = Real(0.0, 1.0)](CSynthEngine& e) { e.SetLfoDepth(x); });
        break;
      case 11:
        both([&, d = Pick(4)](CSynthEngine& e) { e.SetLfoDestination(d); });  // 3: unknown
        break;
      case 12:
        both([&, w = Pick(6)](CSynthEngine& e) { e.SetLfoWaveform(w); });  // 5: unknown
        break;
      default: {
        const int rates[] = {8000, 22050, 44100, 48000};
        both([&, r = rates[Pick(4)]](CSynthEngine& e) { e.SetSampleRate(r); });
        break;
      }
    }
  }

  int Pick(int n) { return static_cast<int>(m_random() % static_cast<uint32_t>(n)); }
  float Real(double lo, double hi) {
    return static_cast<float>(lo + (hi - lo) * (m_random() / static_cast<double>(m_random.max())));
  }

 private:
  std::mt19937 m_random;
};

struct Twins {
  CSynthEngine product;
  CSynthEngine formerEngine;
  CRandomGenerator formerRandom;

  explicit Twins(uint32_t seed) : formerRandom(seed) { product.SeedRandomForTest(seed); }

  template <class F>
  void Both(F&& change) {
    change(product);
    change(formerEngine);
  }
};

// Bit-exact buffer comparison that names the first differing frame.
void ExpectSameBits(const std::vector<float>& a, const std::vector<float>& b, const char* channel) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) {
      ADD_FAILURE() << channel << " differs first at frame " << i << ": " << a[i] << " vs " << b[i];
      return;
    }
  }
}

TEST(BlockLoopTwin, SameBitsAndFieldsAsTheFormerLoopAfterEveryBlock) {
  constexpr int kTrials = 2000;
  const int lengths[] = {0, 1, 3, 63, 64, 65, 127, 200, 511, 1000, 2048};
  for (uint32_t trial = 0; trial < kTrials; ++trial) {
    Twins twins(trial * 7919u + 1u);
    Changes changes(trial);
    // The panel's sound, then the trial's own start.
    twins.Both([](CSynthEngine& e) {
      e.NoteOn(69, 80);
      e.SetOscLevel(0, 0.5f);
      e.SetOscLevel(1, 0.5f);
    });
    // Every waveform pair, every LFO shape and destination, over the trials.
    twins.Both([&](CSynthEngine& e) {
      e.SetOscWaveform(0, static_cast<int>(trial % 6));
      e.SetOscWaveform(1, static_cast<int>(trial / 6 % 6));
      e.SetLfoWaveform(static_cast<int>(trial / 36 % 5));
      e.SetLfoDestination(static_cast<int>(trial / 180 % 3));
      e.SetLfoDepth(0.8f);
      e.SetLfoRate(trial % 4 == 0 ? 0.0f : 7.0f);
    });
    for (int c = changes.Pick(6); c > 0; --c) changes.Apply([&](auto change) { twins.Both(change); });

    for (int block = 0; block < 6; ++block) {
      const int n = changes.Pick(3) == 0 ? changes.Pick(700) : lengths[changes.Pick(11)];
      const int nulls = changes.Pick(5);  // 1: channel 1 null, 2: channel 2, 3: both
      std::vector<float> p1(n), p2(n), f1(n), f2(n);
      twins.product.Render(nulls == 1 || nulls == 3 ? nullptr : p1.data(),
                           nulls == 2 || nulls == 3 ? nullptr : p2.data(), n);
      old_block_loop::Render(twins.formerEngine, twins.formerRandom,
                             nulls == 1 || nulls == 3 ? nullptr : f1.data(),
                             nulls == 2 || nulls == 3 ? nullptr : f2.data(), n);
      SCOPED_TRACE(::testing::Message() << "trial " << trial << " block " << block << " frames " << n);
      ExpectSameBits(p1, f1, "channel 1");
      ExpectSameBits(p2, f2, "channel 2");
      const auto product = Fields(twins.product);
      auto former = Fields(twins.formerEngine);
      former.back().second = twins.formerRandom.State();
      ASSERT_EQ(product, former);
      if (HasFailure()) return;
      for (int c = changes.Pick(4); c > 0; --c) changes.Apply([&](auto change) { twins.Both(change); });
    }
  }
}

}  // namespace
