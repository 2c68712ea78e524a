// Extreme settings through the engine's own setters must render without
// undefined behaviour: integer sums are taken wide and saturated, and every
// float-to-int conversion saturates (NaN becomes 0). The sanitizer build
// turns any slip here into a failure.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/engine_math.h"
#include "engine/synth_engine.h"
#include "tests/engine/engine_fixture.h"

using engine_test::FrameFrequencies;
using engine_test::MakeSmall;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(Saturation, TruncateTowardZeroWithinRangeSaturateOutside) {
  const struct {
    double x;
    int expected;
  } cases[] = {{1.9, 1},
               {-1.9, -1},
               {0.0, 0},
               {2147483647.0, INT_MAX},
               {2147483647.9, INT_MAX},
               {2147483648.0, INT_MAX},
               {1e300, INT_MAX},
               {-2147483648.0, INT_MIN},
               {-2147483648.9, INT_MIN},
               {-2147483649.0, INT_MIN},
               {-1e300, INT_MIN},
               {std::numeric_limits<double>::infinity(), INT_MAX},
               {-std::numeric_limits<double>::infinity(), INT_MIN},
               {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(engine_detail::SaturatingTruncate(c.x), c.expected) << c.x;

  const struct {
    int a, b, sum;
  } sums[] = {{440, 2, 442},          {INT_MAX, 2, INT_MAX},
              {INT_MIN, -1, INT_MIN}, {440, INT_MIN, 440 + INT_MIN},
              {INT_MAX, INT_MIN, -1}, {INT_MIN, INT_MIN, INT_MIN}};
  for (const auto& s : sums) EXPECT_EQ(engine_detail::SaturatingAdd(s.a, s.b), s.sum) << s.a << " + " << s.b;
}

TEST(Saturation, OscillatorTwoTargetSaturates) {
  CSynthEngine e;
  e.SetFrequency(INT_MAX);
  e.SetDetune(2);
  e.Render(nullptr, nullptr, 16);
  EXPECT_EQ(e.ClassicState().prevFrequency[0].load(), INT_MAX);
  EXPECT_EQ(e.ClassicState().prevFrequency[1].load(), INT_MAX);
  e.SetFrequency(10);
  e.SetDetune(INT_MIN);
  e.Render(nullptr, nullptr, 16);
  EXPECT_EQ(e.ClassicState().prevFrequency[1].load(), 10 + INT_MIN);  // representable: no saturation
  e.frequency.store(INT_MIN);  // below the setter's floor, stored directly
  e.Render(nullptr, nullptr, 16);
  EXPECT_EQ(e.ClassicState().prevFrequency[1].load(), INT_MIN);
}

TEST(Saturation, NonFiniteFrequencyModulation) {
  const struct {
    float value;
    int frame;
  } cases[] = {{kNaN, 0}, {-kInf, 0}, {kInf, INT_MAX}};
  for (const auto& c : cases) {
    CSynthEngine e;
    MakeSmall(e);
    e.lfoWaveform.store(7);  // holds the value
    e.lfoDestination.store(2);
    e.ClassicState().lfoValue.store(c.value);
    int f = 440;
    e.StepLfo(&f, nullptr);
    EXPECT_EQ(f, c.frame) << c.value;
  }
  // A NaN depth makes a NaN LFO value: the voice then holds its phase at 0 Hz.
  CSynthEngine e;
  MakeSmall(e);
  e.SetLfoDepth(kNaN);
  e.SetLfoRate(10.0f);
  e.lfoDestination.store(2);
  e.ClassicState().prevFrequency[0].store(1000);
  EXPECT_EQ(FrameFrequencies(e, 0, 1000, 4), (std::vector<int>{0, 0, 0, 0}));
}

struct Extreme {
  const char* name;
  std::function<void(CSynthEngine&)> apply;
  bool finiteOutput;  // whether every sample must stay a number within -1..+1
};

std::vector<Extreme> Extremes() {
  std::vector<Extreme> list = {
      {"FrequencyMax", [](CSynthEngine& e) { e.SetFrequency(INT_MAX); }, true},
      {"FrequencyMaxDetuneMax",
       [](CSynthEngine& e) {
         e.SetFrequency(INT_MAX);
         e.SetDetune(INT_MAX);
       },
       true},
      {"DetuneMin", [](CSynthEngine& e) { e.SetDetune(INT_MIN); }, true},
      {"DetuneMinThenBack",
       [](CSynthEngine& e) {
         e.SetDetune(INT_MIN);
         e.Render(nullptr, nullptr, 64);
         e.SetDetune(INT_MAX);
       },
       true},
      {"SampleRateMax", [](CSynthEngine& e) { e.SetSampleRate(INT_MAX); }, true},
      {"SampleRateOne", [](CSynthEngine& e) { e.SetSampleRate(1); }, true},
      {"PwmRateHuge",
       [](CSynthEngine& e) {
         e.SetOscPwmRate(0, 1e30f);
         e.SetOscPwmRate(1, 1e30f);
       },
       true},
      {"LfoRateHuge", [](CSynthEngine& e) { e.SetLfoRate(1e30f); }, true},
      {"VolumeHuge", [](CSynthEngine& e) { e.SetVolume(3e38f); }, true},
      {"PanHuge",
       [](CSynthEngine& e) {
         e.SetOscPan(0, -3e38f);
         e.SetOscPan(1, 3e38f);
       },
       true},
  };
  // Every float setter given NaN and both infinities.
  const std::vector<std::pair<const char*, std::function<void(CSynthEngine&, float)>>> floatSetters = {
      {"Level",
       [](CSynthEngine& e, float x) {
         e.SetOscLevel(0, x);
         e.SetOscLevel(1, x);
       }},
      {"Pan",
       [](CSynthEngine& e, float x) {
         e.SetOscPan(0, x);
         e.SetOscPan(1, x);
       }},
      {"PulseWidth",
       [](CSynthEngine& e, float x) {
         e.SetOscPulseWidth(0, x);
         e.SetOscPulseWidth(1, x);
       }},
      {"PwmRate",
       [](CSynthEngine& e, float x) {
         e.SetOscPwmRate(0, x);
         e.SetOscPwmRate(1, x);
       }},
      {"PwmDepth",
       [](CSynthEngine& e, float x) {
         e.SetOscPwmDepth(0, x);
         e.SetOscPwmDepth(1, x);
       }},
      {"Volume", [](CSynthEngine& e, float x) { e.SetVolume(x); }},
      {"LfoRate", [](CSynthEngine& e, float x) { e.SetLfoRate(x); }},
      {"LfoDepth", [](CSynthEngine& e, float x) { e.SetLfoDepth(x); }},
  };
  for (const auto& [name, set] : floatSetters) {
    for (float x : {kNaN, kInf, -kInf}) {
      list.push_back({name, [set, x](CSynthEngine& e) { set(e, x); }, false});
    }
  }
  return list;
}

class ExtremeSettings : public ::testing::TestWithParam<size_t> {};

// Each extreme setting, with every waveform on both oscillators and every LFO
// shape on every destination: rendering stays defined.
TEST_P(ExtremeSettings, RenderEveryVoiceAndLfoShape) {
  const Extreme extreme = Extremes()[GetParam()];
  // 100 frames: t + u can exceed 1 by a rounding, which pushes a glide at
  // INT_MAX Hz past the int range.
  constexpr int kFrames = 100;
  std::vector<float> ch1(kFrames), ch2(kFrames);
  for (int waveform = 0; waveform <= 5; ++waveform) {
    for (int shape = 0; shape <= 4; ++shape) {
      for (int destination = 0; destination <= 2; ++destination) {
        CSynthEngine e;
        e.SeedRandomForTest(5);
        e.SetOscWaveform(0, waveform);
        e.SetOscWaveform(1, (waveform + 4) % 6);
        e.SetOscLevel(0, 0.5f);
        e.SetOscLevel(1, 0.5f);
        e.NoteOn(69, 80);
        e.SetLfoRate(7.0f);
        e.SetLfoDepth(1.0f);
        e.SetLfoWaveform(shape);
        e.SetLfoDestination(destination);
        extreme.apply(e);
        for (int block = 0; block < 3; ++block) {
          e.Render(ch1.data(), ch2.data(), kFrames);
          if (!extreme.finiteOutput) continue;
          for (int i = 0; i < kFrames; ++i) {
            ASSERT_TRUE(ch1[i] >= -1.0f && ch1[i] <= 1.0f)
                << extreme.name << " " << waveform << " " << ch1[i];
            ASSERT_TRUE(ch2[i] >= -1.0f && ch2[i] <= 1.0f)
                << extreme.name << " " << waveform << " " << ch2[i];
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtremeSettings, ::testing::Range<size_t>(0, Extremes().size()),
                         [](const auto& info) {
                           return std::string(Extremes()[info.param].name) + "_" + std::to_string(info.param);
                         });

}  // namespace
