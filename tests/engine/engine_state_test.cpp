// Start values, setter clamps, note-on, the indicator queries and the seeding
// of the random generator.

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <vector>

#include "engine/random_generator.h"
#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"
#include "tests/engine/engine_fixture.h"

using engine_test::Bits;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(EngineStartValues, FreshEngineHoldsTheStartState) {
  CSynthEngine e;
  struct OscStart {
    float pan, phase, pwmPhase, pwmRate;
  };
  const OscStart expected[2] = {{1.0f, 0.05f, 0.05f, 0.03f}, {-1.0f, 0.0f, 0.0f, 0.4f}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e.osc[i].waveform.load(), 0);
    EXPECT_EQ(Bits(e.osc[i].level.load()), Bits(0.0f));
    EXPECT_EQ(Bits(e.osc[i].pan.load()), Bits(expected[i].pan));
    EXPECT_EQ(Bits(e.ClassicState().osc[i].lastSample.load()), Bits(0.0f));
    EXPECT_EQ(Bits(e.ClassicState().osc[i].phase.load()), Bits(expected[i].phase));
    EXPECT_EQ(Bits(e.osc[i].pulseWidth.load()), Bits(0.5f));
    EXPECT_EQ(Bits(e.ClassicState().osc[i].pwmPhase.load()), Bits(expected[i].pwmPhase));
    EXPECT_EQ(Bits(e.osc[i].pwmRate.load()), Bits(expected[i].pwmRate));
    EXPECT_EQ(Bits(e.osc[i].pwmDepth.load()), Bits(0.95f));
    EXPECT_EQ(e.ClassicState().prevFrequency[i].load(), 0);
    EXPECT_EQ(Bits(e.ClassicState().prevAmplitude[i].load()), Bits(0.0f));
  }
  EXPECT_EQ(e.frequency.load(), 440);
  EXPECT_EQ(Bits(e.volume.load()), Bits(0.0f));
  EXPECT_EQ(e.detune.load(), 2);
  EXPECT_EQ(e.gate.load(), 1);
  EXPECT_EQ(Bits(e.lfoRate.load()), Bits(0.0f));
  EXPECT_EQ(Bits(e.lfoDepth.load()), Bits(0.0f));
  EXPECT_EQ(e.lfoDestination.load(), 0);
  EXPECT_EQ(e.lfoWaveform.load(), 0);
  EXPECT_EQ(Bits(e.ClassicState().lfoPhase.load()), Bits(0.0f));
  EXPECT_EQ(Bits(e.ClassicState().lfoValue.load()), Bits(0.0f));
  EXPECT_EQ(e.sampleRate.load(), 22050);
  // Both indicators start lit: 0.05 and 0 are below pi.
  EXPECT_TRUE(e.IsOscIndicatorLit(0));
  EXPECT_TRUE(e.IsOscIndicatorLit(1));
  EXPECT_TRUE(e.IsLfoIndicatorLit());
}

// One float setter with the getter that reads it back.
struct FloatParam {
  const char* name;
  std::function<void(CSynthEngine&, float)> set;
  std::function<float(const CSynthEngine&)> get;
};

const std::vector<FloatParam>& FloatParams() {
  static const std::vector<FloatParam> params = {
      {"Level1", [](CSynthEngine& e, float x) { e.SetOscLevel(1, x); },
       [](const CSynthEngine& e) { return e.GetOscLevel(1); }},
      {"PulseWidth0", [](CSynthEngine& e, float x) { e.SetOscPulseWidth(0, x); },
       [](const CSynthEngine& e) { return e.GetOscPulseWidth(0); }},
      {"PwmDepth1", [](CSynthEngine& e, float x) { e.SetOscPwmDepth(1, x); },
       [](const CSynthEngine& e) { return e.GetOscPwmDepth(1); }},
      {"LfoDepth", [](CSynthEngine& e, float x) { e.SetLfoDepth(x); },
       [](const CSynthEngine& e) { return e.GetLfoDepth(); }},
      {"PwmRate1", [](CSynthEngine& e, float x) { e.SetOscPwmRate(1, x); },
       [](const CSynthEngine& e) { return e.GetOscPwmRate(1); }},
      {"LfoRate", [](CSynthEngine& e, float x) { e.SetLfoRate(x); },
       [](const CSynthEngine& e) { return e.GetLfoRate(); }},
      {"Pan0", [](CSynthEngine& e, float x) { e.SetOscPan(0, x); },
       [](const CSynthEngine& e) { return e.GetOscPan(0); }},
      {"Volume", [](CSynthEngine& e, float x) { e.SetVolume(x); },
       [](const CSynthEngine& e) { return e.GetVolume(); }},
  };
  return params;
}

