// Every slider's readout: the value the engine holds, in its row's unit and
// precision, as the panel comes up, after a hand's move, an opened preset, a Program
// Change and MIDI; each slider's accessible value is the same text.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetrics>
#include <QWidget>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/parameters.h"
#include "midi/note_rules.h"
#include "panel/learnable_controls.h"
#include "panel/midi_learn.h"
#include "panel/panel_ids.h"
#include "panel_fixture.h"
#include "presets/preset_bank.h"
#include "presets_fixture.h"

namespace {

std::string Readout(CWnd& panel, int sliderId) {
  return ItemText(panel, sliderId == kIdPitch ? kIdFrequencyReadout : ReadoutId(sliderId));
}

std::string AccessibleValue(CWnd& panel, int sliderId) {
  return QAccessible::queryAccessibleInterface(ItemWidget(panel, sliderId))
      ->text(QAccessible::Value)
      .toStdString();
}

struct Shown {
  int id;
  const char* text;
};

// The readout and the accessible value of each slider say `text`, on one line of the readout.
void ExpectShown(CWnd& panel, const std::vector<Shown>& shown) {
  for (const Shown& s : shown) {
    EXPECT_EQ(Readout(panel, s.id), s.text) << "slider " << s.id;
    EXPECT_EQ(AccessibleValue(panel, s.id), s.text) << "slider " << s.id;
    const QWidget* readout = ItemWidget(panel, s.id == kIdPitch ? kIdFrequencyReadout : ReadoutId(s.id));
    EXPECT_LE(readout->fontMetrics().horizontalAdvance(QString::fromUtf8(s.text)), readout->width())
        << "slider " << s.id << ": " << s.text << " is wider than its readout";
  }
}

void SetValue(Preset& preset, const char* key, float value) {
  const auto rows = SoundParameters();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (std::strcmp(rows[i].key, key) == 0) preset.values[i] = value;
  }
}

unsigned TakeChanges(void* rules) { return static_cast<NoteRules*>(rules)->TakeChanges(); }

bool ReadPrograms(void* rules, ProgramSound* sound) {
  return static_cast<NoteRules*>(rules)->ReadProgramSound(sound);
}

bool ToLearn(void* learn, int controller, int value) {
  return static_cast<MidiLearn*>(learn)->OnController(controller, value);
}

class ReadoutsTest : public PresetsFixture {};

TEST_F(ReadoutsTest, EverySliderReadsWhatTheEngineHoldsAsThePanelComesUp) {
  Run([&](CQuilletDlg& panel) {
    // The rates are the starting sound's own (0.4 Hz), not the truncated position's 0.41;
    // the detune is the engine's until a tuning slider moves.
    ExpectShown(panel, {{kIdOsc1Level, "0.50"},
                        {kIdOsc1PulseWidth, "0.50"},
                        {kIdOsc1PwmRate, "0.03 Hz"},
                        {kIdOsc1PwmDepth, "0.95"},
                        {kIdOsc1Pan, "1.00"},
                        {kIdCoarseTuning, "2 Hz"},
                        {kIdFineTuning, "2 Hz"},
                        {kIdOsc2Level, "0.50"},
                        {kIdOsc2PulseWidth, "0.50"},
                        {kIdOsc2PwmRate, "0.40 Hz"},
                        {kIdOsc2PwmDepth, "0.95"},
                        {kIdOsc2Pan, "-1.00"},
                        {kIdLfoRate, "0.00 Hz"},
                        {kIdLfoDepth, "0.00"},
                        {kIdVolume, "0.63"},
                        {kIdPitch, "440 Hz"}});
  });
}

