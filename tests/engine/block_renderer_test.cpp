// Render: dispatch, targets, the skip of oscillator 2 below 1 Hz, the LFO
// shared between the oscillators and the end-of-block bookkeeping.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/synth_engine.h"
#include "engine/waveform_codes.h"
#include "tests/engine/engine_fixture.h"

using engine_test::Bits;
using engine_test::MakeSmall;

namespace {

constexpr int kFrames = 64;

// Both oscillators audible, with the LFO moving so that every voice steps it visibly.
void MakeBusy(CSynthEngine& e) {
  MakeSmall(e);
  e.SetFrequency(440);
  e.SetDetune(3);
  e.SetVolume(0.8f);
  e.SetOscLevel(0, 0.5f);
  e.SetOscLevel(1, 0.75f);
  e.osc[0].pan.store(0.5f);
  e.osc[1].pan.store(-0.25f);
  e.ClassicState().prevFrequency[0].store(300);
  e.ClassicState().prevFrequency[1].store(600);
  e.ClassicState().prevAmplitude[0].store(0.2f);
  e.ClassicState().prevAmplitude[1].store(0.1f);
  e.ClassicState().osc[0].phase.store(0.3f);
  e.ClassicState().osc[1].phase.store(0.6f);
  e.osc[0].pwmRate.store(40.0f);
  e.lfoRate.store(25.0f);
  e.lfoDepth.store(0.5f);
  e.lfoDestination.store(1);
}

struct DispatchCase {
  int waveform1, waveform2;
};

class Dispatch : public ::testing::TestWithParam<DispatchCase> {};

// Render gives exactly what calling the selected renderers by hand gives:
// oscillator 1 with frequency, oscillator 2 with frequency + detune, both with
// level x volume, the LFO restored in between.
TEST_P(Dispatch, CallsTheSelectedRendererWithTheBlockTargets) {
  const DispatchCase& c = GetParam();
  CSynthEngine viaRender, byHand;
  for (CSynthEngine* e : {&viaRender, &byHand}) {
    MakeBusy(*e);
    e->SetOscWaveform(0, c.waveform1);
    e->SetOscWaveform(1, c.waveform2);
  }
  std::vector<float> r1(kFrames, 9.0f), r2(kFrames, 9.0f), h1(kFrames, 0.0f), h2(kFrames, 0.0f);
  viaRender.Render(r1.data(), r2.data(), kFrames);

  const float savedPhase = byHand.ClassicState().lfoPhase.load(),
              savedValue = byHand.ClassicState().lfoValue.load();
  const int waveforms[2] = {c.waveform1, c.waveform2};
  const int targets[2] = {440, 443};
  const float amplitudes[2] = {static_cast<float>(0.5f * static_cast<double>(0.8f)),
                               static_cast<float>(0.75f * static_cast<double>(0.8f))};
  for (int i = 0; i < 2; ++i) {
    if (i == 1) {
      byHand.ClassicState().lfoPhase.store(savedPhase);
      byHand.ClassicState().lfoValue.store(savedValue);
    }
    if (waveforms[i] >= 0 && waveforms[i] <= 5) {
      engine_detail::RenderOscillator(byHand, waveforms[i], i, targets[i], amplitudes[i], h1.data(),
                                      h2.data(), kFrames);
    }
  }
  EXPECT_EQ(r1, h1);
  EXPECT_EQ(r2, h2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Bits(viaRender.ClassicState().osc[i].phase.load()),
              Bits(byHand.ClassicState().osc[i].phase.load()));
    EXPECT_EQ(Bits(viaRender.ClassicState().osc[i].lastSample.load()),
              Bits(byHand.ClassicState().osc[i].lastSample.load()));
  }
  EXPECT_EQ(Bits(viaRender.ClassicState().lfoPhase.load()), Bits(byHand.ClassicState().lfoPhase.load()));
  EXPECT_EQ(Bits(viaRender.ClassicState().lfoValue.load()), Bits(byHand.ClassicState().lfoValue.load()));
  EXPECT_EQ(viaRender.ClassicState().prevFrequency[0].load(), 440);
  EXPECT_EQ(viaRender.ClassicState().prevFrequency[1].load(), 443);
  EXPECT_EQ(Bits(viaRender.ClassicState().prevAmplitude[0].load()), Bits(amplitudes[0]));
  EXPECT_EQ(Bits(viaRender.ClassicState().prevAmplitude[1].load()), Bits(amplitudes[1]));
}