struct ClampCase {
  const char* param;
  float input;
  float stored;  // NaN: stored unchanged as NaN (the strict tests let it through)
};

class FloatSetterClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(FloatSetterClamp, StoresTheClampedValue) {
  const ClampCase& c = GetParam();
  for (const FloatParam& p : FloatParams()) {
    if (std::string(p.name) != c.param) continue;
    CSynthEngine e;
    p.set(e, c.input);
    if (std::isnan(c.stored)) {
      EXPECT_TRUE(std::isnan(p.get(e)));
    } else {
      EXPECT_EQ(Bits(p.get(e)), Bits(c.stored)) << p.get(e);
    }
    return;
  }
  FAIL() << "unknown parameter " << c.param;
}

std::vector<ClampCase> ClampCases() {
  std::vector<ClampCase> cases;
  for (const char* unit : {"Level1", "PulseWidth0", "PwmDepth1", "LfoDepth"}) {
    cases.push_back({unit, 1.5f, 1.0f});
    cases.push_back({unit, -0.2f, 0.0f});
    cases.push_back({unit, 1.0f, 1.0f});
    cases.push_back({unit, 0.0f, 0.0f});
    cases.push_back({unit, -0.0f, -0.0f});  // not below 0.0: kept as it is
    cases.push_back({unit, 0.7f, 0.7f});
    cases.push_back({unit, kInf, 1.0f});
    cases.push_back({unit, -kInf, 0.0f});
    cases.push_back({unit, kNaN, kNaN});
  }
  for (const char* rate : {"PwmRate1", "LfoRate"}) {
    cases.push_back({rate, -3.0f, 0.0f});
    cases.push_back({rate, 500.0f, 500.0f});
    cases.push_back({rate, 1e30f, 1e30f});
    cases.push_back({rate, -kInf, 0.0f});
    cases.push_back({rate, kNaN, kNaN});
  }
  cases.push_back({"Pan0", 3.0f, 3.0f});
  cases.push_back({"Pan0", -7.5f, -7.5f});
  cases.push_back({"Volume", 1.7f, 1.7f});
  cases.push_back({"Volume", -0.5f, -0.5f});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, FloatSetterClamp, ::testing::ValuesIn(ClampCases()), [](const auto& info) {
  return std::string(info.param.param) + "_" + std::to_string(info.index);
});