TEST_F(ReadoutsTest, AMovedSliderReadsItsValueAfterTheEnginesClamp) {
  struct Move {
    const char* name;
    int id;
    int position;
    std::vector<Shown> shown;
  };
  const Move kMoves[] = {
      {"level at the bottom", kIdOsc1Level, 200, {{kIdOsc1Level, "0.00"}}},
      {"level in the middle", kIdOsc1Level, 150, {{kIdOsc1Level, "0.50"}}},
      {"level at its range's top", kIdOsc1Level, 100, {{kIdOsc1Level, "1.00"}}},
      // The upper half passes up to 2; the engine holds 1.
      {"level in the clamped half", kIdOsc2Level, 37, {{kIdOsc2Level, "1.00"}}},
      {"level at the top", kIdOsc2Level, 0, {{kIdOsc2Level, "1.00"}}},
      {"depth at the top", kIdOsc1PwmDepth, 0, {{kIdOsc1PwmDepth, "1.00"}}},
      {"depth in the middle", kIdOsc1PwmDepth, 37, {{kIdOsc1PwmDepth, "0.63"}}},
      {"PWM rate at the top", kIdOsc2PwmRate, 0, {{kIdOsc2PwmRate, "4.00 Hz"}}},
      {"PWM rate", kIdOsc2PwmRate, 80, {{kIdOsc2PwmRate, "3.20 Hz"}}},
      {"PWM rate at the bottom", kIdOsc2PwmRate, 400, {{kIdOsc2PwmRate, "0.00 Hz"}}},
      {"LFO rate at the top", kIdLfoRate, 0, {{kIdLfoRate, "20.00 Hz"}}},
      {"LFO rate one step up", kIdLfoRate, 1999, {{kIdLfoRate, "0.01 Hz"}}},
      {"pan at the left", kIdOsc1Pan, -100, {{kIdOsc1Pan, "-1.00"}}},
      {"pan one step left of the centre", kIdOsc1Pan, -1, {{kIdOsc1Pan, "-0.01"}}},
      {"pan centred", kIdOsc1Pan, 0, {{kIdOsc1Pan, "0.00"}}},
      {"volume at the top", kIdVolume, 0, {{kIdVolume, "1.00"}}},
      {"volume", kIdVolume, 37, {{kIdVolume, "0.63"}}},
      {"volume at the bottom", kIdVolume, 100, {{kIdVolume, "0.00"}}},
      // Each tuning slider shows the one detune both make.
      {"coarse at the top", kIdCoarseTuning, 0, {{kIdCoarseTuning, "500 Hz"}, {kIdFineTuning, "500 Hz"}}},
      {"fine at the top", kIdFineTuning, 0, {{kIdCoarseTuning, "525 Hz"}, {kIdFineTuning, "525 Hz"}}},
      {"coarse at the bottom",
       kIdCoarseTuning,
       1000,
       {{kIdCoarseTuning, "-475 Hz"}, {kIdFineTuning, "-475 Hz"}}},
      {"fine at the bottom", kIdFineTuning, 50, {{kIdCoarseTuning, "-525 Hz"}, {kIdFineTuning, "-525 Hz"}}},
      {"pitch", kIdPitch, 261, {{kIdPitch, "261 Hz"}}},
  };
  Run([&](CQuilletDlg& panel) {
    for (const Move& move : kMoves) {
      SCOPED_TRACE(move.name);
      MoveSliderTo(panel, move.id, move.position);
      ExpectShown(panel, move.shown);
    }
  });
}

// The Voice section's sliders, heard (and moved) in the other modes: times in
// milliseconds, cents and tenths of a hertz as their steps are; the output volume
// then reads the modes' own level.
TEST_F(ReadoutsTest, TheVoiceSectionsSlidersReadTheirUnits) {
  const struct {
    const char* name;
    int id;
    int position;
    const char* text;
  } kMoves[] = {
      {"voices at the top", kIdVoiceCount, 0, "32"},
      {"voices at the bottom", kIdVoiceCount, 31, "1"},
      {"attack at the top", kIdAmpAttack, 0, "10.000 s"},
      {"attack in seconds", kIdAmpAttack, 79, "2.100 s"},
      {"decay at a second", kIdAmpDecay, 90, "1.000 s"},
      {"release in milliseconds", kIdAmpRelease, 275, "0.005 s"},
      {"release at the bottom", kIdAmpRelease, 280, "0.000 s"},
      {"sustain", kIdAmpSustain, 37, "0.63"},
      {"velocity at the bottom", kIdAmpVelocity, 100, "0.00"},
      {"tune at the top", kIdOsc2Tune, 0, "2400 cents"},
      {"tune a cent down", kIdOsc2Tune, 2401, "-1 cents"},
      {"tune at the bottom", kIdOsc2Tune, 4800, "-2400 cents"},
      {"A4 at the top", kIdTuningReference, 0, "480.0 Hz"},
      {"A4 a tenth up", kIdTuningReference, 399, "440.1 Hz"},
      {"A4 at the bottom", kIdTuningReference, 800, "400.0 Hz"},
      {"the modes' volume", kIdVolume, 25, "0.75"},
  };
  Run([&](CQuilletDlg& panel) {
    Click(panel, kIdVoicePoly);
    for (const auto& move : kMoves) {
      SCOPED_TRACE(move.name);
      MoveSliderTo(panel, move.id, move.position);
      ExpectShown(panel, {{move.id, move.text}});
    }
    EXPECT_FLOAT_EQ(g_synth.GetMaster(), 0.75f);
    m_answer = IDNO;
  });
}