std::vector<DispatchCase> DispatchCases() {
  std::vector<DispatchCase> cases;
  for (int w = 0; w <= 5; ++w) {
    cases.push_back({w, (w + 1) % 6});
    cases.push_back({w, w});
  }
  cases.push_back({6, 3});   // unknown code on oscillator 1: oscillator 2 alone drives the LFO
  cases.push_back({2, -1});  // unknown on oscillator 2: the LFO restored, then nothing steps it
  cases.push_back({6, 6});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, Dispatch, ::testing::ValuesIn(DispatchCases()));

// With mirrored pans each channel carries one oscillator. Identical oscillators
// then give identical channels only if both start from the same LFO state.
TEST(LfoBetweenOscillators, BothSeeTheSameTrajectoryAndTheLfoAdvancesOneBlock) {
  for (int shape : {0, 1, 2, 3}) {
    CSynthEngine e;
    MakeSmall(e);
    e.SetDetune(0);
    e.SetVolume(1.0f);
    for (int i = 0; i < 2; ++i) {
      e.SetOscLevel(i, 0.5f);
      e.SetOscWaveform(i, 3);
      e.osc[i].pulseWidth.store(0.0f);
      e.ClassicState().osc[i].phase.store(0.5f);
      e.ClassicState().prevFrequency[i].store(440);
      e.ClassicState().prevAmplitude[i].store(0.5f);
    }
    e.osc[0].pan.store(1.0f);
    e.osc[1].pan.store(-1.0f);
    e.lfoWaveform.store(shape);
    e.lfoRate.store(200.0f);  // over a cycle per block for every shape
    e.lfoDepth.store(1.0f);
    e.lfoDestination.store(1);
    std::vector<float> ch1(kFrames), ch2(kFrames);
    e.Render(ch1.data(), ch2.data(), kFrames);
    EXPECT_EQ(ch1, ch2) << shape;
    EXPECT_NE(ch1.front(), ch1.back()) << shape;

    CSynthEngine single;  // the LFO stepped once per frame of one block
    MakeSmall(single);
    single.lfoWaveform.store(shape);
    single.lfoRate.store(200.0f);
    single.lfoDepth.store(1.0f);
    for (int i = 0; i < kFrames; ++i) single.StepLfo(nullptr, nullptr);
    EXPECT_EQ(Bits(e.ClassicState().lfoPhase.load()), Bits(single.ClassicState().lfoPhase.load())) << shape;
    EXPECT_EQ(Bits(e.ClassicState().lfoValue.load()), Bits(single.ClassicState().lfoValue.load())) << shape;
  }
}

TEST(LfoBetweenOscillators, UnknownWaveformsLeaveTheLfoWhereItWas) {
  const int pairs[][2] = {{6, 6}, {0, 9}, {-1, 6}};
  for (const auto& p : pairs) {
    CSynthEngine e;
    MakeBusy(e);
    e.SetOscWaveform(0, p[0]);
    e.SetOscWaveform(1, p[1]);
    if (p[0] == 0) continue;  // oscillator 1 runs: covered by the dispatch table
    std::vector<float> ch1(kFrames, 5.0f), ch2(kFrames, 5.0f);
    const float phase = e.ClassicState().lfoPhase.load();
    e.Render(ch1.data(), ch2.data(), kFrames);
    EXPECT_EQ(ch1, std::vector<float>(kFrames, 0.0f));
    EXPECT_EQ(ch2, std::vector<float>(kFrames, 0.0f));
    EXPECT_EQ(Bits(e.ClassicState().lfoPhase.load()), Bits(phase));
  }
}

struct SkipCase {
  int frequency, detune;
  bool oscillator2Runs;
};

class Oscillator2Skip : public ::testing::TestWithParam<SkipCase> {};