// The voice pool's settings: start values, ranges, and a NaN that changes nothing.
TEST(VoicePoolSetters, StartValuesClampsAndNaN) {
  struct Row {
    const char* name;
    void (CSynthEngine::*set)(float);
    float (CSynthEngine::*get)() const;
    float start, lowest, highest;
  };
  const Row rows[] = {
      {"attack", &CSynthEngine::SetAmpAttack, &CSynthEngine::GetAmpAttack, 0.005f, 0.0f, 10.0f},
      {"decay", &CSynthEngine::SetAmpDecay, &CSynthEngine::GetAmpDecay, 0.3f, 0.0f, 10.0f},
      {"sustain", &CSynthEngine::SetAmpSustain, &CSynthEngine::GetAmpSustain, 0.8f, 0.0f, 1.0f},
      {"release", &CSynthEngine::SetAmpRelease, &CSynthEngine::GetAmpRelease, 0.3f, 0.0f, 10.0f},
      {"velocity", &CSynthEngine::SetAmpVelocity, &CSynthEngine::GetAmpVelocity, 1.0f, 0.0f, 1.0f},
      {"osc2 tune", &CSynthEngine::SetOsc2Tune, &CSynthEngine::GetOsc2Tune, 0.0f, -2400.0f, 2400.0f},
      {"reference", &CSynthEngine::SetTuningReference, &CSynthEngine::GetTuningReference, 440.0f, 400.0f,
       480.0f},
      {"master", &CSynthEngine::SetMaster, &CSynthEngine::GetMaster, 1.0f, 0.0f, 1.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CSynthEngine e;
    EXPECT_EQ(Bits((e.*r.get)()), Bits(r.start));
    const float inside = r.lowest + (r.highest - r.lowest) * 0.25f;
    (e.*r.set)(inside);
    EXPECT_EQ(Bits((e.*r.get)()), Bits(inside));
    (e.*r.set)(kNaN);
    EXPECT_EQ(Bits((e.*r.get)()), Bits(inside));
    (e.*r.set)(r.highest * 2 + 1);
    EXPECT_EQ(Bits((e.*r.get)()), Bits(r.highest));
    (e.*r.set)(-kInf);
    EXPECT_EQ(Bits((e.*r.get)()), Bits(r.lowest));
    (e.*r.set)(kInf);
    EXPECT_EQ(Bits((e.*r.get)()), Bits(r.highest));
  }
  CSynthEngine e;
  EXPECT_EQ(e.GetVoiceMode(), kVoiceClassic);
  EXPECT_EQ(e.GetVoiceCount(), 16);
  for (auto [given, kept] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {32, 32}, {33, 32}, {7, 7}}) {
    e.SetVoiceCount(given);
    EXPECT_EQ(e.GetVoiceCount(), kept) << given;
  }
}

TEST(IntSetters, FrequencyFloorAndUnclampedValues) {
  const struct {
    int input, stored;
  } frequencies[] = {{9, 10},        {-100, 10},    {10, 10},          {11, 11},
                     {20000, 20000}, {INT_MIN, 10}, {INT_MAX, INT_MAX}};
  for (const auto& c : frequencies) {
    CSynthEngine e;
    e.SetFrequency(c.input);
    EXPECT_EQ(e.GetFrequency(), c.stored) << c.input;
  }
  CSynthEngine e;
  e.SetDetune(-500);
  EXPECT_EQ(e.detune.load(), -500);
  e.SetSampleRate(8000);
  EXPECT_EQ(e.sampleRate.load(), 8000);
  e.SetOscWaveform(1, 9);
  EXPECT_EQ(e.osc[1].waveform.load(), 9);
  e.SetLfoDestination(-4);
  EXPECT_EQ(e.lfoDestination.load(), -4);
  e.ClassicState().lfoPhase.store(1.25f);
  e.SetLfoWaveform(3);
  EXPECT_EQ(e.lfoWaveform.load(), 3);
  EXPECT_EQ(Bits(e.ClassicState().lfoPhase.load()), Bits(1.25f)) << "changing the shape keeps the phase";
}

TEST(IntSetters, SetGateSilencesOnlyWhenNonZero) {
  CSynthEngine e;
  e.SetVolume(0.8f);
  e.SetGate(0);
  EXPECT_EQ(e.GetGate(), 0);
  EXPECT_EQ(e.GetVolume(), 0.8f);
  e.SetGate(1);
  EXPECT_EQ(e.GetGate(), 1);
  EXPECT_EQ(e.GetVolume(), 0.0f);
  e.SetVolume(0.8f);
  e.NoteOff();
  EXPECT_EQ(e.GetVolume(), 0.0f);
}

struct NoteCase {
  int note, velocity;
  int frequency;  // truncated, never rounded
  float volume;
};

class NoteOnValid : public ::testing::TestWithParam<NoteCase> {};