// A preset's values lie between positions: the readouts show the values, as the engine
// holds them; a Program Change shows its bank sound the same way.
TEST_F(ReadoutsTest, AnOpenedPresetAndAProgramChangeShowTheirOwnValues) {
  Preset preset = MakePreset("Between", 4, 4);
  SetValue(preset, "osc1.level", 0.333f);
  SetValue(preset, "osc1.pwm-rate", 0.037f);
  SetValue(preset, "osc1.pan", -0.001f);  // rounds to no side at all
  SetValue(preset, "osc2.level", 1.0f);
  SetValue(preset, "lfo.rate", 7.256f);
  SetValue(preset, "detune", -7.0f);
  SetValue(preset, "amp.attack", 1.25f);
  SetValue(preset, "osc2.tune", -1200.0f);
  SetValue(preset, "tuning.reference", 442.26f);
  m_paths = {WritePreset("between.tinkertone", preset)};
  NoteRules rules(g_synth);
  const std::vector<std::optional<SoundValues>> programs = ProgramValues(m_bank);
  rules.SetPrograms(programs);
  Run(
      [&](CQuilletDlg& panel) {
        Shortcut(panel, Qt::Key_O);
        ExpectShown(panel, {{kIdOsc1Level, "0.33"},
                            {kIdOsc1PwmRate, "0.04 Hz"},
                            {kIdOsc1Pan, "0.00"},
                            {kIdOsc2Level, "1.00"},
                            {kIdLfoRate, "7.26 Hz"},
                            {kIdCoarseTuning, "-7 Hz"},
                            {kIdFineTuning, "-7 Hz"},
                            {kIdAmpAttack, "1.250 s"},
                            {kIdOsc2Tune, "-1200 cents"},
                            {kIdTuningReference, "442.3 Hz"}});
        const unsigned char change[] = {0xC0, 2};
        rules.OnMessage(change, 2);
        // The bank's "One & Only": PWM rate 0.033 Hz, pan -0.25, detune 123, LFO rate 7.25 Hz.
        EXPECT_TRUE(WaitUntil([&] { return Readout(panel, kIdLfoRate) == "7.25 Hz"; }, 5000));
        ExpectShown(panel, {{kIdOsc1Level, "0.30"},
                            {kIdOsc1PwmRate, "0.03 Hz"},
                            {kIdOsc1Pan, "-0.25"},
                            {kIdCoarseTuning, "123 Hz"},
                            {kIdFineTuning, "123 Hz"}});
        m_answer = IDNO;
      },
      [&](CQuilletDlg& panel) {
        panel.FollowEngineChanges(&TakeChanges, &rules);
        panel.FollowProgramChanges(&ReadPrograms, &rules);
      });
}

// What the follow timer shows of MIDI: a learned controller's slider, and the
// controllers the note rules give the volume and the LFO depth.
TEST_F(ReadoutsTest, SlidersMovedByMidiShowTheirValues) {
  MidiLearn learn(g_synth);
  NoteRules rules(g_synth);
  rules.SetControllerHook(&ToLearn, &learn);
  ASSERT_TRUE(learn.Assign(21, LearnableIndexOfId(kIdOsc2Level)));
  ASSERT_TRUE(learn.Assign(22, LearnableIndexOfId(kIdFineTuning)));
  struct Step {
    const char* name;
    std::vector<unsigned char> message;
    std::vector<Shown> shown;
  };
  const Step kSteps[] = {
      {"learned level at 0", {0xB0, 21, 0}, {{kIdOsc2Level, "0.00"}}},
      {"learned level at the top, clamped", {0xB0, 21, 127}, {{kIdOsc2Level, "1.00"}}},
      // The fine slider at its top, with the coarse one where initialisation centred it.
      {"learned fine tuning", {0xB0, 22, 127}, {{kIdCoarseTuning, "25 Hz"}, {kIdFineTuning, "25 Hz"}}},
      {"a note at full velocity", {0x90, 72, 127}, {{kIdVolume, "1.00"}, {kIdPitch, "523 Hz"}}},
      {"level (CC 7)", {0xB0, 7, 64}, {{kIdVolume, "0.50"}}},
      {"modulation (CC 1)", {0xB0, 1, 127}, {{kIdLfoDepth, "1.00"}}},
  };
  Run(
      [&](CQuilletDlg& panel) {
        for (const Step& step : kSteps) {
          SCOPED_TRACE(step.name);
          rules.OnMessage(step.message.data(), static_cast<int>(step.message.size()));
          EXPECT_TRUE(WaitUntil([&] { return Readout(panel, step.shown[0].id) == step.shown[0].text; }, 5000))
              << Readout(panel, step.shown[0].id);
          ExpectShown(panel, step.shown);
        }
        m_answer = IDNO;
      },
      [&](CQuilletDlg& panel) {
        panel.UseMidiLearn(&learn, nullptr, nullptr);
        panel.FollowEngineChanges(&TakeChanges, &rules);
      });
}

}  // namespace