TEST_P(Oscillator2Skip, BelowOneHertzIsSilentAndKeepsOscillator1sLfo) {
  const SkipCase& c = GetParam();
  CSynthEngine e;
  MakeBusy(e);
  e.SetFrequency(c.frequency);
  e.SetDetune(c.detune);
  e.SetOscWaveform(0, 6);  // only oscillator 2 could sound
  e.SetOscWaveform(1, 1);
  e.ClassicState().prevFrequency[1].store(c.frequency + c.detune);
  e.lfoDestination.store(0);
  std::vector<float> ch1(kFrames, 0.0f), ch2(kFrames, 0.0f);
  const float phaseBefore = e.ClassicState().osc[1].phase.load();
  e.Render(ch1.data(), ch2.data(), kFrames);
  EXPECT_EQ(e.ClassicState().osc[1].phase.load() != phaseBefore, c.oscillator2Runs);
  EXPECT_EQ(ch1 != std::vector<float>(kFrames, 0.0f), c.oscillator2Runs);
  EXPECT_EQ(e.ClassicState().prevFrequency[1].load(), c.frequency + c.detune);
  if (c.oscillator2Runs) {  // a steady sawtooth at frequency + detune
    float phase = phaseBefore;
    for (int i = 0; i < kFrames; ++i) {
      phase = static_cast<float>(phase + 2.0 * (c.frequency + c.detune) / 8000);
      if (phase > 1.0f) phase = static_cast<float>(phase - 2.0);
    }
    EXPECT_EQ(Bits(e.ClassicState().osc[1].phase.load()), Bits(phase));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Oscillator2Skip,
                         ::testing::Values(SkipCase{10, -10, false}, SkipCase{10, -9, true},
                                           SkipCase{10, -500, false}, SkipCase{440, 2, true}));

// Oscillator 2 skipped, oscillator 1 renders: the LFO keeps oscillator 1's end state.
TEST(Oscillator2Skip, LfoEndsWhereOscillator1LeftIt) {
  CSynthEngine e, reference;
  for (CSynthEngine* x : {&e, &reference}) {
    MakeBusy(*x);
    x->SetFrequency(10);
    x->SetDetune(-10);
  }
  e.Render(nullptr, nullptr, kFrames);
  engine_detail::RenderOscillator(reference, kWaveSine, 0, 10,
                                  static_cast<float>(0.5f * static_cast<double>(0.8f)), nullptr, nullptr,
                                  kFrames);
  EXPECT_EQ(Bits(e.ClassicState().lfoPhase.load()), Bits(reference.ClassicState().lfoPhase.load()));
  EXPECT_EQ(e.ClassicState().prevFrequency[1].load(), 0);

  // Raising the detune again: oscillator 2 glides up from the sum it recorded.
  CSynthEngine g;
  MakeSmall(g);
  g.SetFrequency(10);
  g.SetDetune(-300);
  g.Render(nullptr, nullptr, 4);
  EXPECT_EQ(g.ClassicState().prevFrequency[1].load(), -290);
  EXPECT_EQ(engine_test::FrameFrequencies(g, 1, 110, 4), (std::vector<int>{-290, -190, -90, 10}));
}

TEST(EndOfBlock, RecordsTargetsEvenWithoutRendering) {
  CSynthEngine e;
  MakeBusy(e);
  e.SetVolume(0.62992126f);
  e.SetOscLevel(1, 0.5f);
  e.SetOscLevel(0, 0.5f);
  float ch1[4] = {0.5f, 0.5f, 0.5f, 0.5f}, ch2[4] = {0.25f, 0.25f, 0.25f, 0.25f};
  const float lfoPhase = e.ClassicState().lfoPhase.load(), phase0 = e.ClassicState().osc[0].phase.load();
  e.Render(ch1, ch2, 0);
  EXPECT_EQ(ch1[0], 0.5f);
  EXPECT_EQ(ch2[3], 0.25f);
  EXPECT_EQ(e.ClassicState().lfoPhase.load(), lfoPhase);
  EXPECT_EQ(e.ClassicState().osc[0].phase.load(), phase0);
  EXPECT_EQ(e.ClassicState().prevFrequency[0].load(), 440);
  EXPECT_EQ(e.ClassicState().prevFrequency[1].load(), 443);
  EXPECT_EQ(e.ClassicState().prevAmplitude[0].load(), 0.31496063f);
  EXPECT_EQ(e.ClassicState().prevAmplitude[1].load(), 0.31496063f);
}

// A NoteOff fades over exactly one block (from the old amplitude, never
// reaching silence inside it) and the block after is silent.
TEST(EndOfBlock, VolumeChangeGlidesOverTheNextBlock) {
  CSynthEngine e;
  MakeSmall(e);
  e.SetVolume(1.0f);
  e.SetOscLevel(0, 0.5f);
  e.SetOscWaveform(0, 3);
  e.SetOscWaveform(1, 6);
  e.osc[0].pulseWidth.store(0.0f);
  e.ClassicState().osc[0].phase.store(0.5f);
  std::vector<float> ch(4, 0.0f);
  e.Render(ch.data(), nullptr, 4);  // first block: up from silence
  EXPECT_EQ(ch, (std::vector<float>{0.0f, 0.125f, 0.25f, 0.375f}));
  e.Render(ch.data(), nullptr, 4);
  EXPECT_EQ(ch, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
  e.SetVolume(0.0f);
  e.Render(ch.data(), nullptr, 4);
  EXPECT_EQ(ch, (std::vector<float>{0.5f, 0.375f, 0.25f, 0.125f}));
  e.Render(ch.data(), nullptr, 4);
  EXPECT_EQ(ch, (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
}

// The mix clamps after oscillator 1 and again after oscillator 2.
TEST(EndOfBlock, SecondOscillatorAddsToTheClampedFirst) {
  CSynthEngine e;
  MakeSmall(e);
  e.SetVolume(2.0f);
  e.SetOscLevel(0, 0.75f);  // +1.5
  e.SetOscLevel(1, 0.25f);  // -0.5
  e.SetDetune(0);
  for (int i = 0; i < 2; ++i) {
    e.SetOscWaveform(i, 3);
    e.ClassicState().osc[i].phase.store(0.25f);
    e.ClassicState().prevFrequency[i].store(1);
  }
  e.ClassicState().prevAmplitude[0].store(1.5f);
  e.ClassicState().prevAmplitude[1].store(0.5f);
  e.SetFrequency(10);
  e.osc[0].pulseWidth.store(0.0f);
  e.osc[1].pulseWidth.store(1.0f);
  std::vector<float> ch1(4), ch2(4);
  e.Render(ch1.data(), ch2.data(), 4);
  EXPECT_EQ(ch1, std::vector<float>(4, 0.5f));
  EXPECT_EQ(ch2, std::vector<float>(4, 0.5f));
}

TEST(EndOfBlock, NullBuffersStillAdvanceEverything) {
  CSynthEngine withBuffers, without;
  for (CSynthEngine* e : {&withBuffers, &without}) {
    MakeBusy(*e);
    e->SetOscWaveform(0, 4);
    e->SetOscWaveform(1, 0);
  }
  std::vector<float> ch1(kFrames), ch2(kFrames);
  withBuffers.Render(ch1.data(), ch2.data(), kFrames);
  without.Render(nullptr, nullptr, kFrames);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Bits(without.ClassicState().osc[i].phase.load()),
              Bits(withBuffers.ClassicState().osc[i].phase.load()));
    EXPECT_EQ(Bits(without.ClassicState().osc[i].pwmPhase.load()),
              Bits(withBuffers.ClassicState().osc[i].pwmPhase.load()));
    EXPECT_EQ(without.ClassicState().prevFrequency[i].load(),
              withBuffers.ClassicState().prevFrequency[i].load());
  }
  EXPECT_EQ(Bits(without.ClassicState().lfoPhase.load()), Bits(withBuffers.ClassicState().lfoPhase.load()));
  EXPECT_NE(without.ClassicState().lfoPhase.load(), 0.0f);
}

// A cleared gate uses level x 127 as the block's target; the record keeps level x volume.
TEST(EndOfBlock, ClearedGateTargetsLevelTimes127) {
  CSynthEngine e;
  MakeSmall(e);
  e.SetGate(0);
  e.SetVolume(0.5f);
  e.SetOscLevel(0, 0.004f);
  e.SetOscWaveform(0, 3);
  e.SetOscWaveform(1, 6);
  e.osc[0].pulseWidth.store(0.0f);
  e.ClassicState().osc[0].phase.store(0.5f);
  e.ClassicState().prevAmplitude[0].store(0.0f);
  std::vector<float> ch(4);
  e.Render(ch.data(), nullptr, 4);
  const float target = static_cast<float>(0.004f * 127.0);
  EXPECT_EQ(Bits(ch[2]), Bits(static_cast<float>(target * 0.5)));
  EXPECT_EQ(Bits(e.ClassicState().prevAmplitude[0].load()), Bits(static_cast<float>(0.004f * 0.5)));
}

}  // namespace