TEST_P(NoteOnValid, SetsTruncatedPitchAndVelocityVolume) {
  const NoteCase& c = GetParam();
  CSynthEngine e;
  e.NoteOn(c.note, c.velocity);
  EXPECT_EQ(e.GetFrequency(), c.frequency);
  EXPECT_EQ(Bits(e.GetVolume()), Bits(c.volume)) << e.GetVolume();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoteOnValid,
    ::testing::Values(NoteCase{69, 80, 440, 0.62992126f},
                      NoteCase{60, 100, 261, static_cast<float>(100 / 127.0)},   // 261.6255
                      NoteCase{9, 127, 13, 1.0f},                                // 13.75
                      NoteCase{0, 1, 8, static_cast<float>(1 / 127.0)},          // below the setter's floor
                      NoteCase{127, 64, 12543, static_cast<float>(64 / 127.0)},  // 12543.85
                      NoteCase{81, 127, 880, 1.0f}));

TEST(NoteOnInvalid, SilencesAndKeepsThePitch) {
  const int bad[][2] = {{128, 80}, {-1, 80}, {60, 0}, {60, 128}, {INT_MIN, 80}, {60, INT_MAX}};
  for (const auto& b : bad) {
    CSynthEngine e;
    e.SetFrequency(1234);
    e.SetVolume(0.9f);
    e.NoteOn(b[0], b[1]);
    EXPECT_EQ(e.GetFrequency(), 1234) << b[0] << "," << b[1];
    EXPECT_EQ(e.GetVolume(), 0.0f) << b[0] << "," << b[1];
  }
}

TEST(Indicators, LitStrictlyBelowSinglePrecisionPi) {
  const float pi = 3.1415927f;
  const struct {
    float phase;
    bool lit;
  } cases[] = {{0.0f, true}, {std::nextafter(pi, 0.0f), true}, {pi, false}, {5.0f, false}, {-1.0f, true}};
  for (const auto& c : cases) {
    CSynthEngine e;
    e.ClassicState().lfoPhase.store(c.phase);
    e.ClassicState().osc[1].pwmPhase.store(c.phase);
    e.ClassicState().osc[1].phase.store(1.0f - c.phase);  // the main phase plays no part
    EXPECT_EQ(e.IsLfoIndicatorLit(), c.lit) << c.phase;
    EXPECT_EQ(e.IsOscIndicatorLit(1), c.lit) << c.phase;
    EXPECT_TRUE(e.IsOscIndicatorLit(0));
  }
}

TEST(RandomGenerator, PortableSequenceInRange) {
  CRandomGenerator g(1);
  // The classic portable generator's first draws from seed 1.
  EXPECT_EQ(g.Next(), 16838);
  EXPECT_EQ(g.Next(), 5758);
  EXPECT_EQ(g.Next(), 10113);
  int low = CRandomGenerator::kMax, high = 0;
  for (int i = 0; i < 200000; ++i) {
    const int r = g.Next();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, CRandomGenerator::kMax);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, CRandomGenerator::kMax);
}

// Noise from a fresh engine follows the generator seeded with the time in seconds.
TEST(RandomGenerator, EngineSeedsFromTheClockInSeconds) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::time_t before = std::time(nullptr);
    CSynthEngine e;
    const std::time_t after = std::time(nullptr);
    if (before != after) continue;  // crossed a second boundary: try again
    e.sampleRate.store(8000);
    e.osc[0].pan.store(0.0f);
    e.ClassicState().prevAmplitude[0].store(0.5f);
    float buffer[16] = {};
    engine_detail::RenderOscillator(e, kWaveNoise, 0, 0, 0.5f, buffer, nullptr, 16);
    CRandomGenerator reference(static_cast<uint32_t>(before));
    for (float v : buffer) {
      const int r = reference.Next();
      EXPECT_EQ(Bits(v), Bits(static_cast<float>(r / 32767.0 * 1.0 - 0.5)));
    }
    return;
  }
  FAIL() << "the clock kept changing seconds";
}

}  // namespace
