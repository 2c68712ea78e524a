// Every slider moved with the keyboard lands in the engine as its position maps;
// the waveform, LFO and destination buttons make their engine call and enable the
// sliders that matter; the lights reach no handler.
#include <gtest/gtest.h>

#include <functional>

#include "panel/panel_ids.h"
#include "panel_fixture.h"

namespace {

// Each test runs a panel, moves or clicks its controls through the fixture helpers, and reads the
// result back from the global g_synth, from the control's own state, or from both. Most tests are
// tables: one panel serves all rows, so the state left by one row is the starting state of the
// next, and several tables rely on that order.
class ControlMappingTest : public ::testing::Test {
 protected:
  // g_synth is one global shared by all tests, so without this reset a value set in one test would
  // be the start value of the next.
  void SetUp() override { ResetEngine(); }
};

// The checks compare floats with EXPECT_EQ, which needs exact equality. Dividing as double and
// narrowing once gives the float nearest the decimal value: Hundredths(42) is 0.42 as a float,
// whereas the double 0.42 would not compare equal to it.
float Hundredths(int steps) { return static_cast<float>(steps / 100.0); }

struct SliderCase {
  const char* name;
  int id;
  int position;
  // Called after the slider has moved, so it reads the engine's new value and not the one held
  // when the table was built.
  std::function<float()> engineValue;
  float expected;
};

// A vertical slider has position 0 at the top, so its value is the bottom position minus the
// current one, over 100: level 150 gives (200 - 150) / 100 = 0.5, LFO rate 1234 gives (2000 -
// 1234) / 100 = 7.66. Level 0 would give 2.0 and is stored as 1.0. Pan is not inverted: 33 gives
// 0.33 and -100 gives -1.
TEST_F(ControlMappingTest, VerticalAndPanSlidersMapTheirPositions) {
  const SliderCase kCases[] = {
      {"osc 1 level top (clamped)", kIdOsc1Level, 0, [] { return g_synth.GetOscLevel(0); }, 1.0f},
      {"osc 1 level upper half", kIdOsc1Level, 100, [] { return g_synth.GetOscLevel(0); }, 1.0f},
      {"osc 1 level 150", kIdOsc1Level, 150, [] { return g_synth.GetOscLevel(0); }, 0.5f},
      {"osc 1 level bottom", kIdOsc1Level, 200, [] { return g_synth.GetOscLevel(0); }, 0.0f},
      {"osc 2 level 170", kIdOsc2Level, 170, [] { return g_synth.GetOscLevel(1); }, Hundredths(30)},
      {"osc 1 PWM rate top", kIdOsc1PwmRate, 0, [] { return g_synth.GetOscPwmRate(0); }, 4.0f},
      {"osc 1 PWM rate bottom", kIdOsc1PwmRate, 400, [] { return g_synth.GetOscPwmRate(0); }, 0.0f},
      {"osc 2 PWM rate 358", kIdOsc2PwmRate, 358, [] { return g_synth.GetOscPwmRate(1); }, Hundredths(42)},
      {"osc 1 PWM depth", kIdOsc1PwmDepth, 37, [] { return g_synth.GetOscPwmDepth(0); }, Hundredths(63)},
      {"osc 2 PWM depth bottom", kIdOsc2PwmDepth, 100, [] { return g_synth.GetOscPwmDepth(1); }, 0.0f},
      {"LFO rate top", kIdLfoRate, 0, [] { return g_synth.GetLfoRate(); }, 20.0f},
      {"LFO rate 1234", kIdLfoRate, 1234, [] { return g_synth.GetLfoRate(); }, Hundredths(766)},
      {"LFO depth top", kIdLfoDepth, 0, [] { return g_synth.GetLfoDepth(); }, 1.0f},
      {"LFO depth 55", kIdLfoDepth, 55, [] { return g_synth.GetLfoDepth(); }, Hundredths(45)},
      {"volume top", kIdVolume, 0, [] { return g_synth.GetVolume(); }, 1.0f},
      {"volume bottom", kIdVolume, 100, [] { return g_synth.GetVolume(); }, 0.0f},
      {"osc 1 pan left end", kIdOsc1Pan, -100, [] { return g_synth.GetOscPan(0); }, -1.0f},
      {"osc 1 pan centre", kIdOsc1Pan, 0, [] { return g_synth.GetOscPan(0); }, 0.0f},
      {"osc 2 pan right end", kIdOsc2Pan, 100, [] { return g_synth.GetOscPan(1); }, 1.0f},
      {"osc 2 pan 33", kIdOsc2Pan, 33, [] { return g_synth.GetOscPan(1); }, Hundredths(33)},
  };
  RunPanel([&](CQuilletDlg& panel) {
    for (const SliderCase& c : kCases) {
      MoveSliderTo(panel, c.id, c.position);
      EXPECT_EQ(c.engineValue(), c.expected) << c.name;
    }
    panel.EndDialog(IDCANCEL);
  });
}

// The panel comes up with both pulse width sliders disabled, because neither oscillator starts on
// Pulse. The two clicks must come first; the keyboard moves need enabled sliders. Position 90 then
// maps to (100 - 90) / 100 = 0.1.
TEST_F(ControlMappingTest, PulseWidthSlidersMapOnceEnabled) {
  RunPanel([](CQuilletDlg& panel) {
    Click(panel, kIdOsc1Pulse);
    Click(panel, kIdOsc2Pulse);
    MoveSliderTo(panel, kIdOsc1PulseWidth, 0);
    EXPECT_EQ(g_synth.GetOscPulseWidth(0), 1.0f);
    MoveSliderTo(panel, kIdOsc2PulseWidth, 90);
    EXPECT_EQ(g_synth.GetOscPulseWidth(1), Hundredths(10));
    panel.EndDialog(IDCANCEL);
  });
}

// Every key the trackbar knows re-reads the position, so each lands in the engine.
TEST_F(ControlMappingTest, EveryKindOfKeyAppliesTheNewPosition) {
  const struct {
    Qt::Key key;
    // The rows form a chain: each key starts from the position the row before it left, so 37 goes
    // to 36, back to 37, a page up to 17, a page down to 37, then to either end. Reordering the
    // rows changes the expected positions.
    int position;  // of the volume slider (0..100, page 20) after the key, from 37
  } kKeys[] = {{Qt::Key_Up, 36},       {Qt::Key_Down, 37}, {Qt::Key_PageUp, 17},
               {Qt::Key_PageDown, 37}, {Qt::Key_Home, 0},  {Qt::Key_End, 100}};
  RunPanel([&](CQuilletDlg& panel) {
    for (const auto& k : kKeys) {
      PressKey(panel, kIdVolume, k.key);
      // Checked before the engine value, so a key that moved the slider wrongly is told apart from
      // a handler that mapped the right position wrongly.
      ASSERT_EQ(SliderPos(panel, kIdVolume), k.position);
      EXPECT_EQ(g_synth.GetVolume(), Hundredths(100 - k.position)) << "after key " << k.key;
    }
    panel.EndDialog(IDCANCEL);
  });
}

// Below position 20 the pitch is not the position: 15 gives 10 Hz, not 15. From 20 upwards the
// position is the frequency in Hz. The readout is compared in each case as well, since it must
// show the stored value and not the slider's position.
TEST_F(ControlMappingTest, PitchHasAFloorAndTheReadoutShowsWhatTheEngineStored) {
  RunPanel([](CQuilletDlg& panel) {
    for (int position = 0; position < 20; ++position) {
      MoveSliderTo(panel, kIdPitch, position);
      EXPECT_EQ(g_synth.GetFrequency(), 10) << "position " << position;
      EXPECT_EQ(ItemText(panel, kIdFrequencyReadout), "10 Hz") << "position " << position;
    }
    const struct {
      int position;
      int hz;
      const char* readout;
    } kCases[] = {{20, 20, "20 Hz"}, {600, 600, "600 Hz"}, {1000, 1000, "1000 Hz"}};
    for (const auto& c : kCases) {
      MoveSliderTo(panel, kIdPitch, c.position);
      EXPECT_EQ(g_synth.GetFrequency(), c.hz);
      EXPECT_EQ(ItemText(panel, kIdFrequencyReadout), c.readout);
    }
    // Comes after 1000 Hz on purpose: the readout has to change back to the floor, so a text left
    // over from the loop above cannot pass.
    PressKey(panel, kIdPitch, Qt::Key_Home);
    EXPECT_EQ(ItemText(panel, kIdFrequencyReadout), "10 Hz");
    panel.EndDialog(IDCANCEL);
  });
}

// The detune is (500 - coarse) + (25 - fine), so both sliders are neutral in the middle and raise
// it towards position 0. For 480 and 20 that is 20 + 5 = 25; the two ends give 525 and -525.
TEST_F(ControlMappingTest, BothTuningSlidersMakeOneDetune) {
  const struct {
    int coarse;
    int fine;
    int detune;
  } kCases[] = {{500, 25, 0}, {0, 25, 500}, {0, 0, 525}, {1000, 50, -525}, {480, 20, 25}};
  RunPanel([&](CQuilletDlg& panel) {
    for (const auto& c : kCases) {
      // Whichever slider moves last, the detune is made of both.
      panel.SendDlgItemMessage(kIdCoarseTuning, TBM_SETPOS, TRUE, c.coarse);
      // TBM_SETPOS moved the coarse slider without notifying the dialog, so this move is what
      // makes the handler run, and it has to read the coarse position for itself.
      MoveSliderTo(panel, kIdFineTuning, c.fine);
      EXPECT_EQ(g_synth.detune.load(), c.detune) << c.coarse << "/" << c.fine << " fine last";
      // Overwrites the result of the fine move. Otherwise the second check would pass on the old
      // value even if the coarse slider's handler did nothing.
      g_synth.SetDetune(9999);
      // The coarse slider already stands at this position, so the check relies on the helper
      // reaching the handler even when the target is the current position.
      MoveSliderTo(panel, kIdCoarseTuning, c.coarse);
      EXPECT_EQ(g_synth.detune.load(), c.detune) << c.coarse << "/" << c.fine << " coarse last";
    }
    panel.EndDialog(IDCANCEL);
  });
}

TEST_F(ControlMappingTest, WaveformButtonsSetTheWaveformAndEnableItsSliders) {
  const struct {
    int id;
    int osc;
    // The engine's numbers do not follow the order of the buttons: Sawtooth is 1 and Triangle 2,
    // though Triangle comes first on the panel.
    int waveform;
    bool pulseWidth;
    bool pwm;
  } kCases[] = {
      {kIdOsc1Sine, 0, 0, false, false},     {kIdOsc1Pulse, 0, 3, true, false},
      {kIdOsc1Triangle, 0, 2, false, false}, {kIdOsc1Pwm, 0, 4, false, true},
      {kIdOsc1Sawtooth, 0, 1, false, false}, {kIdOsc1Noise, 0, 5, false, false},
      {kIdOsc2Pulse, 1, 3, true, false},     {kIdOsc2Pwm, 1, 4, false, true},
      {kIdOsc2Noise, 1, 5, false, false},    {kIdOsc2Sawtooth, 1, 1, false, false},
      {kIdOsc2Triangle, 1, 2, false, false}, {kIdOsc2Sine, 1, 0, false, false},
  };
  // These three arrays are indexed by the row's osc, 0 or 1, so their order must match the
  // engine's oscillator index.
  const int kPulseWidth[] = {kIdOsc1PulseWidth, kIdOsc2PulseWidth};
  const int kPwmRate[] = {kIdOsc1PwmRate, kIdOsc2PwmRate};
  const int kPwmDepth[] = {kIdOsc1PwmDepth, kIdOsc2PwmDepth};
  RunPanel([&](CQuilletDlg& panel) {
    for (const auto& c : kCases) {
      Click(panel, c.id);
      EXPECT_TRUE(IsChecked(panel, c.id)) << c.id;
      EXPECT_EQ(g_synth.osc[c.osc].waveform.load(), c.waveform) << c.id;
      // Pulse width is enabled for Pulse alone, rate and depth for PWM alone; the other waveforms
      // leave all three disabled. Both oscillators start on PWM, so the first row also shows an
      // enabled pair being disabled.
      EXPECT_EQ(IsEnabled(panel, kPulseWidth[c.osc]), c.pulseWidth) << c.id;
      EXPECT_EQ(IsEnabled(panel, kPwmRate[c.osc]), c.pwm) << c.id;
      EXPECT_EQ(IsEnabled(panel, kPwmDepth[c.osc]), c.pwm) << c.id;
    }
    // A disabled slider keeps its position and its engine value.
    EXPECT_EQ(SliderPos(panel, kIdOsc2PwmRate), 359);
    // Position 359 would map to (400 - 359) / 100 = 0.41, yet the engine still holds its start
    // value 0.4. Had enabling or disabling the slider run its handler, 0.41 would be here.
    EXPECT_EQ(g_synth.GetOscPwmRate(1), 0.4f);
    EXPECT_EQ(g_synth.GetOscPulseWidth(0), 0.5f);
    panel.EndDialog(IDCANCEL);
  });
}

TEST_F(ControlMappingTest, LfoButtonsSetShapeAndDestinationInTheirGroups) {
  const struct {
    int id;
    int waveform;     // -1: not a shape button
    int destination;  // -1: not a destination button
    // The button that was checked in the same group before this click. It makes the row order
    // matter: the shapes start at Sine and come round to it again, the destinations start and end
    // at None.
    int uncheckedAfter;
  } kCases[] = {
      {kIdLfoSquare, 1, -1, kIdLfoSine},
      {kIdLfoRampUp, 2, -1, kIdLfoSquare},
      {kIdLfoRampDown, 3, -1, kIdLfoRampUp},
      {kIdLfoSampleAndHold, 4, -1, kIdLfoRampDown},
      {kIdLfoSine, 0, -1, kIdLfoSampleAndHold},
      {kIdLfoToFrequency, -1, 2, kIdLfoToNone},
      {kIdLfoToAmplitude, -1, 1, kIdLfoToFrequency},
      {kIdLfoToNone, -1, 0, kIdLfoToAmplitude},
  };
  RunPanel([&](CQuilletDlg& panel) {
    for (const auto& c : kCases) {
      Click(panel, c.id);
      EXPECT_TRUE(IsChecked(panel, c.id)) << c.id;
      EXPECT_FALSE(IsChecked(panel, c.uncheckedAfter)) << c.id;
      if (c.waveform >= 0) {
        EXPECT_EQ(g_synth.lfoWaveform.load(), c.waveform) << c.id;
      }
      if (c.destination >= 0) {
        EXPECT_EQ(g_synth.lfoDestination.load(), c.destination) << c.id;
      }
    }
    // One shape and one destination at a time, each in its own group.
    EXPECT_TRUE(IsChecked(panel, kIdLfoSine));
    // Belongs to another radio group, so it must have stayed checked through all the LFO clicks.
    EXPECT_TRUE(IsChecked(panel, kIdOsc1Pwm));
    panel.EndDialog(IDCANCEL);
  });
}

TEST_F(ControlMappingTest, LightsChangeOnlyTheirCheckStates) {
  RunPanel([](CQuilletDlg& panel) {
    // Set directly in the engine, to values the controls do not show: the volume slider stands at
    // 0.63 and Sine, not 3, is the checked shape. A handler that re-read its control would
    // overwrite them and be caught below.
    g_synth.SetVolume(0.25f);
    g_synth.SetLfoWaveform(3);
    Click(panel, kIdOsc1Light);
    EXPECT_TRUE(IsChecked(panel, kIdOsc1Light));
    Click(panel, kIdOsc2Light);
    EXPECT_TRUE(IsChecked(panel, kIdOsc2Light));
    EXPECT_FALSE(IsChecked(panel, kIdOsc1Light)) << "the two oscillator lights share a group";
    Click(panel, kIdLfoLight);
    EXPECT_TRUE(IsChecked(panel, kIdLfoLight));
    EXPECT_TRUE(IsChecked(panel, kIdOsc2Light)) << "the LFO light is alone in its group";
    // No handler ran: the engine and the other groups are as they were.
    EXPECT_EQ(g_synth.GetVolume(), 0.25f);
    EXPECT_EQ(g_synth.lfoWaveform.load(), 3);
    EXPECT_EQ(g_synth.osc[0].waveform.load(), 4);
    EXPECT_TRUE(IsChecked(panel, kIdOsc1Pwm));
    EXPECT_TRUE(IsChecked(panel, kIdLfoToNone));
    panel.EndDialog(IDCANCEL);
  });
}

// The gate is hidden from mouse and Tab; a click made by the program still reaches it.
TEST_F(ControlMappingTest, GatePassesItsCheckState) {
  RunPanel([](CQuilletDlg& panel) {
    // The gate comes up checked, so the first click clears it and the second sets it. The volume
    // has to be nonzero after the first, or the zero after the second would prove nothing.
    panel.SendDlgItemMessage(kIdGate, BM_CLICK);
    EXPECT_FALSE(IsChecked(panel, kIdGate));
    EXPECT_EQ(g_synth.GetGate(), 0);
    EXPECT_NE(g_synth.GetVolume(), 0.0f) << "clearing the gate leaves the volume";
    panel.SendDlgItemMessage(kIdGate, BM_CLICK);
    EXPECT_EQ(g_synth.GetGate(), 1);
    EXPECT_EQ(g_synth.GetVolume(), 0.0f) << "setting the gate also ends the note";
    panel.EndDialog(IDCANCEL);
  });
}

}  // namespace
