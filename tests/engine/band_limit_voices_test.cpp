// The band limit as a listener hears it from the engine, in the pool's modes and in
// classic: a held note of either oscillator at 48 kHz carries nothing but its
// harmonics with the switch on, and those harmonics are the naive twin's in level
// and phase (classic's triangle an octave below its pitch, as the naive one
// sounds); sine and noise are the same samples either way.

#include <gtest/gtest.h>

#include <complex>
#include <cstdio>
#include <vector>

#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"
#include "tests/support/pool_rig.h"
#include "tests/support/spectrum.h"

namespace {

using pool_test::kRate;
using pool_test::NoteHz;
using pool_test::PoolRig;

struct Wave {
  const char* name;
  int waveform;
  float pulseWidth;
};
constexpr Wave kWaves[] = {{"sawtooth", kWaveSawtooth, 1.0f},
                           {"triangle", kWaveTriangle, 1.0f},
                           {"pulse 1", kWavePulse, 1.0f},
                           {"pulse 0.5", kWavePulse, 0.5f},
                           {"pwm depth 0", kWavePwm, 1.0f}};

// One second of a held note of one oscillator alone, after its attack.
std::vector<float> HeldNote(int mode, const Wave& wave, int osc, int bandLimit, int note) {
  PoolRig rig(mode);
  rig.engine.SetDetune(0);
  rig.engine.SetOscLevel(0, osc == 0 ? 1.0f : 0.0f);
  rig.engine.SetOscLevel(1, osc == 1 ? 1.0f : 0.0f);
  rig.engine.SetOscWaveform(osc, wave.waveform);
  rig.engine.SetOscPulseWidth(osc, wave.pulseWidth);
  rig.engine.SetOscPwmDepth(osc, 0.0f);
  rig.engine.SetOscBandLimit(osc, bandLimit);
  rig.notes.NoteOn(note, 100);
  rig.Render(kRate / 10 + kRate);
  return std::vector<float>(rig.left.end() - kRate, rig.left.end());
}

TEST(PoolBandLimit, HeldNotesCarryNothingButTheirHarmonics) {
  for (const int mode : {kVoicePoly, kVoiceMono}) {
    for (const Wave& wave : kWaves) {
      for (const int note : {84, 96, 108}) {
        for (const int osc : {0, 1}) {
          SCOPED_TRACE(testing::Message() << wave.name << " note " << note << " osc " << osc + 1);
          const double on = NonHarmonicDb(HeldNote(mode, wave, osc, kBandLimitOn, note), kRate, NoteHz(note));
          const double off =
              NonHarmonicDb(HeldNote(mode, wave, osc, kBandLimitOff, note), kRate, NoteHz(note));
          if (osc == 0 && mode == kVoicePoly)
            std::printf("%-11s note %3d: non-harmonic %.1f dB on, %.1f dB off\n", wave.name, note, on, off);
          EXPECT_LT(on, -135.0);
          // The measure hears the naive wave's aliasing (the triangle's, the mildest, -48 dB at note 84).
          EXPECT_GT(off, -60.0);
        }
      }
    }
  }
}

// Classic's whole-hertz pitch; its triangle sounds an octave below it.
double ClassicHz(const Wave& wave, int note) {
  const double hz = CSynthEngine::NoteFrequency(note);
  return wave.waveform == kWaveTriangle ? hz / 2.0 : hz;
}

TEST(ClassicBandLimit, HeldNotesCarryNothingButTheirHarmonics) {
  for (const Wave& wave : kWaves) {
    for (const int note : {84, 96, 108}) {
      for (const int osc : {0, 1}) {
        SCOPED_TRACE(testing::Message() << wave.name << " note " << note << " osc " << osc + 1);
        const double hz = ClassicHz(wave, note);
        const double on = NonHarmonicDb(HeldNote(kVoiceClassic, wave, osc, kBandLimitOn, note), kRate, hz);
        const double off = NonHarmonicDb(HeldNote(kVoiceClassic, wave, osc, kBandLimitOff, note), kRate, hz);
        if (osc == 0)
          std::printf("classic %-11s note %3d: non-harmonic %.1f dB on, %.1f dB off\n", wave.name, note, on,
                      off);
        EXPECT_LT(on, -100.0);
        EXPECT_GT(off, -60.0);
      }
    }
  }
}

// The first four harmonics of each wave against the naive twin's, at notes 60 and
// 96; one the naive wave hardly has (a square's even ones) is left out, as what it
// measures there is its own aliasing.
void ExpectTheNaiveTwinsHarmonics(int mode, double levelDb, double radians) {
  for (const Wave& wave : kWaves) {
    for (const int note : {60, 96}) {
      for (const int osc : {0, 1}) {
        SCOPED_TRACE(testing::Message() << wave.name << " note " << note << " osc " << osc + 1);
        const std::vector<float> on = HeldNote(mode, wave, osc, kBandLimitOn, note);
        const std::vector<float> off = HeldNote(mode, wave, osc, kBandLimitOff, note);
        const double hz = mode == kVoiceClassic ? ClassicHz(wave, note) : NoteHz(note);
        const double fundamental = std::abs(ComponentAt(off, kRate, hz));
        for (int k = 1; k <= 4 && k * hz < 19000.0; ++k) {
          SCOPED_TRACE(k);
          const std::complex<double> naive = ComponentAt(off, kRate, k * hz);
          if (std::abs(naive) < 0.01 * fundamental) continue;
          const std::complex<double> heard = ComponentAt(on, kRate, k * hz);
          EXPECT_NEAR(20.0 * std::log10(std::abs(heard) / std::abs(naive)), 0.0, levelDb);
          EXPECT_NEAR(std::arg(heard / naive), 0.0, radians);
        }
      }
    }
  }
}

TEST(PoolBandLimit, TheHarmonicsAreTheNaiveTwinsInLevelAndPhase) {
  ExpectTheNaiveTwinsHarmonics(kVoicePoly, 0.01, 1e-3);
}

// Classic's naive waves alias more than the pool's, on a phase that rounds to a
// float each frame, and their aliases land near the harmonics, which moves what
// the naive ones read.
TEST(ClassicBandLimit, TheHarmonicsAreTheNaiveTwinsInLevelAndPhase) {
  ExpectTheNaiveTwinsHarmonics(kVoiceClassic, 0.05, 0.01);
}

TEST(BandLimit, SineAndNoiseAreTheSameSamplesEitherWayInEveryMode) {
  for (const int mode : {kVoiceClassic, kVoicePoly}) {
    for (const Wave wave : {Wave{"sine", kWaveSine, 1.0f}, Wave{"noise", kWaveNoise, 1.0f}}) {
      for (const int osc : {0, 1}) {
        SCOPED_TRACE(testing::Message() << wave.name << " osc " << osc + 1 << " mode " << mode);
        EXPECT_EQ(HeldNote(mode, wave, osc, kBandLimitOn, 96), HeldNote(mode, wave, osc, kBandLimitOff, 96));
      }
    }
  }
}

}  // namespace
