// The decimal limit holds the engine to finite samples: with every setting the
// command accepts at the edges of its range, every waveform on both oscillators,
// every LFO shape and destination, and the phases already as large as they can
// grow, every sample stays within -1..1 (so none is NaN) and no phase passes 2^50.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"
#include "tools/render_settings.h"

namespace {

constexpr int kFrames = 512;
constexpr int kBlocks = 3;
const double kPhaseCeiling = std::ldexp(1.0, 50);

std::string DecimalText(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", x);
  return text;
}

const std::string kLimit = DecimalText(kDecimalLimit);

// Applies "name=value" as the command would; the value must be accepted.
void Apply(CSynthEngine& engine, const std::string& item) {
  const size_t equals = item.find('=');
  const SettingInfo* setting = FindSetting(item.substr(0, equals));
  ASSERT_NE(setting, nullptr) << item;
  SettingValue value;
  std::string problem;
  ASSERT_EQ(ParseSettingValue(*setting, item.substr(equals + 1), value, problem), 1)
      << item << ": " << problem;
  ApplySetting(*setting, engine, value);
}

struct Edge {
  const char* name;
  std::vector<std::string> first;  // before the first block
  std::vector<std::string> later;  // before every later block
};

// Each edge puts every decimal at +limit or -limit (the clamped ones at their
// clamp) and the integers at theirs; pan at the limit weights a sample by a
// million, pan at +-1 by zero, which turns an infinite sample into NaN.
const std::vector<Edge> kEdges = {
    {"AllHighFastest",
     {"sample-rate=1000", "volume=" + kLimit, "frequency=1000000", "detune=1000000", "osc1.pan=" + kLimit,
      "osc2.pan=-" + kLimit, "lfo.rate=" + kLimit, "lfo.depth=" + kLimit, "osc1.pwm-rate=" + kLimit,
      "osc2.pwm-rate=" + kLimit, "osc1.pwm-depth=" + kLimit, "osc2.pwm-depth=" + kLimit,
      "osc1.pulse-width=" + kLimit, "osc2.pulse-width=-" + kLimit, "osc1.level=" + kLimit,
      "osc2.level=" + kLimit},
     {"volume=-" + kLimit}},
    {"NegativeVolumeFullPanGlideFromBelowZero",
     {"sample-rate=1000", "volume=-" + kLimit, "frequency=-1000000", "detune=-1000000", "osc1.pan=1",
      "osc2.pan=-1", "lfo.rate=" + kLimit, "lfo.depth=1", "osc1.pwm-rate=-" + kLimit, "osc1.level=1",
      "osc2.level=1"},
     // Oscillator 2 glides up from -999990 Hz to 2000000 Hz.
     {"frequency=1000000", "detune=1000000", "volume=" + kLimit}},
    {"ClosedGateHighestRate",
     {"sample-rate=192000", "gate=0", "volume=" + kLimit, "frequency=1000000", "detune=1000000",
      "osc1.pan=-" + kLimit, "osc2.pan=" + kLimit, "lfo.rate=" + kLimit, "lfo.depth=1", "osc1.level=1",
      "osc2.level=1"},
     {"lfo.rate=0"}},
};

const int kLfoShapes[] = {kLfoSine, kLfoSquare, kLfoRampUp, kLfoRampDown, kLfoSampleAndHold, 7};

// Phases as the engine starts them, or already at their largest magnitude of
// either sign: at 2^49 and above a step no longer changes a float phase.
const double kPrimedPhases[] = {0.0, std::ldexp(1.0, 49) - 1e8, -(std::ldexp(1.0, 49) - 1e8)};

void PrimePhases(CSynthEngine& engine, double phase) {
  if (phase == 0.0) return;
  for (ClassicOscState& o : engine.ClassicState().osc) {
    o.phase.store(static_cast<float>(phase));
    o.pwmPhase.store(static_cast<float>(phase));
  }
  engine.ClassicState().lfoPhase.store(static_cast<float>(phase));
  engine.ClassicState().lfoValue.store(static_cast<float>(phase * 2.0));  // what a ramp LFO leaves held
}

bool PhasesBelowCeiling(const CSynthEngine& engine) {
  bool below = std::fabs(engine.ClassicState().lfoPhase.load()) < kPhaseCeiling;
  for (const ClassicOscState& o : engine.ClassicState().osc)
    below =
        below && std::fabs(o.phase.load()) < kPhaseCeiling && std::fabs(o.pwmPhase.load()) < kPhaseCeiling;
  return below;
}

TEST(SettingsBound, EveryCombinationAtTheLimitRendersOnlySamplesWithinOne) {
  std::vector<float> channel1(kFrames);
  std::vector<float> channel2(kFrames);
  for (const Edge& edge : kEdges) {
    for (const NamedCode& waveform : kOscWaveformNames) {
      for (const int shape : kLfoShapes) {
        for (const NamedCode& destination : kLfoDestinationNames) {
          for (const double phase : kPrimedPhases) {
            SCOPED_TRACE(std::string(edge.name) + " " + waveform.name + " lfo shape " +
                         std::to_string(shape) + " to " + destination.name + " phases at " +
                         std::to_string(phase));
            CSynthEngine engine;
            engine.SeedRandomForTest(1);
            for (const std::string& item : edge.first) Apply(engine, item);
            Apply(engine, std::string("osc1.waveform=") + waveform.name);
            Apply(engine, std::string("osc2.waveform=") + waveform.name);
            Apply(engine, "lfo.waveform=" + std::to_string(shape));
            Apply(engine, std::string("lfo.destination=") + destination.name);
            PrimePhases(engine, phase);
            int outside = 0;
            for (int b = 0; b < kBlocks; ++b) {
              if (b > 0)
                for (const std::string& item : edge.later) Apply(engine, item);
              engine.Render(channel1.data(), channel2.data(), kFrames);
              for (int i = 0; i < kFrames; ++i)
                outside += !(std::fabs(channel1[i]) <= 1.0f) + !(std::fabs(channel2[i]) <= 1.0f);
            }
            EXPECT_EQ(outside, 0);
            EXPECT_TRUE(PhasesBelowCeiling(engine));
            if (HasFailure()) return;  // one combination is enough to show
          }
        }
      }
    }
  }
}

}  // namespace
